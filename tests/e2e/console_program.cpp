/*
 * Starts the console program as a child process whose settings file names only the proxy, shown
 * offscreen or, given a VNC port, through a VNC platform that a test can type into. The wait polls
 * until the child ends and gives its exit code, or -1 after a timeout or an abnormal end.
 * runConsoleProgram starts a child and waits on it in one call.
 */
#include "console_program.h"

#include <gtest/gtest.h>

#include "helper_process.h"
#include "modal_script.h"

namespace e2e {

ConsoleProcess::ConsoleProcess(const QString& program, const QString& proxyAddress,
                               const QStringList& arguments, quint16 vncPort) {
    EXPECT_TRUE(ini_.open());
    ini_.write("[General]\nProxy=" + proxyAddress.toUtf8() + "\n");
    // Flushed so the child finds the line when it reads the file.
    ini_.flush();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PALLIDOR_SETTINGS"), ini_.fileName());
    // A port of 0 means no VNC; 5925 gives "vnc:size=1024x768:port=5925".
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       vncPort == 0 ? QStringLiteral("offscreen")
                                    : QStringLiteral("vnc:size=1024x768:port=%1").arg(vncPort));
    process_.setProcessEnvironment(environment);
    // What the program reports on its way out (a sanitizer's findings) shows in the log.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, arguments);
    EXPECT_TRUE(process_.waitForStarted(testsupport::kHelperProcessMs))
        << "the console program did not start";
}

ConsoleProcess::~ConsoleProcess() {
    if (running()) {
        process_.kill();
        process_.waitForFinished();
    }
}

int ConsoleProcess::waitForExit() {
    if (!testsupport::waitFor(
            QStringLiteral("the console program to end"), [&] { return !running(); },
            testsupport::kHelperProcessMs)) {
        return -1;
    }
    // A death by signal gives -1, even where exitCode() reads 0.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int runConsoleProgram(const QString& program, const QString& proxyAddress,
                      const QStringList& arguments) {
    return ConsoleProcess(program, proxyAddress, arguments).waitForExit();
}

}  // namespace e2e
