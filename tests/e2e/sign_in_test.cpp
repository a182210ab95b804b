// Connection and sign-in of the real main window against the simulated proxy.

#include <QMessageBox>
#include <QTest>

#include "console_fixture.h"
#include "named_child.h"
#include "platform/net/client_socket.h"
#include "platform/system/user_name.h"
#include "protocol/hex_text.h"
#include "ui/session/uniLogin.h"

using testsupport::waitFor;

namespace {

// Builds a reply with only the auth status set, leaving the other fields at their defaults; status
// "0" is what the tests here use as a refusal.
simproxy::AuthReply reply(const char* authstatus) {
    simproxy::AuthReply reply;
    reply.authstatus = authstatus;
    return reply;
}

class SignIn : public ConsoleTest {
protected:
    SignIn() : ConsoleTest("127.0.0.20") {}

    // Fills the login dialog once it opens and presses the given key in it.
    void answerLogin(const QString& user, const QString& password, int key = Qt::Key_Return) {
        // The handler is queued before start(), so it is ready when the dialog opens during
        // sign-in. The fields are captured by copy because the dialog opens after answerLogin has
        // returned; the int key is cast back to Qt::Key for keyClick.
        modals_.then<pallidor::TfrmLogin>([=](pallidor::TfrmLogin& login) {
            login.txtUsername->setText(user);
            login.txtPassword->setText(password);
            QTest::keyClick(&login, static_cast<Qt::Key>(key));
        });
    }
    // Polls the status panel until its text matches; false means it never did within waitFor's
    // limit. Capturing by reference holds because waitFor finishes before this returns.
    bool waitForPanel(int index, const QString& text) {
        return waitFor(QStringLiteral("status panel %1 to read \"%2\"").arg(index).arg(text),
                       [&] { return panel(index) == text; });
    }
    // Same polling for the roster; the tests wait for 4 rows once the proxy has answered the
    // refresh request.
    bool waitForRows(int rows) {
        return waitFor(QStringLiteral("%1 rows in the list").arg(rows),
                       [&] { return window_->roster().rowCount() == rows; });
    }
};

// With no auth script, the proxy accepts at once: the console announces itself, asks for the list,
// and the level panel reads Administrator with the Erweitert menu enabled.
TEST_F(SignIn, AcceptedAtOnceAnnouncesItselfAndAsksForTheList) {
    start();
    const auto announce = proxy_.waitForLine("action,request_auth");
    ASSERT_TRUE(announce);
    // The winuser value is the hex text of the login name, so the expected line is built with the
    // same StrToHexStr.
    EXPECT_EQ(announce->toStdString(), "action,request_auth,serverversion,2.4.0.0,winuser," +
                                           pallidor::StrToHexStr(pallidor::currentUserName()));
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    ASSERT_TRUE(waitForRows(4));
    EXPECT_EQ(panel(0), QStringLiteral("Administrator"));
    EXPECT_EQ(panel(1), QString::fromStdString(pallidor::currentUserName()));
    EXPECT_TRUE(panel(2).startsWith(QStringLiteral("Verbunden mit ")));
    EXPECT_TRUE(erweitertEnabled());
    EXPECT_TRUE(testsupport::namedChild<QAction>(*window_, "mnuDateiAnmelden")->isEnabled());
}

TEST_F(SignIn, AnUnreadableVersionShowsItsErrorAndLeavesTheConnectionPanel) {
    // A program file that cannot be read makes the version lookup fail before anything is sent.
    programFile_ = "/nonexistent/pallidor-lehrer";
    QString shown;
    modals_.acceptMessage(&shown);
    start();
    ASSERT_TRUE(modals_.waitDone());
    EXPECT_EQ(shown, QStringLiteral(
                         "Can't get file version information for /nonexistent/pallidor-lehrer."));
    EXPECT_EQ(panel(2).toStdString(), "Nicht verbunden");
    // Once the box is closed, the handler that raised it has ended.
    EXPECT_EQ(proxy_.lines(), QList<QByteArray>{});
    EXPECT_TRUE(proxy_.isConnected());
}

// The typed fields go out raw, each in double quotes with inner quotes doubled: ge heim"x becomes
// "ge heim""x", and the comma of "lehrer, 1" stays inside its quotes.
TEST_F(SignIn, RefusedThenLoginDialogSendsTheRawFieldsQuoted) {
    proxy_.state().authScript = {reply("0")};
    answerLogin(QStringLiteral("lehrer, 1"), QStringLiteral("ge heim\"x"));
    start();
    const auto authenticate = proxy_.waitForLine("action,authenticate");
    ASSERT_TRUE(authenticate);
    EXPECT_EQ(authenticate->toStdString(),
              "action,authenticate,username,\"lehrer, 1\",password,\"ge heim\"\"x\"");
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    ASSERT_TRUE(waitForPanel(0, QStringLiteral("Administrator")));
    // done() without waiting: the dialog had to be answered before authenticate, and so before
    // refresh, was sent.
    EXPECT_TRUE(modals_.done());
}

TEST_F(SignIn, CancelledLoginSendsNothingAndAsksForNoList) {
    proxy_.state().authScript = {reply("0")};
    // Escape rejects the dialog: no authenticate line, the level panel reads Nicht angemeldet and
    // Erweitert stays disabled.
    answerLogin(QString(), QString(), Qt::Key_Escape);
    start();
    ASSERT_TRUE(modals_.waitDone());
    ASSERT_TRUE(waitForPanel(0, QStringLiteral("Nicht angemeldet")));
    EXPECT_FALSE(erweitertEnabled());
    // The console sends in order: once it has answered a later status, a line sent after the
    // cancel would have arrived before that answer.
    ASSERT_TRUE(proxy_.sendAuthStatus(reply("1")));
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    // Only the announcement and refresh: a line sent on cancel would sit between them.
    ASSERT_EQ(proxy_.lines().size(), 2);  // the announcement, then the answer
    EXPECT_TRUE(proxy_.lines()[0].startsWith("action,request_auth"));
}

// Two scripted refusals: the first opens the login dialog, the second, after authenticate, shows
// the failure box; refresh is still sent. Panel 1 then shows the user name carried by the refusal.
TEST_F(SignIn, SecondRefusalOnOneConnectionShowsTheFailureAndStillAsksForTheList) {
    simproxy::AuthReply refused = reply("0");
    refused.userName = "lehrer";
    proxy_.state().authScript = {refused, refused};
    answerLogin(QStringLiteral("lehrer"), QStringLiteral("falsch"));
    QString failure;
    modals_.acceptMessage(&failure);
    start();
    ASSERT_TRUE(proxy_.waitForLine("action,authenticate"));
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    ASSERT_TRUE(modals_.waitDone());
    EXPECT_EQ(failure, QStringLiteral("Die Anmeldung am Proxy ist fehlgeschlagen!"));
    EXPECT_EQ(panel(0), QStringLiteral("Nicht angemeldet"));
    EXPECT_EQ(panel(1), QStringLiteral("lehrer"));
}

// One row of the level table: the status sent, the expected text of panel 0, and whether Erweitert
// is enabled.
struct LevelCase {
    const char* authstatus;
    const char* panel;
    bool erweitert;
};

TEST_F(SignIn, EachLevelSetsPanelAndMenu) {
    startSignedIn();
    // Only "1" reads as Normalbenutzer; "2", an empty status and "7" all read as Administrator.
    // The last row goes back to "1" so the step down is checked too.
    const LevelCase cases[] = {{"1", "Normalbenutzer", false},
                               {"2", "Administrator", true},
                               {"", "Administrator", true},
                               {"7", "Administrator", true},
                               {"1", "Normalbenutzer", false}};
    for (const LevelCase& c : cases) {
        // Older lines are dropped so waitForLine finds the refresh answering this status, not an
        // earlier one.
        proxy_.skipReceivedLines();
        ASSERT_TRUE(proxy_.sendAuthStatus(reply(c.authstatus)));
        ASSERT_TRUE(proxy_.waitForLine("action,refresh")) << c.authstatus;
        EXPECT_EQ(panel(0), QString::fromLatin1(c.panel)) << c.authstatus;
        EXPECT_EQ(erweitertEnabled(), c.erweitert) << c.authstatus;
    }
    // A line without the key counts as administrator too; "Available" is no update offer.
    proxy_.skipReceivedLines();
    ASSERT_TRUE(proxy_.sendLine("action,authstatus,newversion,Available"));
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    EXPECT_EQ(panel(0), QStringLiteral("Administrator"));
    EXPECT_TRUE(erweitertEnabled());
}

TEST_F(SignIn, RefusedConnectionShowsTheErrorAndStaysNotConnected) {
    settings_.values["Proxy"] = "127.0.0.29";  // no test program listens there
    QString error;
    modals_.acceptMessage(&error);
    start();
    ASSERT_TRUE(modals_.waitDone());
    EXPECT_EQ(error, QStringLiteral("Während der Verbindung zum Pallidor Proxy ist ein "
                                    "Verbindungsfehler aufgetreten. Sie können versuchen, die "
                                    "Verbindung erneut aufzubauen!"));
    EXPECT_EQ(panel(2), QStringLiteral("Nicht verbunden"));
    // Without a connection the Anmelden action is disabled.
    EXPECT_FALSE(testsupport::namedChild<QAction>(*window_, "mnuDateiAnmelden")->isEnabled());
    EXPECT_TRUE(erweitertEnabled());
}

// Losing the proxy empties the list without any box, and panel 0 keeps the last level.
// Reconnecting opens a second connection whose refusal brings back the login dialog.
TEST_F(SignIn, ProxyClosingEmptiesTheListSilentlyAndReconnectSignsInAgain) {
    startSignedIn();
    proxy_.dropConnection();
    ASSERT_TRUE(waitForPanel(2, QStringLiteral("Nicht verbunden")));
    EXPECT_EQ(window_->roster().rowCount(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(testsupport::namedChild<QAction>(*window_, "mnuDateiAnmelden")->isEnabled());
    EXPECT_TRUE(erweitertEnabled());
    EXPECT_EQ(panel(0), QStringLiteral("Administrator"));  // kept until the next reply

    // After reconnecting, a refusal offers the login dialog again.
    proxy_.state().authScript = {reply("0")};
    answerLogin(QStringLiteral("lehrer"), QStringLiteral("geheim"));
    proxy_.skipReceivedLines();
    testsupport::namedChild<QAction>(*window_, "mnuDateiConnect")->trigger();
    ASSERT_TRUE(proxy_.waitForLine("action,request_auth"));
    ASSERT_TRUE(proxy_.waitForLine("action,authenticate"));
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    // One connection from start(), one from the reconnect.
    EXPECT_EQ(proxy_.connectionCount(), 2);
    EXPECT_TRUE(modals_.done());
}

// The connection is cut partway through a line. The test passes only if those leftover bytes are
// not joined to the new connection's first line: the refresh must fill 4 rows again and sign-in
// must read Administrator.
TEST_F(SignIn, APartialLineOfALostConnectionDoesNotSpoilTheNextOne) {
    startSignedIn();
    proxy_.dropMidLine("action,clientdelete,ip,10.0.0.1");
    ASSERT_TRUE(waitForPanel(2, QStringLiteral("Nicht verbunden")));
    proxy_.skipReceivedLines();
    testsupport::namedChild<QAction>(*window_, "mnuDateiConnect")->trigger();
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    ASSERT_TRUE(waitForRows(4));
    EXPECT_EQ(panel(0), QStringLiteral("Administrator"));
}

TEST_F(SignIn, ReconnectWhileConnectedClosesFirst) {
    startSignedIn();
    proxy_.skipReceivedLines();
    testsupport::namedChild<QAction>(*window_, "mnuDateiConnect")->trigger();
    // Checked straight after trigger(): the list is already empty, so the disconnect steps ran
    // synchronously before the new announcement.
    EXPECT_EQ(window_->roster().rowCount(), 0);  // the disconnect steps ran during the close
    ASSERT_TRUE(proxy_.waitForLine("action,request_auth"));
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
}

}  // namespace
