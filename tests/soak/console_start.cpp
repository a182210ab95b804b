#include "console_start.h"

#include <QApplication>
#include <iostream>

#include "named_child.h"
#include "platform/application.h"
#include "platform/tftp_server.h"

namespace soak {

void prepareApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    pallidor::Application::setTitle(QStringLiteral("Pallidor Lehrerinterface"));
}

int positiveSetting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

StartedConsole::StartedConsole(simproxy::SimProxy& proxy, const char* address) {
    if (!proxy.listen(QHostAddress(QString::fromLatin1(address)))) {
        std::cerr << "cannot listen on " << address << "\n";
        return;
    }
    settings_.values["Proxy"] = address;
    window_ = std::make_unique<pallidor::TfrmMain>(settings_);
    pallidor::frmMain = window_.get();
    testsupport::namedChild<pallidor::TftpServer>(*window_, "tftpscreenshot")->setPort(0);
    window_->FormCreate({});
    pallidor::createSecondaryWindows();
    window_->show();
}

StartedConsole::~StartedConsole() {
    window_.reset();
    pallidor::frmMain = nullptr;
}

}  // namespace soak
