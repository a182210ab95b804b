// The main window as the teacher sees it, and how received lines reach it.

#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>

#include "connection/uniLogin.h"
#include "console_fixture.h"
#include "named_child.h"

using testsupport::ModalMatch;
using testsupport::waitFor;

namespace {

class MainWindow : public ConsoleTest {
protected:
    MainWindow() : ConsoleTest("127.0.0.21") {}

    // Decoding as UTF-8 lets captions with umlauts, such as "&Über ...", match the widgets' texts.
    static QStringList texts(std::initializer_list<const char*> utf8) {
        QStringList list;
        for (const char* text : utf8) {
            list << QString::fromUtf8(text);
        }
        return list;
    }

    // Separators become "-", so a menu's order and its separators are checked together; the &
    // accelerator marks stay in the text.
    static QStringList captions(const QList<QAction*>& actions) {
        QStringList texts;
        for (const QAction* action : actions) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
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

    // Only the toolbar's direct children that are visible tool buttons are listed, in child order,
    // so hidden buttons do not count.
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
    // Every visible button with a caption must have an icon; a failure names the button.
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
    // With header sections not clickable, clicking a column title does not sort the list.
    EXPECT_FALSE(
        testsupport::namedChild<QTreeView>(*window_, "lvwClients")->header()->sectionsClickable());
    EXPECT_EQ(testsupport::namedChild<QTreeView>(*window_, "lvwClients")->selectionMode(),
              QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(testsupport::namedChild<QTreeView>(*window_, "lvwClients")->editTriggers(),
              QAbstractItemView::NoEditTriggers);

    EXPECT_EQ(testsupport::namedChild<QLabel>(*window_, "status2")->text(),
              QStringLiteral("Nicht verbunden"));
    // Panel 0 has a fixed width of 150 pixels.
    EXPECT_EQ(testsupport::namedChild<QLabel>(*window_, "status0")->width(), 150);
    EXPECT_GT(testsupport::namedChild<QLabel>(*window_, "status3")->width(),
              50);  // the last panel takes the rest of the bar
    EXPECT_TRUE(testsupport::namedChild<QAction>(*window_, "mnuDateiAnmelden")->isEnabled());
    EXPECT_FALSE(erweitertEnabled());
    // Focus is checked only once the window is active, since a widget in an inactive window does
    // not report focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_TRUE(testsupport::namedChild<QTreeView>(*window_, "lvwClients")->hasFocus());
}

TEST_F(MainWindow, AltAndTheMarkedLetterPressesTheToolButton) {
    startSignedIn();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    proxy_.skipReceivedLines();
    // The unlock line for all computers shows the shortcut reached the button, not a menu.
    QTest::keyClick(window_.get(), Qt::Key_T, Qt::AltModifier);  // "Alle en&tsperren"
    const auto line = proxy_.waitForLine("action,toclient");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains("ClientData0,action|unlock")) << line->toStdString();
}

// A message box runs its own event loop; a line that arrives while it is open must still be
// applied to the roster before the box closes.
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
    // A separate script rejects the login dialog the first refusal opens; the second refusal then
    // shows the failure box handled by modals_.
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
    // Both lines come in one chunk. The refresh has no clientcount, so reading its count as an
    // integer fails on empty text and the error box opens.
    proxy_.sendBytes("action,refresh\r\naction,clientupdate,ip,10.9.9.9,computername,5A\r\n");
    ASSERT_TRUE(modals_.waitDone());
    EXPECT_EQ(error, QStringLiteral("'' is not a valid integer value."));
    EXPECT_EQ(window_->roster().rowCount(), 0);  // emptied before the count failed
    // The line after the failing one waits for the next bytes.
    proxy_.sendLine("action,clientupdate,ip,10.9.9.8,computername,59");
    // Two rows: the waiting line from the first chunk was applied once the new bytes arrived,
    // followed by this line.
    ASSERT_TRUE(waitFor(QStringLiteral("the row of the line after the failing one"),
                        [&] { return window_->roster().rowCount() == 2; }));
}

}  // namespace
