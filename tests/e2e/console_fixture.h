#pragma once
// The real main window under the offscreen platform, connected to a simulated proxy on a
// loopback address of the test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <memory>

#include "helper_process.h"
#include "memory_settings.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/tftp/tftp_server.h"
#include "sim_proxy.h"
#include "ui/main/console_start.h"

class ConsoleTest : public testing::Test {
protected:
    // Each test program passes its own address, so programs run in parallel.
    explicit ConsoleTest(const char* address) : address_(QString::fromLatin1(address)) {}

    void SetUp() override {
        ASSERT_TRUE(proxy_.listen(QHostAddress(address_)));
        settings_.values["Proxy"] = address_.toStdString();
    }

    void TearDown() override {
        window_ = nullptr;
        run_.reset();
    }

    // Starts the console as the program does, and shows it.
    void start(const std::vector<std::string>& arguments = {}) {
        // Every program of ours has a TFTP port of its own.
        run_ = pallidor::startConsole(*store_, arguments, pallidor::kFreePort, programFile_);
        window_ = &run_->window();
        window_->show();
    }

    void startSignedIn() {
        start();
        ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
        ASSERT_TRUE(testsupport::waitFor(QStringLiteral("every computer in the list"), [&] {
            return window_->roster().rowCount() == int(proxy_.classroom().computers.size());
        }));
    }

    // Sends `file` as `name` to the console's TFTP endpoint with curl's sender, from
    // 127.0.0.1; curl's exit code.
    int sendByTftp(const QString& file, const QString& name = QStringLiteral("screenshot.jpg")) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-T"), file,
                                            QStringLiteral("tftp://127.0.0.1:%1/%2")
                                                .arg(testsupport::namedChild<pallidor::TftpServer>(
                                                         run_->console(), "tftpscreenshot")
                                                         ->port())
                                                .arg(name)});
        EXPECT_TRUE(testsupport::waitFor(
            QStringLiteral("curl's TFTP sender to end"),
            [&] { return curl.state() == QProcess::NotRunning; }, testsupport::kHelperProcessMs));
        return curl.exitCode();
    }

    QString panel(int index) const {
        return testsupport::namedChild<QLabel>(
                   *window_, QStringLiteral("status%1").arg(static_cast<std::size_t>(index)))
            ->text();
    }
    bool erweitertEnabled() const {
        return testsupport::namedChild<QMenu>(*window_, "mnuErweitert")->menuAction()->isEnabled();
    }

    QString address_;
    testsupport::MemorySettings settings_;
    // Where the window keeps its settings: `settings_` unless a test points it elsewhere.
    pallidor::SettingsStore* store_ = &settings_;
    // The program whose version the sign-in names.
    std::string programFile_ = pallidor::runningProgramImage();
    simproxy::SimProxy proxy_;
    std::unique_ptr<pallidor::ConsoleRun> run_;
    pallidor::TfrmMain* window_ = nullptr;
    // The steps on the modal widgets the test expects; whatever is left when it ends fails it.
    testsupport::ModalScript modals_;
};
