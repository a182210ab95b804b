// Commands to the student computers from the real window, as the proxy receives them.

#include <QDir>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTest>

#include "console_fixture.h"
#include "console_program.h"
#include "named_child.h"
#include "protocol/hex_text.h"
#include "proxy_lines.h"

using testsupport::waitFor;

namespace {

// The address is the same one CommandLineRun passes to the started program to reach the simulated
// proxy.
class ClassroomCommands : public ConsoleTest {
protected:
    ClassroomCommands() : ConsoleTest("127.0.0.22") {}

    // Clears the selection first, then selects whole rows in the order given, so a test can select
    // rows out of list order.
    void select(std::initializer_list<int> rows) {
        QItemSelectionModel* selection =
            testsupport::namedChild<QTreeView>(*window_, "lvwClients")->selectionModel();
        selection->clearSelection();
        for (const int row : rows) {
            selection->select(
                testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    std::string ip(int row) const { return window_->roster().row(row).ip; }

    // The next line the console sends after `action`.
    std::string sentAfter(const std::function<void()>& action) {
        proxy_.skipReceivedLines();
        action();
        const auto line = proxy_.waitForLine("action,");
        return line ? line->toStdString() : std::string("(nothing)");
    }
};

// Rows 3 and 1 are selected in that order, yet the line lists row 1 first: targets follow the
// list, indexed from 0, with ClientCount last. With nothing selected a line is still sent,
// carrying ClientCount 0.
TEST_F(ClassroomCommands, ButtonsSendToTheSelectedRowsInListOrder) {
    proxy_.classroom() = simproxy::makeClassroom(5);
    startSignedIn();
    select({3, 1});
    EXPECT_EQ(
        sentAfter([&] { testsupport::namedChild<QToolButton>(*window_, "tlbLock")->click(); }),
        "action,toclient,ClientDst0," + ip(1) + ",ClientData0,action|lock,ClientDst1," + ip(3) +
            ",ClientData1,action|lock,ClientCount,2");
    EXPECT_EQ(
        sentAfter([&] { testsupport::namedChild<QToolButton>(*window_, "tlbUnlock")->click(); }),
        "action,toclient,ClientDst0," + ip(1) + ",ClientData0,action|unlock,ClientDst1," + ip(3) +
            ",ClientData1,action|unlock,ClientCount,2");
    select({0});
    EXPECT_EQ(sentAfter([&] {
                  testsupport::namedChild<QAction>(*window_, "mnuErweitertRestart")->trigger();
              }),
              "action,toclient,ClientDst0," + ip(0) + ",ClientData0,action|restart,ClientCount,1");
    EXPECT_EQ(sentAfter([&] {
                  testsupport::namedChild<QAction>(*window_, "mnuErweitertExitClient")->trigger();
              }),
              "action,toclient,ClientDst0," + ip(0) + ",ClientData0,action|unload,ClientCount,1");
    select({});
    EXPECT_EQ(
        sentAfter([&] { testsupport::namedChild<QToolButton>(*window_, "tlbLock")->click(); }),
        "action,toclient,ClientCount,0");
}

// Lock-all ignores the selection, locks both rows and shows its notice in status3.
TEST_F(ClassroomCommands, LockAllLocksEveryRowAndEachComputerThatJoinsLater) {
    proxy_.classroom() = simproxy::makeClassroom(2);
    startSignedIn();
    select({1});
    EXPECT_EQ(
        sentAfter([&] { testsupport::namedChild<QToolButton>(*window_, "tlbLockAll")->click(); }),
        "action,toclient,ClientDst0," + ip(0) + ",ClientData0,action|lock,ClientDst1," + ip(1) +
            ",ClientData1,action|lock,ClientCount,2");
    EXPECT_EQ(testsupport::namedChild<QLabel>(*window_, "status3")->text(),
              QStringLiteral("Alle sperren aktiv!"));

    const simproxy::SimComputer joining{"10.0.0.77", "PC77", "schueler77", "false"};
    // A computer that joins while lock-all is on is locked on its own. This line puts ClientCount
    // before ClientData0, unlike the button lines.
    EXPECT_EQ(sentAfter([&] { proxy_.sendClientUpdate(joining); }),
              "action,toclient,ClientDst0,10.0.0.77,ClientCount,1,ClientData0,action|lock");
    // An update of a listed computer locks nothing.
    proxy_.skipReceivedLines();
    // The listed computer is announced again and unlock-all is clicked straight after. Because the
    // next line is unlock-all's, for all three computers, no lock was sent for the repeat.
    proxy_.sendClientUpdate(joining);
    testsupport::namedChild<QToolButton>(*window_, "tlbUnlockAll")->click();
    const auto next = proxy_.waitForLine("action,");
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->startsWith("action,toclient,ClientDst0,")) << next->toStdString();
    EXPECT_TRUE(next->endsWith("ClientCount,3")) << next->toStdString();
    EXPECT_TRUE(testsupport::namedChild<QLabel>(*window_, "status3")->text().isEmpty());
}

// Lock-all is switched on over an empty list, then a refresh arrives whose second address holds a
// line break. That row is listed but cannot be locked, and it is reported in a single message
// while the rows around it are still locked.
TEST_F(ClassroomCommands, LockAllListsAndLocksEveryRowAroundOneThatCannotBeSent) {
    proxy_.classroom() = simproxy::makeClassroom(0);
    startSignedIn();
    EXPECT_EQ(
        sentAfter([&] { testsupport::namedChild<QToolButton>(*window_, "tlbLockAll")->click(); }),
        "action,toclient,ClientCount,0");
    QString error;
    // The message is accepted on its own and its text stored in error, so the test is not held up
    // by the modal.
    modals_.acceptMessage(&error);
    proxy_.sendLine(
        "action,refresh,clientcount,3,ip0,10.0.0.1,computername0,5041,ip1,\"10.0.0.2\nx\","
        "computername1,5042,ip2,10.0.0.3,computername2,5043");
    ASSERT_TRUE(modals_.waitDone());
    EXPECT_EQ(error, QStringLiteral("Ein Feld enthält einen Zeilenumbruch oder ein NUL-Zeichen "
                                    "und kann nicht gesendet werden."));
    // The row with the unsendable address is listed anyway.
    EXPECT_EQ(window_->roster().rowCount(), 3);
    // The next line is handled with no second report open.
    proxy_.sendClientUpdate({"10.0.0.4", "PC04", "", "false"});
    ASSERT_TRUE(waitFor(QStringLiteral("the row of the line after the refresh"),
                        [&] { return window_->roster().rowCount() == 4; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QList<QByteArray> locked;
    // Only the single-computer lock lines are collected; the lock-all line itself carries
    // ClientCount 0 and does not start with ClientDst0.
    for (const QByteArray& line : proxy_.lines()) {
        if (line.startsWith("action,toclient,ClientDst0,")) {
            locked.append(line);
        }
    }
    EXPECT_EQ(locked,
              (QList<QByteArray>{
                  "action,toclient,ClientDst0,10.0.0.1,ClientCount,1,ClientData0,action|lock",
                  "action,toclient,ClientDst0,10.0.0.3,ClientCount,1,ClientData0,action|lock",
                  "action,toclient,ClientDst0,10.0.0.4,ClientCount,1,ClientData0,action|lock"}));
}

// aboutToShow is emitted by hand so the menu builds one item per row. Items send with lowercase
// field names and the count first.
TEST_F(ClassroomCommands, DropDownItemsSendToTheRowAtTheirPosition) {
    proxy_.classroom() = simproxy::makeClassroom(3);
    startSignedIn();
    testsupport::namedChild<QMenu>(*window_, "mnuClientsUnlock")->aboutToShow();
    const QList<QAction*> items =
        testsupport::namedChild<QMenu>(*window_, "mnuClientsUnlock")->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->text(), QStringLiteral("PC02"));
    EXPECT_EQ(sentAfter([&] { items[1]->trigger(); }),
              "action,toclient,clientcount,1,clientdst0," + ip(1) + ",clientdata0,action|unlock");

    testsupport::namedChild<QMenu>(*window_, "mnuClientsLock")->aboutToShow();
    const QList<QAction*> lockItems =
        testsupport::namedChild<QMenu>(*window_, "mnuClientsLock")->actions();
    ASSERT_EQ(lockItems.size(), 3);
    // The list shrinks while the menu is open: the last item has no row any more.
    proxy_.sendClientDelete(ip(2));
    ASSERT_TRUE(waitFor(QStringLiteral("the deleted row to go"),
                        [&] { return window_->roster().rowCount() == 2; }));
    proxy_.skipReceivedLines();
    lockItems[2]->trigger();
    lockItems[0]->trigger();
    EXPECT_EQ(proxy_.waitForLine("action,")->toStdString(),
              "action,toclient,clientcount,1,clientdst0," + ip(0) + ",clientdata0,action|lock");
}

// The window lists what a line carries at an index past the bound on counts: the computer, its
// auto-lock while locking all, and a room member named there.
TEST_F(ClassroomCommands, EntriesPastTheBoundAreListedLockedAndAdmitted) {
    proxy_.classroom() = simproxy::makeClassroom(3);
    startSignedIn();
    const QAbstractItemModel& model =
        *testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model();
    const auto column = [&](int column) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            texts << model.index(row, column).data().toString();
        }
        return texts;
    };
    testsupport::namedChild<QToolButton>(*window_, "tlbLockAll")->click();
    proxy_.skipReceivedLines();
    proxy_.sendLine("action,refresh,clientcount,150000,ip120000,10.9.9.9,computername120000," +
                    QByteArray::fromStdString(pallidor::StrToHexStr("PC99")));
    ASSERT_TRUE(waitFor(QStringLiteral("the computer of index 120000 in the list"),
                        [&] { return model.rowCount() == 2; }));
    EXPECT_EQ(column(0), (QStringList{QString(), QStringLiteral("10.9.9.9")}));
    EXPECT_EQ(column(1), (QStringList{QString(), QStringLiteral("PC99")}));
    EXPECT_TRUE(proxy_.waitForLine(
        "action,toclient,ClientDst0,10.9.9.9,ClientCount,1,ClientData0,action|lock"))
        << "no auto-lock line for 10.9.9.9";

    testsupport::namedChild<QToolButton>(*window_, "tlbUnlockAll")->click();
    proxy_.skipReceivedLines();
    // A room list naming PC02 at an index past the bound makes the console ask for the list again
    // and then show only that member, at the address makeClassroom gives it.
    proxy_.sendLine("action,sendsubclass,subclasscount,150000,subclass120000," +
                    QByteArray::fromStdString(pallidor::StrToHexStr("PC02")));
    ASSERT_TRUE(proxy_.waitForLine("action,refresh"));
    ASSERT_TRUE(waitFor(QStringLiteral("only the room's member in the list"),
                        [&] { return column(1) == QStringList{QStringLiteral("PC02")}; }));
    EXPECT_EQ(column(0), QStringList{QStringLiteral("10.0.0.2")});
}

// The program itself, started with command-line actions against the simulated proxy.
class CommandLineRun : public ClassroomCommands {
protected:
    // Runs the console binary, or a copy of it, as a separate process against the simulated proxy
    // and returns its exit code.
    int run(const QStringList& arguments,
            const QString& program = QStringLiteral(PALLIDOR_CONSOLE)) {
        return e2e::runConsoleProgram(program, QStringLiteral("127.0.0.22"), arguments);
    }

    QList<QByteArray> sent() const {
        QList<QByteArray> lines = proxy_.lines();
        // The first line is always the sign-in request, which these tests do not compare.
        lines.removeFirst();  // request_auth
        return lines;
    }
};

// With /lock all the program first asks for the list, then locks every listed computer in one
// line, and /quit ends it with exit code 0.
TEST_F(CommandLineRun, LockAllQuitLocksEveryComputerAndEnds) {
    proxy_.classroom() = simproxy::makeClassroom(2);
    EXPECT_EQ(run({QStringLiteral("/lock"), QStringLiteral("all"), QStringLiteral("/quit")}), 0);
    EXPECT_EQ(sent(),
              (QList<QByteArray>{"action,refresh",
                                 "action,toclient,ClientDst0,10.0.0.1,ClientData0,action|lock,"
                                 "ClientDst1,10.0.0.2,ClientData1,action|lock,ClientCount,2"}));
}

TEST_F(CommandLineRun, LinesBehindTheEndingRefreshAreNotHandled) {
    proxy_.classroom() = simproxy::makeClassroom(1);
    // The list comes with a further sign-in reply in the same read: once the run ends with the
    // first list, that reply must not ask for the list again.
    proxy_.state().answerRequests = false;
    // The proxy's usual answers are switched off. The sign-in request is answered with the list
    // and a further authstatus line in one write, so no refresh request appears among the expected
    // lines.
    QObject::connect(
        &proxy_, &simproxy::SimProxy::lineReceived, &proxy_, [&](const QByteArray& line) {
            if (line.startsWith("action,request_auth")) {
                proxy_.sendBytes(
                    QByteArray::fromStdString(simproxy::refreshLine(proxy_.classroom().computers) +
                                              "action,authstatus,authstatus,2\r\n"));
            }
        });
    EXPECT_EQ(run({QStringLiteral("/lock"), QStringLiteral("all"), QStringLiteral("/quit")}), 0);
    EXPECT_EQ(sent(),
              (QList<QByteArray>{
                  "action,toclient,ClientDst0,10.0.0.1,ClientData0,action|lock,ClientCount,1"}));
}

// The name "pc07" matches the computer PC07 in spite of the case, and the line goes to its
// address. The message text travels as hex digits.
TEST_F(CommandLineRun, MessageToOneComputerByNameGoesToItsAddress) {
    proxy_.classroom() = simproxy::makeClassroom(8);
    EXPECT_EQ(run({QStringLiteral("/message"), QStringLiteral("pc07"), QStringLiteral("Hallo"),
                   QStringLiteral("/quit")}),
              0);
    EXPECT_EQ(sent(), (QList<QByteArray>{"action,refresh",
                                         "action,toclient,ClientDst0,10.0.0.7,ClientData0,"
                                         "action|message|message|48616C6C6F,ClientCount,1"}));
}

// The program's own path is no wire text: a folder name outside ASCII must not keep the
// program from reading its version and announcing itself.
TEST_F(CommandLineRun, AProgramInAFolderWithAnUmlautAnnouncesItself) {
    // The binary is copied into a folder named with an umlaut, keeping its permissions so the copy
    // can be run.
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.filePath(QStringLiteral("Schüler"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/pallidor-lehrer");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PALLIDOR_CONSOLE), program));
    ASSERT_TRUE(
        QFile::setPermissions(program, QFile::permissions(QStringLiteral(PALLIDOR_CONSOLE))));
    proxy_.classroom() = simproxy::makeClassroom(1);
    EXPECT_EQ(run({QStringLiteral("/quit")}, program), 0);
    const QList<QByteArray> lines = proxy_.lines();
    ASSERT_FALSE(lines.isEmpty());
    // The sign-in line still carries the version read from the program, and afterwards only the
    // list is requested.
    EXPECT_TRUE(lines.first().startsWith("action,request_auth,serverversion,2.4.0.0,winuser,"));
    EXPECT_EQ(sent(), QList<QByteArray>{"action,refresh"});
}

}  // namespace
