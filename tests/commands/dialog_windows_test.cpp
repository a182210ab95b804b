// The command dialogs driven through the real main window, with the keyboard, against the
// simulated proxy: what reaches the proxy after each run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/uniMain.h"
#include "commands/uniClientDetails.h"
#include "commands/uniMessage.h"
#include "commands/uniRun.h"
#include "commands/uniSendKeys.h"
#include "commands/uniSendMessage.h"
#include "commands/uniShutdown.h"
#include "memory_settings.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/text_codec.h"
#include "platform/tftp_server.h"
#include "protocol/toclient.h"
#include "sim_proxy.h"

namespace pallidor {
namespace {

using testsupport::ModalMatch;
using testsupport::waitFor;

// This suite's loopback addresses; the first free one is taken, so that two builds of the
// suite can run at once.
constexpr int kFirstAddress = 70;
constexpr int kLastAddress = 79;

QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : QApplication::activeModalWidget();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(KeyTarget(), key, modifiers);
}

void Type(const QString& text) {
    QTest::keyClicks(KeyTarget(), text);
}

class DialogWindows : public testing::Test {
protected:
    // Closes the next message box with Return, keeping its text, and gives the activation back
    // to `owner` (the offscreen platform leaves no window active after a modal closes).
    void closeMessageBox(QString& text, QWidget& owner) {
        modals.then(ModalMatch::messageBox(), [&text, &owner](QWidget* box) {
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
    void Start(const std::string& authstatus) {
        proxy.state().defaultAuth.authstatus = authstatus;
        QString address;
        for (int host = kFirstAddress; host <= kLastAddress && address.isEmpty(); ++host) {
            const QString candidate = QStringLiteral("127.0.0.%1").arg(host);
            if (proxy.listen(QHostAddress(candidate))) {
                address = candidate;
            }
        }
        ASSERT_FALSE(address.isEmpty());
        settings.values["Proxy"] = toWire(address);
        main = std::make_unique<TfrmMain>(settings);
        frmMain = main.get();
        testsupport::namedChild<pallidor::TftpServer>(*main, "tftpscreenshot")
            ->setPort(0);  // the fixed port is for the program, not for a test
        main->FormCreate({});
        main->show();
        ASSERT_TRUE(proxy.waitUntil([this] { return main->roster().rowCount() == 4; }));
        proxy.skipReceivedLines();
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<TfrmMessage*>(window) != nullptr) {
                delete window;
            }
        }
        main.reset();
        frmMain = nullptr;
    }

    void Select(std::initializer_list<int> rows) {
        testsupport::namedChild<QTreeView>(*main, "lvwClients")->clearSelection();
        for (const int row : rows) {
            testsupport::namedChild<QTreeView>(*main, "lvwClients")
                ->selectionModel()
                ->select(
                    testsupport::namedChild<QTreeView>(*main, "lvwClients")->model()->index(row, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    std::string Ip(int row) const { return main->roster().row(row).ip; }
    // The next "toclient" line the proxy received, with CR LF as sent.
    std::string NextToClient() {
        const std::optional<QByteArray> line = proxy.waitForLine("action,toclient,");
        return line ? line->toStdString() + "\r\n" : std::string("<none>");
    }
    // Proves that nothing was sent before it: the next toclient line is a lock.
    void ExpectNothingSentThenLock() {
        Select({0});
        testsupport::namedChild<QToolButton>(*main, "tlbLock")->click();
        EXPECT_EQ(NextToClient(), toClientLine({Ip(0)}, "action|lock"));
    }
    std::vector<TfrmMessage*> AnswerWindows() const {
        std::vector<TfrmMessage*> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* answer = qobject_cast<TfrmMessage*>(window); answer && answer->isVisible()) {
                windows.push_back(answer);
            }
        }
        return windows;
    }

    simproxy::SimProxy proxy;
    testsupport::MemorySettings settings;
    std::unique_ptr<TfrmMain> main;
    testsupport::ModalScript modals;
};

TEST_F(DialogWindows, RunTypedAndConfirmedWithEnter) {
    Start("2");
    Select({0, 2});
    modals.then<TfrmRun>([](TfrmRun& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Programm starten"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.txtProgram);
        Type(QStringLiteral("notepad.exe"));
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbRun")->click();
    EXPECT_EQ(NextToClient(),
              toClientLine({Ip(0), Ip(2)}, "action|run|program|6E6F74657061642E657865"));
}

TEST_F(DialogWindows, RunRefusesAnEmptyFieldAndBrowses) {
    Start("2");
    Select({1});
    QString refusal;
    modals.then<TfrmRun>([this, &refusal](TfrmRun& dialog) {
        dialog.dlgOpen = [](QWidget*) { return QStringLiteral("/opt/tools/a b.exe"); };
        closeMessageBox(refusal, dialog);
        Key(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(waitForMessageBoxClosed(refusal, dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.txtProgram);
        Type(QStringLiteral("typed"));
        Key(Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(dialog.txtProgram->text(), QStringLiteral("/opt/tools/a b.exe"));
        dialog.dlgOpen = [](QWidget*) { return QString(); };  // cancelled: the field stays
        dialog.cmdDurchsuchen->click();
        dialog.cmdOK->click();
    });
    testsupport::namedChild<QToolButton>(*main, "tlbRun")->click();
    EXPECT_EQ(refusal, QStringLiteral("Bitte geben Sie ein auszuf\u00FChrendes Programm an!"));
    EXPECT_EQ(NextToClient(),
              toClientLine({Ip(1)}, "action|run|program|2F6F70742F746F6F6C732F6120622E657865"));
}

TEST_F(DialogWindows, RunCancelledWithEscSendsNothingButTheCloseBoxSends) {
    Start("2");
    modals.then<TfrmRun>([](TfrmRun&) {
        Type(QStringLiteral("x.exe"));
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbRun")->click();
    ExpectNothingSentThenLock();

    modals.then<TfrmRun>([](TfrmRun& dialog) {
        Type(QStringLiteral("x"));
        dialog.close();
    });
    testsupport::namedChild<QToolButton>(*main, "tlbRun")->click();
    EXPECT_EQ(NextToClient(), toClientLine({Ip(0)}, "action|run|program|78"));
}

TEST_F(DialogWindows, MessageMemoTakesEnterAndMnemonicsSend) {
    Start("2");
    Select({3});
    QString refusal;
    modals.then<TfrmSendMessage>([this, &refusal](TfrmSendMessage& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nachricht senden"));
        closeMessageBox(refusal, dialog);
        Key(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(waitForMessageBoxClosed(refusal, dialog));
        Type(QStringLiteral("a"));
        Key(Qt::Key_Return);
        Type(QStringLiteral("b"));
        EXPECT_TRUE(dialog.isVisible());
        Key(Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(dialog.chkAnswer->isChecked());
        Key(Qt::Key_S, Qt::AltModifier);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbMessage")->click();
    EXPECT_EQ(refusal, QStringLiteral("Bitte geben Sie eine Nachricht ein!"));
    EXPECT_EQ(NextToClient(),
              toClientLine({Ip(3)}, "action|message|message|610D0A62|allowanswer|true"));

    modals.then<TfrmSendMessage>([](TfrmSendMessage&) {
        Type(QStringLiteral("Hallo"));
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbMessage")->click();
    ExpectNothingSentThenLock();
}

TEST_F(DialogWindows, KeysAppendTokensAndEnterInTheFieldSends) {
    Start("2");
    Select({0, 1});
    modals.then<TfrmSendKeys>([](TfrmSendKeys& dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.edtKeys);
        Type(QStringLiteral("a"));
        dialog.edtKeys->setCursorPosition(0);
        Key(Qt::Key_E, Qt::AltModifier);
        EXPECT_EQ(dialog.edtKeys->text(), QStringLiteral("a{enter}"));
        dialog.edtKeys->setFocus();
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbSendKeys")->click();
    EXPECT_EQ(NextToClient(),
              toClientLine({Ip(0), Ip(1)}, "action|sendkeys|keystosend|617B656E7465727D"));

    modals.then<TfrmSendKeys>([](TfrmSendKeys&) {
        Type(QStringLiteral("x"));
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbSendKeys")->click();
    ExpectNothingSentThenLock();
}

TEST_F(DialogWindows, AdministratorForcesARestart) {
    Start("2");
    Select({2});
    modals.then<TfrmShutdown>([](TfrmShutdown& dialog) {
        EXPECT_TRUE(dialog.rbnShutdown->isChecked());
        EXPECT_TRUE(dialog.chkForce->isEnabled());
        Key(Qt::Key_N, Qt::AltModifier);
        Key(Qt::Key_E, Qt::AltModifier);
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbShutdown")->click();
    EXPECT_EQ(NextToClient(), toClientLine({Ip(2)}, "action|shutdown|shutdown_mode|6"));

    modals.then<TfrmShutdown>([](TfrmShutdown&) {
        Key(Qt::Key_A, Qt::AltModifier);
        Key(Qt::Key_Escape);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbShutdown")->click();
    ExpectNothingSentThenLock();
}

TEST_F(DialogWindows, NormalUserGetsNoAdministratorControls) {
    Start("1");
    Select({0});
    modals.then<TfrmShutdown>([](TfrmShutdown& dialog) {
        EXPECT_FALSE(dialog.chkForce->isEnabled());
        Key(Qt::Key_Return);
    });
    testsupport::namedChild<QToolButton>(*main, "tlbShutdown")->click();
    EXPECT_EQ(NextToClient(), toClientLine({Ip(0)}, "action|shutdown|shutdown_mode|1"));

    modals.then<TfrmClientDetails>([this](TfrmClientDetails& dialog) {
        EXPECT_FALSE(dialog.cmdKill->isEnabled());
        EXPECT_EQ(NextToClient(), toClientLine({Ip(0)}, "action|getprocesslist"));
        dialog.PageControl1->setCurrentIndex(1);
        dialog.lstProc->setFocus();
        Key(Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(NextToClient(), toClientLine({Ip(0)}, "action|getprocesslist"));
        Key(Qt::Key_Escape);
    });
    // The window is not shown here: the list's double click, as the view reports it.
    auto* list = testsupport::namedChild<QTreeView>(*main, "lvwClients");
    Q_EMIT list->doubleClicked(list->model()->index(0, 0));
}

TEST_F(DialogWindows, AnswerWindowRepliesToItsOwnComputer) {
    Start("2");
    ASSERT_TRUE(proxy.sendStudentMessage("10.0.0.2", "Hallo"));
    ASSERT_TRUE(proxy.waitUntil([this] { return AnswerWindows().size() == 1; }));
    const QPointer<TfrmMessage> first = AnswerWindows().front();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Pallidor Antwort von PC02"));
    EXPECT_EQ(first->memMessage->toPlainText(),
              QStringLiteral("Der Sch\u00FCler PC PC02 antwortete mit der folgenden "
                             "Nachricht:\n\nHallo"));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // An answer arriving while the reply is written opens its own window.
    modals.then<TfrmSendMessage>([this](TfrmSendMessage& dialog) {
        ASSERT_TRUE(proxy.sendStudentMessage("10.9.9.9", "Noch da?"));
        EXPECT_TRUE(proxy.waitUntil([this] { return AnswerWindows().size() == 2; }));
        // The new window has come to the front; the reply is finished by mouse.
        dialog.memMessage->setPlainText(QStringLiteral("ok"));
        dialog.cmdSend->click();
    });
    first->cmdAnswer->click();
    EXPECT_EQ(NextToClient(),
              "action,toclient,clientcount,1,clientdst0,10.0.0.2,clientdata0,"
              "action|message|message|6F6B|allowanswer|false\r\n");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // The unlisted computer is named by its IP; cancelling its reply sends nothing.
    ASSERT_EQ(AnswerWindows().size(), 1U);
    const QPointer<TfrmMessage> second = AnswerWindows().front();
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Pallidor Antwort von 10.9.9.9"));
    modals.then<TfrmSendMessage>([](TfrmSendMessage&) {
        Type(QStringLiteral("egal"));
        Key(Qt::Key_B, Qt::AltModifier);
    });
    second->cmdAnswer->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    ExpectNothingSentThenLock();
}

TEST_F(DialogWindows, DetailsShowTheRowAndTheProcessListThatArrives) {
    Start("2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QRect row =
        testsupport::namedChild<QTreeView>(*main, "lvwClients")
            ->visualRect(
                testsupport::namedChild<QTreeView>(*main, "lvwClients")->model()->index(1, 0));
    std::string caption;
    modals.then<TfrmClientDetails>([this](TfrmClientDetails& dialog) {
        EXPECT_EQ(NextToClient(), toClientLine({Ip(1)}, "action|getprocesslist"));
        EXPECT_EQ(dialog.windowTitle(),
                  QStringLiteral("Details f\u00FCr PC02 - bitte warten, Listen werden geladen"));
        EXPECT_EQ(dialog.edtComputerName->text(), QStringLiteral("PC02"));
        EXPECT_EQ(dialog.edtIP->text(), QStringLiteral("10.0.0.2"));
        EXPECT_TRUE(dialog.cmdKill->isEnabled());

        ASSERT_TRUE(proxy.sendProcessList({"explorer.exe", "Mein Programm, v2.exe"}));
        ASSERT_TRUE(proxy.waitUntil([&dialog] { return dialog.lstProc->count() == 2; }));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Details f\u00FCr PC02"));

        dialog.PageControl1->setCurrentIndex(1);
        dialog.lstProc->setFocus();
        QString error;
        closeMessageBox(error, dialog);
        Key(Qt::Key_K, Qt::AltModifier);  // nothing selected yet
        EXPECT_TRUE(waitForMessageBoxClosed(error, dialog));
        EXPECT_EQ(error, QStringLiteral("Listenindex \u00FCberschreitet das Maximum (-1)."));

        dialog.lstProc->setCurrentRow(1);
        Key(Qt::Key_K, Qt::AltModifier);
        EXPECT_EQ(NextToClient(),
                  "action,toclient,ClientDst0," + Ip(1) +
                      ",ClientData0,\"action|killprocess|processfilename|Mein Programm, "
                      "v2.exe\",ClientCount,1\r\n");
        Key(Qt::Key_Escape);
    });
    // The press and release of a double-click, then the double-click that opens the dialog.
    QWidget* viewport = testsupport::namedChild<QTreeView>(*main, "lvwClients")->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, row.center());
    // A list that arrives once the dialog has closed changes nothing.
    ASSERT_TRUE(proxy.sendProcessList({"spaet.exe"}));
    ExpectNothingSentThenLock();
}

}  // namespace
}  // namespace pallidor
