// The command dialogs driven through the real main window, with the keyboard, against the
// simulated proxy: what reaches the proxy after each run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <memory>

#include "memory_settings.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/system/text_codec.h"
#include "protocol/toclient.h"
#include "sim_proxy.h"
#include "ui/commands/uniClientDetails.h"
#include "ui/commands/uniMessage.h"
#include "ui/commands/uniRun.h"
#include "ui/commands/uniSendKeys.h"
#include "ui/commands/uniSendMessage.h"
#include "ui/commands/uniShutdown.h"
#include "ui/main/console_start.h"

namespace pallidor {
namespace {

using testsupport::ModalMatch;
using testsupport::waitFor;

// This suite's loopback addresses; the first free one is taken, so that two builds of the
// suite can run at once.
constexpr int kFirstAddress = 70;
constexpr int kLastAddress = 79;

QWidget* keyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : QApplication::activeModalWidget();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(keyTarget(), key, modifiers);
}

void type(const QString& text) {
    QTest::keyClicks(keyTarget(), text);
}

class DialogWindows : public testing::Test {
protected:
    // Closes the next message box with Return, keeping its text, and gives the activation back
    // to `owner` (the offscreen platform leaves no window active after a modal closes).
    void closeMessageBox(QString& text, QWidget& owner) {
        modals_.then(ModalMatch::messageBox(), [&text, &owner](QWidget* box) {
            text = static_cast<QMessageBox*>(box)->text();
            Key(Qt::Key_Return);
            QTimer::singleShot(0, &owner, [&owner] { owner.activateWindow(); });
        });
    }
    // Waits until the box that closeMessageBox answered has closed over `owner`.
    static bool waitForMessageBoxClosed(const QString& text, QWidget& owner) {
        return waitFor(QStringLiteral("the message box to close over ") + owner.windowTitle(),
                       [&] { return !text.isEmpty() && owner.isActiveWindow(); });
    }

    // Connects a console signed in at `authstatus` and waits for its four rows.
    void start(const std::string& authstatus) {
        proxy_.state().defaultAuth.authstatus = authstatus;
        QString address;
        for (int host = kFirstAddress; host <= kLastAddress && address.isEmpty(); ++host) {
            const QString candidate = QStringLiteral("127.0.0.%1").arg(host);
            if (proxy_.listen(QHostAddress(candidate))) {
                address = candidate;
            }
        }
        ASSERT_FALSE(address.isEmpty());
        settings_.values["Proxy"] = toWire(address);
        // The fixed screenshot port is for the program, not for a test.
        run_ = startConsole(settings_, {}, kFreePort);
        main_ = &run_->window();
        main_->show();
        ASSERT_TRUE(proxy_.waitUntil([this] { return main_->roster().rowCount() == 4; }));
        proxy_.skipReceivedLines();
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<TfrmMessage*>(window) != nullptr) {
                delete window;
            }
        }
        main_ = nullptr;
        run_.reset();
    }

    void select(std::initializer_list<int> rows) {
        testsupport::namedChild<QTreeView>(*main_, "lvwClients")->clearSelection();
        for (const int row : rows) {
            testsupport::namedChild<QTreeView>(*main_, "lvwClients")
                ->selectionModel()
                ->select(testsupport::namedChild<QTreeView>(*main_, "lvwClients")
                             ->model()
                             ->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    std::string ip(int row) const { return main_->roster().row(row).ip; }
    // The next "toclient" line the proxy received, with CR LF as sent.
    std::string nextToClient() {
        const std::optional<QByteArray> line = proxy_.waitForLine("action,toclient,");
        return line ? line->toStdString() + "\r\n" : std::string("<none>");
    }
    // Proves that nothing was sent before it: the next toclient line is a lock.
    void expectNothingSentThenLock() {
        select({0});
        testsupport::namedChild<QToolButton>(*main_, "tlbLock")->click();
        EXPECT_EQ(nextToClient(), toClientLine({ip(0)}, "action|lock"));
    }
    std::vector<TfrmMessage*> answerWindows() const {
        std::vector<TfrmMessage*> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* answer = qobject_cast<TfrmMessage*>(window); answer && answer->isVisible()) {
                windows.push_back(answer);
            }
        }
        return windows;
    }

    simproxy::SimProxy proxy_;
    testsupport::MemorySettings settings_;
    std::unique_ptr<ConsoleRun> run_;
    TfrmMain* main_ = nullptr;
    testsupport::ModalScript modals_;
};

TEST_F(DialogWindows, RunTypedAndConfirmedWithEnter) {
    start("2");
    select({0, 2});
    modals_.then<TfrmRun>([](TfrmRun& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Programm starten"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.txtProgram);
        type(QStringLiteral("notepad.exe"));
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbRun")->click();
    EXPECT_EQ(nextToClient(),
              toClientLine({ip(0), ip(2)}, "action|run|program|6E6F74657061642E657865"));
}

TEST_F(DialogWindows, RunRefusesAnEmptyFieldAndBrowses) {
    start("2");
    select({1});
    QString refusal;
    modals_.then<TfrmRun>([this, &refusal](TfrmRun& dialog) {
        dialog.dlgOpen = [](QWidget*) { return QStringLiteral("/opt/tools/a b.exe"); };
        closeMessageBox(refusal, dialog);
        Key(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(waitForMessageBoxClosed(refusal, dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.txtProgram);
        type(QStringLiteral("typed"));
        Key(Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(dialog.txtProgram->text(), QStringLiteral("/opt/tools/a b.exe"));
        dialog.dlgOpen = [](QWidget*) { return QString(); };  // cancelled: the field stays
        dialog.cmdDurchsuchen->click();
        dialog.cmdOK->click();
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbRun")->click();
    EXPECT_EQ(refusal, QStringLiteral("Bitte geben Sie ein auszuführendes Programm an!"));
    EXPECT_EQ(nextToClient(),
              toClientLine({ip(1)}, "action|run|program|2F6F70742F746F6F6C732F6120622E657865"));
}

TEST_F(DialogWindows, RunCancelledWithEscSendsNothingButTheCloseBoxSends) {
    start("2");
    modals_.then<TfrmRun>([](TfrmRun&) {
        type(QStringLiteral("x.exe"));
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbRun")->click();
    expectNothingSentThenLock();

    modals_.then<TfrmRun>([](TfrmRun& dialog) {
        type(QStringLiteral("x"));
        dialog.close();
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbRun")->click();
    EXPECT_EQ(nextToClient(), toClientLine({ip(0)}, "action|run|program|78"));
}

TEST_F(DialogWindows, MessageMemoTakesEnterAndMnemonicsSend) {
    start("2");
    select({3});
    QString refusal;
    modals_.then<TfrmSendMessage>([this, &refusal](TfrmSendMessage& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nachricht senden"));
        closeMessageBox(refusal, dialog);
        Key(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(waitForMessageBoxClosed(refusal, dialog));
        type(QStringLiteral("a"));
        Key(Qt::Key_Return);
        type(QStringLiteral("b"));
        EXPECT_TRUE(dialog.isVisible());
        Key(Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(dialog.chkAnswer->isChecked());
        Key(Qt::Key_S, Qt::AltModifier);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbMessage")->click();
    EXPECT_EQ(refusal, QStringLiteral("Bitte geben Sie eine Nachricht ein!"));
    EXPECT_EQ(nextToClient(),
              toClientLine({ip(3)}, "action|message|message|610D0A62|allowanswer|true"));

    modals_.then<TfrmSendMessage>([](TfrmSendMessage&) {
        type(QStringLiteral("Hallo"));
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbMessage")->click();
    expectNothingSentThenLock();
}

TEST_F(DialogWindows, KeysAppendTokensAndEnterInTheFieldSends) {
    start("2");
    select({0, 1});
    modals_.then<TfrmSendKeys>([](TfrmSendKeys& dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.edtKeys);
        type(QStringLiteral("a"));
        dialog.edtKeys->setCursorPosition(0);
        Key(Qt::Key_E, Qt::AltModifier);
        EXPECT_EQ(dialog.edtKeys->text(), QStringLiteral("a{enter}"));
        dialog.edtKeys->setFocus();
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbSendKeys")->click();
    EXPECT_EQ(nextToClient(),
              toClientLine({ip(0), ip(1)}, "action|sendkeys|keystosend|617B656E7465727D"));

    modals_.then<TfrmSendKeys>([](TfrmSendKeys&) {
        type(QStringLiteral("x"));
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbSendKeys")->click();
    expectNothingSentThenLock();
}

TEST_F(DialogWindows, AdministratorForcesARestart) {
    start("2");
    select({2});
    modals_.then<TfrmShutdown>([](TfrmShutdown& dialog) {
        EXPECT_TRUE(dialog.rbnShutdown->isChecked());
        EXPECT_TRUE(dialog.chkForce->isEnabled());
        Key(Qt::Key_N, Qt::AltModifier);
        Key(Qt::Key_E, Qt::AltModifier);
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbShutdown")->click();
    EXPECT_EQ(nextToClient(), toClientLine({ip(2)}, "action|shutdown|shutdown_mode|6"));

    modals_.then<TfrmShutdown>([](TfrmShutdown&) {
        Key(Qt::Key_A, Qt::AltModifier);
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbShutdown")->click();
    expectNothingSentThenLock();
}

TEST_F(DialogWindows, NormalUserGetsNoAdministratorControls) {
    start("1");
    select({0});
    modals_.then<TfrmShutdown>([](TfrmShutdown& dialog) {
        EXPECT_FALSE(dialog.chkForce->isEnabled());
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main_, "tlbShutdown")->click();
    EXPECT_EQ(nextToClient(), toClientLine({ip(0)}, "action|shutdown|shutdown_mode|1"));

    modals_.then<TfrmClientDetails>([this](TfrmClientDetails& dialog) {
        EXPECT_FALSE(dialog.cmdKill->isEnabled());
        EXPECT_EQ(nextToClient(), toClientLine({ip(0)}, "action|getprocesslist"));
        dialog.PageControl1->setCurrentIndex(1);
        dialog.lstProc->setFocus();
        Key(Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(nextToClient(), toClientLine({ip(0)}, "action|getprocesslist"));
        Key(Qt::Key_Escape);
    });
    // The window is not shown here: the list's double click, as the view reports it.
    auto* list = testsupport::namedChild<QTreeView>(*main_, "lvwClients");
    Q_EMIT list->doubleClicked(list->model()->index(0, 0));
}

TEST_F(DialogWindows, AnswerWindowRepliesToItsOwnComputer) {
    start("2");
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.2", "Hallo"));
    ASSERT_TRUE(proxy_.waitUntil([this] { return answerWindows().size() == 1; }));
    const QPointer<TfrmMessage> first = answerWindows().front();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Pallidor Antwort von PC02"));
    EXPECT_EQ(first->memMessage->toPlainText(),
              QStringLiteral("Der Schüler PC PC02 antwortete mit der folgenden "
                             "Nachricht:\n\nHallo"));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // An answer arriving while the reply is written opens its own window.
    modals_.then<TfrmSendMessage>([this](TfrmSendMessage& dialog) {
        ASSERT_TRUE(proxy_.sendStudentMessage("10.9.9.9", "Noch da?"));
        EXPECT_TRUE(proxy_.waitUntil([this] { return answerWindows().size() == 2; }));
        // The new window has come to the front; the reply is finished by mouse.
        dialog.memMessage->setPlainText(QStringLiteral("ok"));
        dialog.cmdSend->click();
    });
    first->cmdAnswer->click();
    EXPECT_EQ(nextToClient(),
              "action,toclient,clientcount,1,clientdst0,10.0.0.2,clientdata0,"
              "action|message|message|6F6B|allowanswer|false\r\n");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // The unlisted computer is named by its IP; cancelling its reply sends nothing.
    ASSERT_EQ(answerWindows().size(), 1U);
    const QPointer<TfrmMessage> second = answerWindows().front();
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Pallidor Antwort von 10.9.9.9"));
    modals_.then<TfrmSendMessage>([](TfrmSendMessage&) {
        type(QStringLiteral("egal"));
        Key(Qt::Key_B, Qt::AltModifier);
    });
    second->cmdAnswer->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    expectNothingSentThenLock();
}

// More answers than fit on a diagonal from the centre: none opens over another, none leaves
// the screen.
TEST_F(DialogWindows, AnswerWindowsOpenBesideEachOtherOnTheScreen) {
    start("2");
    constexpr int kAnswers = 12;
    for (int computer = 1; computer <= kAnswers; ++computer) {
        ASSERT_TRUE(proxy_.sendStudentMessage("10.1.0." + std::to_string(computer), "Fertig"));
        ASSERT_TRUE(proxy_.waitUntil([this, computer] {
            return answerWindows().size() == std::size_t(computer);
        })) << "answer window "
            << computer;
    }
    QSet<QPoint> corners;
    for (const TfrmMessage* answer : answerWindows()) {
        corners.insert(answer->pos());
        EXPECT_TRUE(answer->screen()->availableGeometry().contains(answer->frameGeometry()))
            << answer->windowTitle().toStdString();
    }
    EXPECT_EQ(corners.size(), kAnswers);
}

TEST_F(DialogWindows, DetailsShowTheRowAndTheProcessListThatArrives) {
    start("2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    const QRect row =
        testsupport::namedChild<QTreeView>(*main_, "lvwClients")
            ->visualRect(
                testsupport::namedChild<QTreeView>(*main_, "lvwClients")->model()->index(1, 0));
    std::string caption;
    modals_.then<TfrmClientDetails>([this](TfrmClientDetails& dialog) {
        EXPECT_EQ(nextToClient(), toClientLine({ip(1)}, "action|getprocesslist"));
        EXPECT_EQ(dialog.windowTitle(),
                  QStringLiteral("Details für PC02 - bitte warten, Listen werden geladen"));
        EXPECT_EQ(dialog.edtComputerName->text(), QStringLiteral("PC02"));
        EXPECT_EQ(dialog.edtIP->text(), QStringLiteral("10.0.0.2"));
        EXPECT_TRUE(dialog.cmdKill->isEnabled());

        ASSERT_TRUE(proxy_.sendProcessList({"explorer.exe", "Mein Programm, v2.exe"}));
        ASSERT_TRUE(proxy_.waitUntil([&dialog] { return dialog.lstProc->count() == 2; }));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Details für PC02"));

        dialog.PageControl1->setCurrentIndex(1);
        dialog.lstProc->setFocus();
        QString error;
        closeMessageBox(error, dialog);
        Key(Qt::Key_K, Qt::AltModifier);  // nothing selected yet
        EXPECT_TRUE(waitForMessageBoxClosed(error, dialog));
        EXPECT_EQ(error, QStringLiteral("Listenindex überschreitet das Maximum (-1)."));

        dialog.lstProc->setCurrentRow(1);
        Key(Qt::Key_K, Qt::AltModifier);
        EXPECT_EQ(nextToClient(),
                  "action,toclient,ClientDst0," + ip(1) +
                      ",ClientData0,\"action|killprocess|processfilename|Mein Programm, "
                      "v2.exe\",ClientCount,1\r\n");
        Key(Qt::Key_Escape);
    });
    // The press and release of a double-click, then the double-click that opens the dialog.
    QWidget* viewport = testsupport::namedChild<QTreeView>(*main_, "lvwClients")->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, row.center());
    // A list that arrives once the dialog has closed changes nothing.
    ASSERT_TRUE(proxy_.sendProcessList({"spaet.exe"}));
    expectNothingSentThenLock();
}

}  // namespace
}  // namespace pallidor
