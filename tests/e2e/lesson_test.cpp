// One lesson with the real main window against the simulated proxy, from a first start without
// settings to the reconnect after the proxy dropped the connection, with a real HTTP server
// offering an update and curl's TFTP sender playing a student computer. Each step compares
// every line the proxy received meanwhile with the lines written out.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "console_fixture.h"
#include "helper_process.h"
#include "named_child.h"
#include "platform/system/registry_settings.h"
#include "platform/system/user_name.h"
#include "protocol/hex_text.h"
#include "ui/admin/uniKonfig.h"
#include "ui/commands/uniClientDetails.h"
#include "ui/commands/uniMessage.h"
#include "ui/commands/uniSendKeys.h"
#include "ui/commands/uniSendMessage.h"
#include "ui/commands/uniShutdown.h"
#include "ui/screenshots/uniScreenCapture.h"
#include "ui/session/uniLogin.h"

using testsupport::waitFor;

namespace {

// The one loopback address shared by the simulated proxy (through ConsoleTest), the HTTP server's
// --bind and the proxy address typed into the first-start dialog, which is why the settings file
// later reads Proxy=127.0.0.24.
const char* const kAddress = "127.0.0.24";

using Lines = std::vector<std::string>;

// A file that cannot be opened reads as an empty array, so a missing saved.jpg fails the later
// comparison as a content mismatch instead of an error here.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes a second write replace the file. A failed open records a fatal failure but
// returns only from this helper, so the caller goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Holds one lesson's temporary directory, settings store, HTTP server and HTTP log, plus a cursor
// into the proxy's received lines so that each step checks only the lines that arrived since the
// previous step.
class Lesson : public ConsoleTest {
protected:
    Lesson() : ConsoleTest(kAddress) {}

    // The base SetUp runs first. The environment variable has to be in place before
    // RegistrySettings is built, and the update files and server must exist before any test calls
    // start().
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_TRUE(temp_.isValid());
        // Points the settings at v2.ini in the still empty temporary directory, which gives the
        // first start without a settings file.
        qputenv("PALLIDOR_SETTINGS", QFile::encodeName(settingsFile()));
        registry_ = std::make_unique<pallidor::RegistrySettings>();
        store_ = registry_.get();
        serveUnverifiedUpdate();
    }

    // The key and any updater beside the test binary live outside the temporary directory, so they
    // are removed by hand. Otherwise they would outlast this test and affect the next one.
    void TearDown() override {
        ConsoleTest::TearDown();
        qunsetenv("PALLIDOR_SETTINGS");
        http_.kill();
        http_.waitForFinished();
        QFile::remove(besideProgram("PDUpdate.pub"));
        QFile::remove(besideProgram("PDUpdate.exe"));
    }

    // Files named here disappear with temp_ when the fixture is destroyed.
    QString path(const char* name) const { return temp_.filePath(QLatin1String(name)); }
    QString settingsFile() const { return path("v2.ini"); }
    static QString besideProgram(const char* name) {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    }
    // The updater on offer: it would leave a mark if it were ever started.
    QByteArray updater() const {
        // A shell script that only touches "started" in the temporary directory; the test later
        // asserts that this file does not exist.
        return "#!/bin/sh\ntouch \"" + QFile::encodeName(path("started")) + "\"\n";
    }

    // PALLIDOR_SIGN_TOOL is a build-time string. A nonzero exit prints the tool's stderr, and a
    // failed assertion returns only from this helper.
    static void runSignTool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(PALLIDOR_SIGN_TOOL), arguments);
        ASSERT_TRUE(tool.waitForFinished(testsupport::kHelperProcessMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    // The publisher's key is installed beside the program, but the updater that the HTTP
    // server offers is signed with another key.
    void serveUnverifiedUpdate() {
        // The server's root is www, so this directory yields the URL path /update/PDUpdate.exe.
        ASSERT_TRUE(QDir(temp_.path()).mkpath(QStringLiteral("www/update")));
        // Writes the private key into the temporary directory and the public key beside the
        // program.
        runSignTool(
            {QStringLiteral("keygen"), path("publisher.key"), besideProgram("PDUpdate.pub")});
        runSignTool({QStringLiteral("keygen"), path("other.key"), path("other.pub")});
        writeAll(path("www/update/PDUpdate.exe"), updater());
        // The signature comes from other.key, which does not match the PDUpdate.pub installed
        // beside the program, so the downloaded updater must fail its check.
        runSignTool({QStringLiteral("sign"), path("other.key"), path("www/update/PDUpdate.exe"),
                     path("www/update/PDUpdate.exe.sig")});
        // -u keeps Python's output unbuffered so that the "Serving HTTP on " text reaches the pipe
        // at once. The server listens on kAddress at port 9105.
        ASSERT_TRUE(testsupport::startAndAwaitReady(
            http_, QStringLiteral("python3"),
            {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
             QStringLiteral("--bind"), QString::fromLatin1(kAddress), QStringLiteral("9105"),
             QStringLiteral("--directory"), path("www")},
            "Serving HTTP on ", QStringLiteral("the HTTP server")));
    }

    // The requests the HTTP server logged, each as its request line and status.
    Lines httpRequests() {
        // Reading the pipe consumes it, so the log is accumulated here and reparsed whole. Each
        // call therefore returns every request logged so far, not just the new ones.
        httpLog_ += http_.readAllStandardError();
        Lines requests;
        for (const QByteArray& entry : httpLog_.split('\n')) {
            // Keeping only the part from the first quote drops the client address and timestamp,
            // which vary between runs; a log line becomes "\"GET /update/PDUpdate.exe HTTP/1.1\"
            // 200 -". The empty piece after the last newline has no quote and is skipped.
            if (const qsizetype quote = entry.indexOf('"'); quote >= 0) {
                requests.push_back(entry.mid(quote).toStdString());
            }
        }
        return requests;
    }

    // Every line the proxy received since the previous step, once at least as many as
    // `expected` holds have arrived.
    void expectSent(const Lines& expected) {
        // With seen_ = 3 and four expected lines, this waits for 7 lines in total. The result of
        // waitFor is ignored, so on timeout the comparison still runs and shows what did arrive.
        // Extra lines that arrived before the check also appear and fail it, and expectSent({})
        // checks that nothing new arrived.
        const qsizetype wanted = seen_ + static_cast<qsizetype>(expected.size());
        waitFor(QStringLiteral("%1 more lines at the proxy").arg(expected.size()),
                [&] { return proxy_.lines().size() >= wanted; });
        Lines sent;
        for (const QByteArray& line : proxy_.lines().mid(seen_)) {
            sent.push_back(line.toStdString());
        }
        // The cursor moves past everything read, even on a mismatch, so one failing step does not
        // shift the lines compared in later steps.
        seen_ = proxy_.lines().size();
        EXPECT_EQ(sent, expected);
    }

    // The client list as shown, one "IP computer user locked" per row.
    Lines shownRows() const {
        const QAbstractItemModel* model =
            testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model();
        Lines rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                cells << model->index(row, column).data().toString();
            }
            rows.push_back(cells.join(QLatin1Char(' ')).toStdString());
        }
        return rows;
    }
    void expectRows(const Lines& expected) {
        // Polls until the rows match. On timeout the same comparison is repeated as an EXPECT so
        // that both lists are printed.
        if (!waitFor(QStringLiteral("the list to show %1 rows as expected").arg(expected.size()),
                     [&] { return shownRows() == expected; })) {
            EXPECT_EQ(shownRows(), expected);
        }
    }

    // The centre of the row's first cell, in viewport coordinates, because the mouse events are
    // sent to the viewport.
    QPoint rowCentre(int row) const {
        return testsupport::namedChild<QTreeView>(*window_, "lvwClients")
            ->visualRect(
                testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model()->index(row, 0))
            .center();
    }
    void clickRow(int row) {
        QTest::mouseClick(testsupport::namedChild<QTreeView>(*window_, "lvwClients")->viewport(),
                          Qt::LeftButton, Qt::NoModifier, rowCentre(row));
    }
    // The press and release of a double-click, then the double-click itself.
    void doubleClickRow(int row) {
        QWidget* viewport = testsupport::namedChild<QTreeView>(*window_, "lvwClients")->viewport();
        // The single click first makes the row current, so the double-click acts on that row.
        clickRow(row);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(row));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(row));
    }

    // Holds v2.ini, the keys, the www tree and the screenshot files of one test.
    QTemporaryDir temp_;
    std::unique_ptr<pallidor::RegistrySettings> registry_;  // made once PALLIDOR_SETTINGS is set
    QProcess http_;
    QByteArray httpLog_;
    qsizetype seen_ = 0;  // proxy lines compared so far
};

TEST_F(Lesson, FromTheFirstStartToTheReconnect) {
    using namespace pallidor;
    // The first line after each connect, carrying the current account name hex-encoded; it is
    // expected at the first start and again at the reconnect.
    const std::string announce =
        "action,request_auth,serverversion,2.4.0.0,winuser," + StrToHexStr(currentUserName());
    // processes feeds the details step, where the second entry is the one that gets killed.
    proxy_.state().applyCommands = true;
    proxy_.state().processes = {"explorer.exe", "Mein Spiel.exe"};
    simproxy::AuthReply refusedWithOffer;
    refusedWithOffer.authstatus = "0";
    refusedWithOffer.newversion = "available";
    // One reply per authentication request, in order: the first refuses and offers a new version,
    // the second is a default reply.
    proxy_.state().authScript = {refusedWithOffer, simproxy::AuthReply{}};

    {
        SCOPED_TRACE("first start without a settings file");
        QString note;
        // The first message box is accepted and its text kept in note. Then the settings dialog
        // gets the proxy address and Return accepts it.
        modals_.acceptMessage(&note).then<TfrmKonfig>([](TfrmKonfig& dialog) {
            EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsLocal);
            QTest::keyClicks(dialog.tbsLocal->edtProxy, QString::fromLatin1(kAddress));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        start();
        EXPECT_TRUE(modals_.done());
        EXPECT_EQ(note, QStringLiteral("Bitte stellen Sie den Proxy ein!"));
        // The file holds the address plus two screenshot defaults that nobody typed.
        EXPECT_EQ(readAll(settingsFile()),
                  "[General]\nProxy=127.0.0.24\nscreenshotresize=yes\nscreenshotsize=800\n");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    }
    {
        SCOPED_TRACE("an update that fails its check, a refusal, then the login dialog");
        modals_.then<TfrmLogin>([](TfrmLogin& login) {
            QTest::keyClicks(login.txtUsername, QStringLiteral("lehrer"));
            QTest::keyClicks(login.txtPassword, QStringLiteral("geheim"));
            QTest::keyClick(login.txtPassword, Qt::Key_Return);
        });
        // The login dialog is answered by modals_ while these lines are awaited. The refusal comes
        // between the announce and the authenticate line.
        expectSent(
            {announce, "action,authenticate,username,lehrer,password,geheim", "action,refresh"});
        expectRows({"10.0.0.1 PC01 schueler01 false", "10.0.0.2 PC02 schueler02 false",
                    "10.0.0.3 PC03 schueler03 false", "10.0.0.4 PC04 schueler04 false"});
        // Panel 0 shows the role and panel 1 the account that signed in.
        EXPECT_EQ(panel(0), QStringLiteral("Administrator"));
        EXPECT_EQ(panel(1), QStringLiteral("lehrer"));
        // The server logs a request on a pipe of its own, read as the events come.
        EXPECT_TRUE(waitFor(QStringLiteral("the HTTP server's log of both requests"),
                            [&] { return httpRequests().size() >= 2; }));
        // Both files were fetched with status 200, yet nothing of them may remain.
        EXPECT_EQ(httpRequests(), (Lines{"\"GET /update/PDUpdate.exe HTTP/1.1\" 200 -",
                                         "\"GET /update/PDUpdate.exe.sig HTTP/1.1\" 200 -"}));
        // The wildcard, with hidden files included, catches the signature and any other file named
        // after the updater.
        EXPECT_EQ(QDir(QCoreApplication::applicationDirPath())
                      .entryList({QStringLiteral("PDUpdate.exe*")}, QDir::Files | QDir::Hidden),
                  QStringList{})
            << "an updater that failed its check stays behind";
        // The mark is missing, so the updater script never ran.
        EXPECT_FALSE(QFile::exists(path("started")));
    }
    {
        SCOPED_TRACE("a room chosen in the configuration dialog, applied by F5");
        modals_.then<TfrmKonfig>([](TfrmKonfig& dialog) {
            // Waits for the proxy's replies to fill the dialog with one account and three rooms;
            // index 2 is "Raum 2".
            EXPECT_TRUE(waitFor(QStringLiteral("the accounts and the rooms in the dialog"), [&] {
                return dialog.tbsUser->lstUsers->count() == 1 &&
                       dialog.tbsRoom->cmbLocalRoom->count() == 3;
            }));
            dialog.PageControl1->setCurrentWidget(dialog.tbsRoom);
            dialog.tbsRoom->cmbLocalRoom->setCurrentIndex(2);
            EXPECT_EQ(dialog.tbsRoom->cmbLocalRoom->currentText(), QStringLiteral("Raum 2"));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        testsupport::namedChild<QAction>(*window_, "mnuErweitertKonfig")->trigger();
        // The four requests sent between opening the dialog and accepting it.
        expectSent({"action,configure,caction,getsettings", "action,getsubclasslist",
                    "action,configure,caction,getusers",
                    "action,configure,caction,updateinvisible,invusercount,0,invhostcount,0"});
        // The room is written as selectedroom, but the list keeps its four rows until F5 applies
        // it.
        EXPECT_EQ(readAll(settingsFile()),
                  "[General]\nProxy=127.0.0.24\nscreenshotresize=yes\n"
                  "screenshotsize=800\nselectedroom=Raum 2\n");
        EXPECT_EQ(shownRows().size(), 4U);
        QTest::keyClick(testsupport::namedChild<QTreeView>(*window_, "lvwClients"), Qt::Key_F5);
        // F5 first asks for the chosen room's members, then refreshes. Only PC03 and PC04 remain.
        expectSent({"action,getsubclass,subclass,5261756D2032", "action,refresh"});
        expectRows({"10.0.0.3 PC03 schueler03 false", "10.0.0.4 PC04 schueler04 false"});
    }
    {
        SCOPED_TRACE("the list kept current, through the room filter");
        proxy_.sendClientUpdate({"10.0.0.3", "PC03", "anna", "false"});
        proxy_.sendClientUpdate({"10.0.0.9", "PC09", "schueler09", "false"});
        proxy_.sendClientDelete("10.0.0.4");
        expectRows({"10.0.0.3 PC03 anna false"});
        expectSent({});
    }
    {
        SCOPED_TRACE("lock all, and a computer of the room joining later");
        // Only the one row shown gets the lock. Panel 3 reports that lock all is active.
        testsupport::namedChild<QToolButton>(*window_, "tlbLockAll")->click();
        expectSent({"action,toclient,ClientDst0,10.0.0.3,ClientData0,action|lock,ClientCount,1"});
        EXPECT_EQ(panel(3), QStringLiteral("Alle sperren aktiv!"));
        // A room computer that joins while lock all holds is locked at once, by a line whose
        // fields come in a different order from the button's.
        proxy_.sendClientUpdate({"127.0.0.1", "PC04", "schueler04", "false"});
        expectSent({"action,toclient,ClientDst0,127.0.0.1,ClientCount,1,ClientData0,action|lock"});
        expectRows({"10.0.0.3 PC03 anna true", "127.0.0.1 PC04 schueler04 true"});
    }
    {
        SCOPED_TRACE("a message with answers allowed");
        clickRow(0);
        modals_.then<TfrmSendMessage>([](TfrmSendMessage& dialog) {
            QTest::keyClicks(dialog.memMessage, QStringLiteral("Bitte melden"));
            dialog.chkAnswer->click();
            dialog.cmdSend->click();
        });
        testsupport::namedChild<QToolButton>(*window_, "tlbMessage")->click();
        expectSent(
            {"action,toclient,ClientDst0,10.0.0.3,ClientData0,action|message|message|"
             "4269747465206D656C64656E|allowanswer|true,ClientCount,1"});
    }
    {
        SCOPED_TRACE("a student's answer and the reply");
        proxy_.sendStudentMessage("10.0.0.3", "Fertig");
        // QPointer turns null once the answer window is deleted, which the end of this step relies
        // on.
        QPointer<TfrmMessage> answer;
        ASSERT_TRUE(waitFor(QStringLiteral("the answer window"), [&] {
            answer = window_->findChild<TfrmMessage*>();
            return answer && answer->isVisible();
        }));
        EXPECT_EQ(answer->windowTitle(), QStringLiteral("Pallidor Antwort von PC03"));
        EXPECT_EQ(answer->memMessage->toPlainText(),
                  QStringLiteral("Der Schüler PC PC03 antwortete mit der folgenden "
                                 "Nachricht:\n\nFertig"));
        // The reply goes out with allowanswer false, and its field names are in lower case.
        modals_.then<TfrmSendMessage>([](TfrmSendMessage& dialog) {
            QTest::keyClicks(dialog.memMessage, QStringLiteral("Gut gemacht"));
            dialog.cmdSend->click();
        });
        answer->cmdAnswer->click();
        expectSent(
            {"action,toclient,clientcount,1,clientdst0,10.0.0.3,clientdata0,action|"
             "message|message|4775742067656D61636874|allowanswer|false"});
        // Runs the pending deferred deletions, so a null pointer shows that the answer window
        // deleted itself after the reply.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(answer.isNull());
    }
    {
        SCOPED_TRACE("keys to every computer, selected with Ctrl+A");
        // Ctrl+A selects both rows, so a single line carries two destinations and ClientCount 2.
        QTest::keyClick(testsupport::namedChild<QTreeView>(*window_, "lvwClients"), Qt::Key_A,
                        Qt::ControlModifier);
        // cmdEnter appends the enter token after "abc", and Return sends.
        modals_.then<TfrmSendKeys>([](TfrmSendKeys& dialog) {
            QTest::keyClicks(dialog.edtKeys, QStringLiteral("abc"));
            dialog.cmdEnter->click();
            QTest::keyClick(dialog.edtKeys, Qt::Key_Return);
        });
        testsupport::namedChild<QToolButton>(*window_, "tlbSendKeys")->click();
        expectSent(
            {"action,toclient,ClientDst0,10.0.0.3,ClientData0,action|sendkeys|keystosend|"
             "6162637B656E7465727D,ClientDst1,127.0.0.1,ClientData1,action|sendkeys|"
             "keystosend|6162637B656E7465727D,ClientCount,2"});
    }
    {
        SCOPED_TRACE("a forced restart, offered to the administrator");
        modals_.then<TfrmShutdown>([](TfrmShutdown& dialog) {
            // The force option is enabled because the session is signed in as Administrator (panel
            // 0). Restart plus force gives mode 6.
            EXPECT_TRUE(dialog.chkForce->isEnabled());
            dialog.rbnRestart->click();
            dialog.chkForce->click();
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        testsupport::namedChild<QToolButton>(*window_, "tlbShutdown")->click();
        expectSent(
            {"action,toclient,ClientDst0,10.0.0.3,ClientData0,action|shutdown|"
             "shutdown_mode|6,ClientDst1,127.0.0.1,ClientData1,action|shutdown|"
             "shutdown_mode|6,ClientCount,2"});
    }
    {
        SCOPED_TRACE("the details of one computer, its processes and a kill");
        modals_.then<TfrmClientDetails>([](TfrmClientDetails& dialog) {
            // The process list fills from the proxy's reply to getprocesslist. Row 1 is "Mein
            // Spiel.exe", and its kill request arrives as one quoted field.
            EXPECT_TRUE(waitFor(QStringLiteral("the process list"),
                                [&] { return dialog.lstProc->count() == 2; }));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Details für PC03"));
            EXPECT_EQ(dialog.edtUserName->text(), QStringLiteral("anna"));
            dialog.PageControl1->setCurrentWidget(dialog.tbsProc);
            dialog.lstProc->setCurrentRow(1);
            dialog.cmdKill->click();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        doubleClickRow(0);
        expectSent(
            {"action,toclient,ClientDst0,10.0.0.3,ClientData0,action|getprocesslist,ClientCount,1",
             "action,toclient,ClientDst0,10.0.0.3,ClientData0,\"action|killprocess|"
             "processfilename|Mein Spiel.exe\",ClientCount,1"});
    }
    {
        SCOPED_TRACE("a screenshot by TFTP, saved unchanged");
        // A 320x200 JPEG for the TFTP sender to deliver as the second row's screenshot.
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(path("sent.jpg"), "JPG"));
        clickRow(1);
        testsupport::namedChild<QToolButton>(*window_, "tlbScreenshot")->click();
        expectSent(
            {"action,toclient,clientcount,1,clientdst0,127.0.0.1,clientdata0,action|"
             "sendscreenshot"});
        EXPECT_EQ(sendByTftp(path("sent.jpg")), 0);
        auto* screenCapture =
            testsupport::namedChild<TfrmScreenCapture>(*window_, "frmScreenCapture");
        ASSERT_TRUE(waitFor(QStringLiteral("the screenshot window"),
                            [&] { return screenCapture->isVisible(); }));
        // The window's central area is 800x600 regardless of the picture's 320x200.
        EXPECT_EQ(screenCapture->centralWidget()->size(), QSize(800, 600));
        // The file name is supplied without a dialog. Equal bytes show that the file was saved as
        // received, not re-encoded.
        screenCapture->askSaveFileName = [this] { return path("saved.jpg"); };
        screenCapture->mnuSaveImageClick();
        EXPECT_EQ(readAll(path("saved.jpg")), readAll(path("sent.jpg")));
    }
    {
        SCOPED_TRACE("the proxy drops the connection; \"Erneut verbinden\" signs in again");
        // After the drop, panel 2 changes, the list empties and no dialog opens.
        proxy_.dropConnection();
        ASSERT_TRUE(waitFor(QStringLiteral("the panel \"Nicht verbunden\""),
                            [&] { return panel(2) == QStringLiteral("Nicht verbunden"); }));
        EXPECT_EQ(shownRows(), Lines{});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Reconnecting announces again, reapplies the stored room and refreshes. Because lock all
        // still holds, each returning computer is locked again.
        testsupport::namedChild<QAction>(*window_, "mnuDateiConnect")->trigger();
        // Lock all still holds, so every computer the list takes in again is locked.
        expectSent({announce, "action,getsubclass,subclass,5261756D2032", "action,refresh",
                    "action,toclient,ClientDst0,10.0.0.3,ClientCount,1,ClientData0,action|lock",
                    "action,toclient,ClientDst0,127.0.0.1,ClientCount,1,ClientData0,action|lock"});
        expectRows({"10.0.0.3 PC03 anna true", "127.0.0.1 PC04 schueler04 true"});
        // Panel 1 now shows the operating-system account instead of "lehrer", and the proxy has
        // counted two connections.
        EXPECT_EQ(panel(1), QString::fromStdString(currentUserName()));
        EXPECT_EQ(proxy_.connectionCount(), 2);
    }
    {
        SCOPED_TRACE("unlock all at the end of the lesson");
        // Unlock all goes to both rows in a single line and clears panel 3. The last check
        // confirms that nothing more followed.
        testsupport::namedChild<QToolButton>(*window_, "tlbUnlockAll")->click();
        expectSent(
            {"action,toclient,ClientDst0,10.0.0.3,ClientData0,action|unlock,ClientDst1,"
             "127.0.0.1,ClientData1,action|unlock,ClientCount,2"});
        expectRows({"10.0.0.3 PC03 anna false", "127.0.0.1 PC04 schueler04 false"});
        EXPECT_TRUE(panel(3).isEmpty());
        expectSent({});
    }
}

}  // namespace
