// The console driven by a fast typist: keys sent back to back, with nothing waited for
// between them, against the simulated proxy. A choice made by Alt+letter must be in effect
// for the very next key; a letter that several controls share must never act; pages that are
// hidden stay out of reach.

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include "console_fixture.h"
#include "modal_script.h"
#include "named_child.h"
#include "protocol/toclient.h"
#include "ui/admin/uniKonfig.h"
#include "ui/commands/uniMessage.h"
#include "ui/commands/uniRun.h"
#include "ui/commands/uniSendKeys.h"
#include "ui/commands/uniShutdown.h"

using testsupport::ModalMatch;
using testsupport::ModalScript;

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Key kReturn{Qt::Key_Return};
const Key kEscape{Qt::Key_Escape};
const Key kF5{Qt::Key_F5};
Key alt(Qt::Key key) {
    return {key, Qt::AltModifier};
}

// Sends `keys` one right after the other to whatever has the focus, as typing does.
void type(QWidget* window, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, key.key, key.modifiers);
    }
}

void type(QWidget* window, const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClicks(focus != nullptr ? focus : window, text);
}

// Waits until `window` is the active window, where the keys go.
bool takesTheKeyboard(QWidget* window) {
    window->activateWindow();
    return testsupport::waitFor(
        QStringLiteral("%1 to become the active window").arg(window->objectName()),
        [window] { return QApplication::activeWindow() == window; });
}

class Keyboard : public ConsoleTest {
protected:
    Keyboard() : ConsoleTest("127.0.0.91") {}

    // Opens the dialog of `T` with `opener`, waits until it has the keyboard, then `step`.
    template <class T>
    void inDialog(const std::function<void()>& opener, const std::function<void(T&)>& step) {
        ModalScript script;
        script.then(ModalMatch::of<T>(), [&step](QWidget* modal) {
            ASSERT_TRUE(takesTheKeyboard(modal));
            step(*static_cast<T*>(modal));
        });
        opener();
        script.waitDone();
    }

    // The "toclient" line sent to the first row after `keys` in the dialog of `T`.
    template <class T>
    std::string sentByTyping(QToolButton* opener, const std::vector<Key>& keys,
                             const QString& text = {}) {
        testsupport::namedChild<QTreeView>(*window_, "lvwClients")
            ->setCurrentIndex(
                testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model()->index(0, 0));
        proxy_.skipReceivedLines();
        inDialog<T>([opener] { opener->click(); },
                    [&](T& dialog) {
                        type(&dialog, text);
                        type(&dialog, keys);
                    });
        const auto line = proxy_.waitForLine("action,toclient,");
        return line ? line->toStdString() + "\r\n" : std::string("(nothing sent)");
    }
    std::string firstRowGets(const std::string& command) const {
        return pallidor::toClientLine({window_->roster().row(0).ip}, command);
    }
};

TEST_F(Keyboard, AChoiceByAltLetterIsInEffectForTheNextKey) {
    startSignedIn();  // as an administrator: the force option is enabled
    struct Case {
        std::vector<Key> keys;
        const char* command;
    };
    const std::vector<Case> shutdowns = {
        {{alt(Qt::Key_A), kReturn}, "action|shutdown|shutdown_mode|0"},
        {{alt(Qt::Key_N), kReturn}, "action|shutdown|shutdown_mode|2"},
        {{alt(Qt::Key_N), alt(Qt::Key_E), kReturn}, "action|shutdown|shutdown_mode|6"},
        {{alt(Qt::Key_A), alt(Qt::Key_E), alt(Qt::Key_E), kReturn},
         "action|shutdown|shutdown_mode|0"},
        {{alt(Qt::Key_E), alt(Qt::Key_O)}, "action|shutdown|shutdown_mode|5"},
    };
    for (const Case& shutdown : shutdowns) {
        EXPECT_EQ(sentByTyping<pallidor::TfrmShutdown>(
                      testsupport::namedChild<QToolButton>(*window_, "tlbShutdown"), shutdown.keys),
                  firstRowGets(shutdown.command))
            << "after " << shutdown.keys.size() << " keys, expecting " << shutdown.command;
    }
    // "a", the button "&Enter", then Return for "&Senden": the token is in before the send.
    EXPECT_EQ(sentByTyping<pallidor::TfrmSendKeys>(
                  testsupport::namedChild<QToolButton>(*window_, "tlbSendKeys"),
                  {alt(Qt::Key_E), alt(Qt::Key_H), kReturn}, QStringLiteral("a")),
              firstRowGets("action|sendkeys|keystosend|617B656E7465727D7B75707D"));
}

TEST_F(Keyboard, TheScreenshotGoesOnlyToTheRowReached) {
    startSignedIn();
    ASSERT_TRUE(takesTheKeyboard(window_));
    auto* list = testsupport::namedChild<QTreeView>(*window_, "lvwClients");
    struct Case {
        const char* how;
        std::vector<Key> keys;
        int clickedRow;                // -1: no click
        int expectedRow;               // -1: nothing is sent
        bool markedRowLeaves = false;  // the computer of the reached row leaves the list
    };
    const std::vector<Case> cases = {
        {"nothing", {}, -1, -1},
        {"Down Down", {{Qt::Key_Down}, {Qt::Key_Down}}, -1, 1},
        {"nothing after the arrow keys", {}, -1, -1},
        {"Down Down Down", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}}, -1, 2},
        {"a click", {}, 3, 3},
        {"nothing after a click", {}, -1, -1},
        {"Down Down, then that computer leaves", {{Qt::Key_Down}, {Qt::Key_Down}}, -1, -1, true},
    };
    int refreshes = 0;
    for (const Case& c : cases) {
        // F5 lists the class anew, which leaves no row marked; the first user name tells
        // when the new list is in.
        const std::string marker = "Liste " + std::to_string(++refreshes);
        proxy_.classroom().computers[0].userName = marker;
        type(window_, {kF5});
        ASSERT_TRUE(testsupport::waitFor(
            QStringLiteral("the list of the refresh before \"%1\"").arg(QString::fromLatin1(c.how)),
            [&] { return window_->roster().row(0).userName == marker; }));
        if (c.clickedRow >= 0) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(c.clickedRow, 0)).center());
        }
        type(window_, c.keys);
        if (c.markedRowLeaves) {
            const std::string ip = window_->roster().row(list->currentIndex().row()).ip;
            const int rows = window_->roster().rowCount();
            ASSERT_TRUE(proxy_.sendClientDelete(ip));
            ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the marked row to leave the list"),
                                             [&] { return window_->roster().rowCount() < rows; }));
            EXPECT_FALSE(list->currentIndex().isValid())
                << "the mark passed to row " << list->currentIndex().row();
        }

        // "&Programm" and Esc: the list takes the focus again, then "S&creenshot".
        proxy_.skipReceivedLines();
        ModalScript script;
        script.then(ModalMatch::of<pallidor::TfrmRun>(), [](QWidget* modal) {
            ASSERT_TRUE(takesTheKeyboard(modal));
            type(modal, {kEscape});
        });
        type(window_, {alt(Qt::Key_P)});
        ASSERT_TRUE(script.waitDone());
        ASSERT_TRUE(takesTheKeyboard(window_));
        type(window_, {alt(Qt::Key_C), kF5});
        // The F5 behind it always sends: the first of the two lines tells what Alt+C sent.
        const auto line = proxy_.waitForLine([](const QByteArray& sent) {
            return sent.contains("sendscreenshot") || sent == "action,refresh";
        });
        ASSERT_TRUE(line) << "neither a screenshot request nor the refresh after " << c.how;
        EXPECT_EQ(line->toStdString(), c.expectedRow < 0
                                           ? std::string("action,refresh")
                                           : "action,toclient,clientcount,1,clientdst0," +
                                                 window_->roster().row(c.expectedRow).ip +
                                                 ",clientdata0,action|sendscreenshot")
            << "after " << c.how;
    }
}

TEST_F(Keyboard, ASharedLetterMovesTheFocusAndNeverActs) {
    startSignedIn();
    inDialog<pallidor::TfrmKonfig>(
        [this] { testsupport::namedChild<QAction>(*window_, "mnuErweitertKonfig")->trigger(); },
        [](pallidor::TfrmKonfig& dialog) {
            ASSERT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsUser);
            // "&Benutzername:" and "&Berechtigung:" on the page share B with "A&bbrechen".
            type(&dialog, {alt(Qt::Key_B)});
            type(&dialog, QStringLiteral("Max Muster"));
            EXPECT_TRUE(dialog.isVisible()) << "the dialog was cancelled";
            EXPECT_EQ(dialog.tbsUser->edtUsername->text(), QStringLiteral("Max Muster"));
            type(&dialog, {alt(Qt::Key_B)});
            EXPECT_EQ(QApplication::focusWidget(), dialog.tbsUser->cmbPermission);
            type(&dialog, {alt(Qt::Key_B)});
            EXPECT_EQ(QApplication::focusWidget(), dialog.Button1);
            EXPECT_TRUE(dialog.isVisible()) << "the dialog was cancelled";
            type(&dialog, {alt(Qt::Key_B)});
            EXPECT_EQ(QApplication::focusWidget(), dialog.tbsUser->edtUsername)
                << "the cycle goes round";

            // A unique letter still acts: the rooms tab is selected at once.
            type(&dialog, {alt(Qt::Key_R)});
            ASSERT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsRoom);
            // Now "&Raum entfernen" shares R with its tab: it takes the focus, unclicked (a
            // click would ask for a room name in a message box).
            type(&dialog, {alt(Qt::Key_R)});
            EXPECT_EQ(QApplication::focusWidget(), dialog.tbsRoom->Button5);
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog) << "the button was clicked";
            EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsRoom);
            dialog.reject();
        });
}

TEST_F(Keyboard, HiddenPagesStayOutOfReach) {
    // The first start without a proxy address: the dialog with the local settings only.
    settings_.values["Proxy"].clear();
    ModalScript script;
    script.acceptMessage();
    script.then(ModalMatch::of<pallidor::TfrmKonfig>(), [](QWidget* modal) {
        auto& dialog = *static_cast<pallidor::TfrmKonfig*>(modal);
        ASSERT_TRUE(takesTheKeyboard(modal));
        ASSERT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsLocal);
        const std::vector<Key> ways = {{Qt::Key_Tab, Qt::ControlModifier},
                                       {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                                       {Qt::Key_PageDown, Qt::ControlModifier},
                                       {Qt::Key_PageUp, Qt::ControlModifier},
                                       alt(Qt::Key_R),
                                       alt(Qt::Key_N),
                                       alt(Qt::Key_P)};
        for (const Key& way : ways) {
            type(&dialog, {way});
            EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsLocal)
                << QKeySequence(way.key | way.modifiers).toString().toStdString();
            ASSERT_TRUE(dialog.isVisible());
        }
        // From the tab bar itself, with the arrow keys and the mouse wheel.
        QTabBar* bar = dialog.PageControl1->tabBar();
        bar->setFocus();
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}) {
            QTest::keyClick(bar, key);
            EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsLocal)
                << QKeySequence(key).toString().toStdString();
        }
        for (const int delta : {120, -120}) {
            QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(bar, &wheel);
            EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.tbsLocal) << "wheel";
        }
        dialog.reject();
    });
    script.acceptMessage();  // cancelled without an address: the connection fails
    start();
    script.waitDone();
}

TEST_F(Keyboard, TheAnswerMemoTakesTab) {
    startSignedIn();
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.2", "Hallo"));
    pallidor::TfrmMessage* answer = nullptr;
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the answer window"), [&answer] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<pallidor::TfrmMessage*>(top);
                found && found->isVisible()) {
                answer = found;
            }
        }
        return answer != nullptr;
    }));
    ASSERT_TRUE(takesTheKeyboard(answer));
    ASSERT_EQ(QApplication::focusWidget(), answer->memMessage);
    const QString text = answer->memMessage->toPlainText();
    for (const Key& key :
         std::vector<Key>{{Qt::Key_Tab}, {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Backtab}}) {
        type(answer, {key});
        EXPECT_EQ(QApplication::focusWidget(), answer->memMessage)
            << QKeySequence(key.key | key.modifiers).toString().toStdString();
    }
    EXPECT_EQ(answer->memMessage->toPlainText(), text);
    delete answer;
}

}  // namespace
