#pragma once
// The real main window under the offscreen platform, connected to a simulated proxy on a
// loopback address of the test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <memory>

#include "app/uniMain.h"
#include "memory_settings.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/tftp_server.h"
#include "sim_proxy.h"

class ConsoleTest : public testing::Test {
protected:
    // Each test program passes its own address, so programs run in parallel.
    explicit ConsoleTest(const char* address) : address_(QString::fromLatin1(address)) {}

    void SetUp() override {
        ASSERT_TRUE(proxy.listen(QHostAddress(address_)));
        settings.values["Proxy"] = address_.toStdString();
    }

    void TearDown() override {
        window.reset();
        pallidor::frmMain = nullptr;
    }

    // Creates the window and runs its creation step, as the program's start does.
    void start(const std::vector<std::string>& arguments = {}) {
        window = std::make_unique<pallidor::TfrmMain>(*store);
        pallidor::frmMain = window.get();
        // Every program of ours has a TFTP port of its own.
        testsupport::namedChild<pallidor::TftpServer>(*window, "tftpscreenshot")->setPort(0);
        window->FormCreate(arguments);
        pallidor::createSecondaryWindows();
        window->show();
    }

    void startSignedIn() {
        start();
        ASSERT_TRUE(proxy.waitForLine("action,refresh"));
        ASSERT_TRUE(testsupport::waitFor(QStringLiteral("every computer in the list"), [&] {
            return window->roster().rowCount() == int(proxy.classroom().computers.size());
        }));
    }

    // Sends `file` as `name` to the console's TFTP endpoint with curl's sender, from
    // 127.0.0.1; curl's exit code.
    int sendByTftp(const QString& file, const QString& name = QStringLiteral("screenshot.jpg")) {
        QProcess curl;
        curl.start(
            QStringLiteral("curl"),
            {QStringLiteral("-s"), QStringLiteral("-T"), file,
             QStringLiteral("tftp://127.0.0.1:%1/%2")
                 .arg(testsupport::namedChild<pallidor::TftpServer>(*window, "tftpscreenshot")
                          ->port())
                 .arg(name)});
        EXPECT_TRUE(testsupport::waitFor(
            QStringLiteral("curl's TFTP sender to end"),
            [&] { return curl.state() == QProcess::NotRunning; }, 20000));
        return curl.exitCode();
    }

    QString panel(int index) const {
        return testsupport::namedChild<QLabel>(
                   *window, QStringLiteral("status%1").arg(static_cast<std::size_t>(index)))
            ->text();
    }
    bool erweitertEnabled() const {
        return testsupport::namedChild<QMenu>(*window, "mnuErweitert")->menuAction()->isEnabled();
    }

    QString address_;
    testsupport::MemorySettings settings;
    // Where the window keeps its settings: `settings` unless a test points it elsewhere.
    pallidor::SettingsStore* store = &settings;
    simproxy::SimProxy proxy;
    std::unique_ptr<pallidor::TfrmMain> window;
    // The steps on the modal widgets the test expects; whatever is left when it ends fails it.
    testsupport::ModalScript modals;
};
