// The main window as the teacher sees it, and how received lines reach it.

#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <map>

#include "console_fixture.h"
#include "named_child.h"
#include "proxy_lines.h"
#include "ui/session/uniLogin.h"

using testsupport::ModalMatch;
using testsupport::waitFor;

namespace {

class MainWindow : public ConsoleTest {
protected:
    MainWindow() : ConsoleTest("127.0.0.21") {}

    static QStringList texts(std::initializer_list<const char*> utf8) {
        QStringList list;
        for (const char* text : utf8) {
            list << QString::fromUtf8(text);
        }
        return list;
    }

    static QStringList captions(const QList<QAction*>& actions) {
        QStringList texts;
        for (const QAction* action : actions) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }

    QTreeView& list() const { return *testsupport::namedChild<QTreeView>(*window_, "lvwClients"); }

    // What the screen last received of the list.
    QImage listOnScreen() const {
        QWidget* viewport = list().viewport();
        const QPoint at = viewport->mapTo(window_, QPoint());
        return window_->screen()
            ->grabWindow(window_->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The list as it would be painted now, from the rows as they stand.
    QImage listPaintedNow() const {
        return list().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Clientupdate lines, and the state they leave each of their computers in.
    struct Burst {
        std::vector<simproxy::SimComputer> sent;  // in the order of the lines
        QByteArray lines;
        std::map<std::string, simproxy::SimComputer> after;  // by IP

        void add(simproxy::SimComputer computer) {
            lines += QByteArray::fromStdString(simproxy::clientUpdateLine(computer));
            after[computer.ip] = computer;
            sent.push_back(std::move(computer));
        }
    };

    // Every computer of the class locked. Three are renamed first, so that they move: one to
    // the top, one from below the screen onto it, one off it to the bottom; the rows on screen
    // change after that, so that the moves' own repaints show none of them. The proxy's class
    // is kept in step.
    Burst lockEveryComputerMovingThree() {
        const std::map<std::string, std::string> renamed = {
            {"PC05", "AA05"}, {"PC38", "AB38"}, {"PC02", "ZZ02"}};
        std::vector<simproxy::SimComputer>& computers = proxy_.classroom().computers;
        std::stable_partition(computers.begin(), computers.end(), [&](const auto& computer) {
            return renamed.contains(computer.computerName);
        });
        Burst burst;
        for (simproxy::SimComputer& computer : computers) {
            computer.locked = simproxy::kLocked;
            if (const auto name = renamed.find(computer.computerName); name != renamed.end()) {
                computer.computerName = name->second;
            }
            burst.add(computer);
        }
        return burst;
    }

    bool handled(const Burst& burst) const {
        const pallidor::ClientRoster& roster = window_->roster();
        for (const auto& [ip, computer] : burst.after) {
            const int row = roster.indexOf(ip);
            if (row < 0 || roster.row(row).locked != computer.locked ||
                roster.row(row).computerName != computer.computerName) {
                return false;
            }
        }
        return true;
    }

    // Once the burst's lines are handled, the screen comes to show the list as it stands.
    bool waitUntilShown(const Burst& burst, const QString& what) const {
        return waitFor(what, [&] { return handled(burst) && listOnScreen() == listPaintedNow(); });
    }

    // The cells of every row the list shows, in its order.
    std::vector<std::vector<std::string>> listedRows() const {
        const QAbstractItemModel& model = *list().model();
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < model.columnCount(); ++column) {
                cells.push_back(model.data(model.index(row, column)).toString().toStdString());
            }
            rows.push_back(std::move(cells));
        }
        return rows;
    }
    // The rows the class should show, sorted as the list sorts them.
    std::vector<std::vector<std::string>> expectedRows() {
        std::vector<simproxy::SimComputer> computers = proxy_.classroom().computers;
        std::sort(computers.begin(), computers.end(),
                  [](const auto& a, const auto& b) { return a.computerName < b.computerName; });
        std::vector<std::vector<std::string>> rows;
        for (const simproxy::SimComputer& computer : computers) {
            rows.push_back(
                {computer.ip, computer.computerName, computer.userName, computer.locked});
        }
        return rows;
    }
};

TEST_F(MainWindow, HasTheCaptionsMenusButtonsAndPanels) {
    start();
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Pallidor Lehrerinterface"));
    EXPECT_EQ(captions(window_->menuBar()->actions()), (texts({"&Datei", "Er&weitert", "&Info"})));
    EXPECT_EQ(captions(testsupport::namedChild<QMenu>(*window_, "mnuDatei")->actions()),
              (texts({"&Anmelden", "Erneut &verbinden", "-", "&Beenden"})));
    EXPECT_EQ(captions(testsupport::namedChild<QMenu>(*window_, "mnuErweitert")->actions()),
              (texts({"Client &beenden", "Client &neustarten", "-", "&Konfiguration"})));
    EXPECT_EQ(captions(testsupport::namedChild<QMenu>(*window_, "mnuInfo")->actions()),
              texts({"&Über ..."}));
    EXPECT_EQ(testsupport::namedChild<QAction>(*window_, "mnuDateiConnect")->toolTip(),
              QString::fromUtf8("Verwenden Sie diese Funktion zum Beispiel, wenn Sie die ProxyIP "
                                "geändert haben!"));

    QStringList buttons;
    for (QObject* child : window_->findChild<QToolBar*>()->children()) {
        if (auto* button = qobject_cast<QToolButton*>(child); button && button->isVisible()) {
            buttons << button->text();
        }
    }
    EXPECT_EQ(buttons,
              (texts({"&Sperren", "&Entsperren", "&Alle sperren", "Alle en&tsperren", "&Programm",
                      "&Nachricht", "&Herunterfahren", "S&creenshot", "Tasten senden"})));
    EXPECT_EQ(testsupport::namedChild<QToolButton>(*window_, "tlbLock")->popupMode(),
              QToolButton::MenuButtonPopup);
    EXPECT_EQ(testsupport::namedChild<QToolButton>(*window_, "tlbUnlock")->popupMode(),
              QToolButton::MenuButtonPopup);
    for (QToolButton* button : window_->findChildren<QToolButton*>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
        }
    }

    const QAbstractItemModel* model =
        testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model();
    QStringList columns;
    for (int column = 0; column < model->columnCount(); ++column) {
        columns << model->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(columns, (texts({"IP", "Computername", "Benutzername", "Gesperrt"})));
    EXPECT_FALSE(
        testsupport::namedChild<QTreeView>(*window_, "lvwClients")->header()->sectionsClickable());
    EXPECT_EQ(testsupport::namedChild<QTreeView>(*window_, "lvwClients")->selectionMode(),
              QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(testsupport::namedChild<QTreeView>(*window_, "lvwClients")->editTriggers(),
              QAbstractItemView::NoEditTriggers);

    EXPECT_EQ(testsupport::namedChild<QLabel>(*window_, "status2")->text(),
              QStringLiteral("Nicht verbunden"));
    EXPECT_EQ(testsupport::namedChild<QLabel>(*window_, "status0")->width(), 150);
    EXPECT_GT(testsupport::namedChild<QLabel>(*window_, "status3")->width(),
              50);  // the last panel takes the rest of the bar
    EXPECT_TRUE(testsupport::namedChild<QAction>(*window_, "mnuDateiAnmelden")->isEnabled());
    EXPECT_FALSE(erweitertEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    EXPECT_TRUE(testsupport::namedChild<QTreeView>(*window_, "lvwClients")->hasFocus());
}

// The last column does not reach out to the window's edge, however wide the window grows.
TEST_F(MainWindow, TheColumnsKeepTheirWidthsInAWideWindow) {
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    const auto widths = [&] {
        std::vector<int> sizes;
        for (int column = 0; column < list().header()->count(); ++column) {
            sizes.push_back(list().header()->sectionSize(column));
        }
        return sizes;
    };
    for (const int width : {window_->width(), 1400}) {
        window_->resize(width, window_->height());
        ASSERT_TRUE(waitFor(QStringLiteral("the list to be %1 px wide").arg(width - 40),
                            [&] { return list().viewport()->width() >= width - 40; }));
        EXPECT_EQ(widths(), (std::vector<int>{100, 150, 150, 100})) << "window width " << width;
    }
}

TEST_F(MainWindow, AltAndTheMarkedLetterPressesTheToolButton) {
    startSignedIn();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    proxy_.skipReceivedLines();
    QTest::keyClick(window_, Qt::Key_T, Qt::AltModifier);  // "Alle en&tsperren"
    const auto line = proxy_.waitForLine("action,toclient");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains("ClientData0,action|unlock")) << line->toStdString();
}

TEST_F(MainWindow, ALineArrivingWhileAMessageBoxIsOpenIsHandledInsideIt) {
    startSignedIn();
    bool handledInside = false;
    modals_.then(ModalMatch::messageBox(), [&](QWidget* modal) {
        // The refusal emptied the list before its message box opened.
        proxy_.sendLine("action,clientupdate,ip,10.0.0.9,computername,5043");
        handledInside = waitFor(QStringLiteral("the update inside the message box"),
                                [&] { return window_->roster().rowCount() == 1; });
        static_cast<QMessageBox*>(modal)->accept();
    });
    // A refusal after the automatic offer (cancelled here) shows the failure message.
    const simproxy::AuthReply refusal = [] {
        simproxy::AuthReply reply;
        reply.authstatus = "0";
        return reply;
    }();
    testsupport::ModalScript offer;
    offer.then<pallidor::TfrmLogin>([](pallidor::TfrmLogin& login) { login.reject(); });
    proxy_.sendAuthStatus(refusal);
    ASSERT_TRUE(offer.waitDone());
    proxy_.sendAuthStatus(refusal);
    ASSERT_TRUE(modals_.waitDone());
    EXPECT_TRUE(handledInside);
}

TEST_F(MainWindow, AFailingLineReachesTheErrorBoxAndTheNextLineIsHandled) {
    startSignedIn();
    QString error;
    modals_.acceptMessage(&error);
    proxy_.sendBytes("action,refresh\r\naction,clientupdate,ip,10.9.9.9,computername,5A\r\n");
    ASSERT_TRUE(modals_.waitDone());
    EXPECT_EQ(error, QStringLiteral("'' is not a valid integer value."));
    EXPECT_EQ(window_->roster().rowCount(), 0);  // emptied before the count failed
    // The line after the failing one waits for the next bytes.
    proxy_.sendLine("action,clientupdate,ip,10.9.9.8,computername,59");
    ASSERT_TRUE(waitFor(QStringLiteral("the row of the line after the failing one"),
                        [&] { return window_->roster().rowCount() == 2; }));
}

}  // namespace

// A burst in one write: the rows on screen, those below it and those that move all show their
// new state once it is handled.
TEST_F(MainWindow, EveryRowOfABurstOfUpdatesIsShown) {
    proxy_.classroom() = simproxy::makeClassroom(40);
    startSignedIn();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    const QImage before = listOnScreen();
    const Burst burst = lockEveryComputerMovingThree();

    proxy_.sendBytes(burst.lines);

    ASSERT_TRUE(waitUntilShown(burst, QStringLiteral("the list on screen to show the burst")));
    EXPECT_NE(listOnScreen(), before);
    EXPECT_EQ(listedRows(), expectedRows());
    EXPECT_EQ(list().model()->data(list().model()->index(0, 1)).toString(), QStringLiteral("AA05"));
}

// A line of a burst opens a message box: the rows before it are shown while the box is open,
// and so are the rows of the lines handled inside it.
TEST_F(MainWindow, ABurstIsShownWhileALineOfItHoldsAMessageBox) {
    proxy_.classroom() = simproxy::makeClassroom(40);
    startSignedIn();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    // The failing line below asks for a new list; this proxy keeps still.
    proxy_.state().answerRequests = false;
    const Burst burst = lockEveryComputerMovingThree();
    Burst first;
    Burst rest;
    for (std::size_t line = 0; line < burst.sent.size(); ++line) {
        (line < burst.sent.size() / 2 ? first : rest).add(burst.sent[line]);
    }
    Burst last;
    simproxy::SimComputer unlocked = *proxy_.classroom().findByIp("10.0.0.1");
    unlocked.locked = simproxy::kUnlocked;
    last.add(unlocked);
    *proxy_.classroom().findByIp("10.0.0.1") = unlocked;

    bool firstShown = false;
    bool restShown = false;
    modals_.then(ModalMatch::messageBox(), [&](QWidget* box) {
        firstShown = waitUntilShown(first, QStringLiteral("the lines before the box, shown"));
        // The lines after the failing one are handled with the next bytes, inside the box.
        proxy_.sendBytes(last.lines);
        restShown = waitUntilShown(rest, QStringLiteral("the lines after the box's, shown")) &&
                    waitUntilShown(last, QStringLiteral("the line sent to the box, shown"));
        static_cast<QMessageBox*>(box)->accept();
    });
    proxy_.sendBytes(first.lines + "action,sendsubclass,subclasscount,x\r\n" + rest.lines);

    ASSERT_TRUE(modals_.waitDone());
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(restShown);
    EXPECT_EQ(listedRows(), expectedRows());
}
