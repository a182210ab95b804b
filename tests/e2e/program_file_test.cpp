// The program file replaced while the console runs, as a package upgrade replaces it: the
// running console still signs in.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "console_program.h"
#include "helper_process.h"
#include "modal_script.h"
#include "sim_proxy.h"
#include "vnc_keyboard.h"

namespace {

constexpr const char* kAddress = "127.0.0.33";
constexpr quint16 kVncPort = 5933;

TEST(ProgramFile, ReplacedWhileRunningTheReconnectStillAnnouncesTheVersion) {
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("pallidor-lehrer"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PALLIDOR_CONSOLE), program));
    e2e::ConsoleProcess console(program, QString::fromLatin1(kAddress), {}, kVncPort);
    ASSERT_TRUE(proxy.waitForLine("action,request_auth,serverversion,2.4.0.0,",
                                  testsupport::kHelperProcessMs));

    // The upgrade writes a changed file beside the program and renames it over its path.
    const QString upgrade = folder.filePath(QStringLiteral("pallidor-lehrer.new"));
    ASSERT_TRUE(QFile::copy(program, upgrade));
    QFile changed(upgrade);
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("upgraded");
    changed.close();
    ASSERT_EQ(
        std::rename(QFile::encodeName(upgrade).constData(), QFile::encodeName(program).constData()),
        0);

    // "Datei", "Erneut verbinden"; once more when the menu was not open yet for the "v", as a
    // person tries again.
    e2e::VncKeyboard keyboard;
    ASSERT_TRUE(keyboard.connect(kVncPort));
    QElapsedTimer sinceTry;
    ASSERT_TRUE(testsupport::waitFor(
        QStringLiteral("the console to connect again by \"Erneut verbinden\""),
        [&] {
            if (!sinceTry.isValid() || sinceTry.elapsed() > 1000) {
                keyboard.press(e2e::kEscape);
                keyboard.press('d', true);
                keyboard.press('v');
                sinceTry.start();
            }
            return proxy.connectionCount() == 2;
        },
        30000));
    EXPECT_TRUE(proxy.waitForLine("action,request_auth,serverversion,2.4.0.0,"))
        << "no announcement on the new connection";
}

}  // namespace
