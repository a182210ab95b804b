#include "console_program.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryFile>

#include "helper_process.h"
#include "modal_script.h"

namespace e2e {

int runConsoleProgram(const QString& program, const QString& proxyAddress,
                      const QStringList& arguments) {
    QTemporaryFile ini;
    EXPECT_TRUE(ini.open());
    ini.write("[General]\nProxy=" + proxyAddress.toUtf8() + "\n");
    ini.flush();
    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PALLIDOR_SETTINGS"), ini.fileName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    console.setProcessEnvironment(environment);
    // What the program reports on its way out (a sanitizer's findings) shows in the log.
    console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    console.start(program, arguments);
    EXPECT_TRUE(console.waitForStarted(testsupport::kHelperProcessMs));
    if (!testsupport::waitFor(
            QStringLiteral("the console program to end"),
            [&] { return console.state() == QProcess::NotRunning; },
            testsupport::kHelperProcessMs)) {
        console.kill();
        console.waitForFinished();
        return -1;
    }
    return console.exitStatus() == QProcess::NormalExit ? console.exitCode() : -1;
}

}  // namespace e2e
