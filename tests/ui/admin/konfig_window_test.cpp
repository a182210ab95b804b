// The configuration dialog in the real main window under the offscreen platform: the first
// start without a proxy address, and the menu opening against the simulated proxy, with the
// settings in a real INI file; its lists and buttons worked by mouse and by keyboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "fake_proxy_connection.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/system/registry_settings.h"
#include "platform/widgets/input_box.h"
#include "protocol/hex_text.h"
#include "protocol/query_line.h"
#include "sent_lines.h"
#include "sim_proxy.h"
#include "ui/admin/uniKonfig.h"
#include "ui/main/console_start.h"

namespace {

using pallidor::KonfigInvisiblePage;
using pallidor::KonfigRoomsPage;
using pallidor::KonfigUsersPage;
using pallidor::TfrmKonfig;
using testsupport::ModalMatch;
using testsupport::ModalScript;
using testsupport::waitFor;

// The simulated proxy listens on this loopback address, and the console is pointed at it through
// the stored Proxy value.
const char* const kAddress = "127.0.0.80";

// The zero timer runs the click after the step returns, inside the dialog's loop. A click that
// opens another modal window would otherwise block within the step itself.
void clickLater(QAbstractButton* button) {
    QTimer::singleShot(0, button, &QAbstractButton::click);
}

// Holds one flag per tab of PageControl1, in tab order. At first start only index 3, the local
// settings, is visible.
std::vector<bool> visibleTabs(const TfrmKonfig& dialog) {
    std::vector<bool> visible;
    for (int tab = 0; tab < dialog.PageControl1->count(); ++tab) {
        visible.push_back(dialog.PageControl1->isTabVisible(tab));
    }
    return visible;
}

// Returns the row texts in display order. Comparing the whole list catches extra, missing and
// misplaced rows alike.
QStringList rows(const QListWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->count(); ++row) {
        rows << list->item(row)->text();
    }
    return rows;
}

// How a person works the dialog: with the mouse, or with the keyboard alone, each key sent to
// whatever has the focus right after the one before.
enum class Hand { Mouse, Keyboard };

std::string handName(Hand hand) {
    return hand == Hand::Mouse ? "Mouse" : "Keyboard";
}
// gtest uses this to print the parameter in failure messages instead of its raw bytes.
void PrintTo(Hand hand, std::ostream* os) {
    *os << handName(hand);
}

// Each key goes to whatever has focus at that moment, so a Tab changes the target of the key after
// it. The fatal assertion ends only this helper.
void type(const std::vector<QKeyCombination>& keys) {
    for (const QKeyCombination key : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the focus for the keys";
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    }
}

void click(QWidget* widget, QPoint at = {}) {
    // A null point stands for the centre, so a click at the widget's exact origin cannot be
    // requested.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// A click on the row, or Home and Space in the list.
void selectFirstRow(QListWidget* list, Hand hand) {
    if (hand == Hand::Mouse) {
        // Item rectangles are in viewport coordinates, so the click goes to the viewport, not the
        // list.
        click(list->viewport(), list->visualItemRect(list->item(0)).center());
    } else {
        list->setFocus(Qt::TabFocusReason);
        type({Qt::Key_Home, Qt::Key_Space});
    }
    // The assertion requires exactly the first row to be selected, not just the current one.
    ASSERT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)})
        << list->objectName().toStdString() << ": the first row is not selected";
}

void pressOk(TfrmKonfig& dialog, Hand hand) {
    // With the keyboard, Return goes to the focused widget, and the dialog must then end as OK
    // does.
    hand == Hand::Mouse ? click(dialog.cmdOK) : type({Qt::Key_Return});
}

class KonfigWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("v2.ini"));
        // The file itself is not created here. Tests that need it empty or prefilled write it, or
        // call store().
        qputenv("PALLIDOR_SETTINGS", file_.toLocal8Bit());
    }
    void TearDown() override {
        // window_ points into run_, so it is cleared first. The console is torn down while its
        // settings and the temporary directory still exist, and before the variable is unset.
        window_ = nullptr;
        run_.reset();
        qunsetenv("PALLIDOR_SETTINGS");
    }

    void store(const QString& name, const QString& value) {
        // Each call uses a temporary QSettings object, which writes the value when destroyed at
        // the end of the line, before the console reads the file.
        QSettings(file_, QSettings::IniFormat).setValue(name, value);
    }
    const std::string& proxyHost() const {
        // An empty host means the console never took a proxy address.
        return testsupport::namedChild<pallidor::ProxySession>(run_->console(), "ProxySession")
            ->ProxyHost();
    }

    QVariant stored(const QString& name) const {
        // An invalid QVariant means the key is absent from the file.
        return QSettings(file_, QSettings::IniFormat).value(name);
    }

    void start() {
        settings_ = std::make_unique<pallidor::RegistrySettings>();
        // window_ borrows from run_. It stays valid until TearDown resets run_.
        run_ = pallidor::startConsole(*settings_, {}, pallidor::kFreePort);
        window_ = &run_->window();
        window_->show();
    }

    // Starts against `proxy` and waits until the configuration can be opened.
    void startSignedIn(simproxy::SimProxy& proxy) {
        // The address is stored first, so the start connects at once instead of taking the
        // first-start route.
        store(QStringLiteral("Proxy"), QString::fromLatin1(kAddress));
        start();
        ASSERT_TRUE(proxy.waitForLine("action,refresh"));
        // The configuration entry sits in this menu, so the test waits until it is enabled before
        // triggering it.
        ASSERT_TRUE(waitFor(QStringLiteral("the menu \"Erweitert\" to be enabled"), [&] {
            return testsupport::namedChild<QMenu>(*window_, "mnuErweitert")
                ->menuAction()
                ->isEnabled();
        }));
    }
    void openKonfig() {
        // The dialog runs modally, so this returns only after the script's steps have closed it.
        testsupport::namedChild<QAction>(*window_, "mnuErweitertKonfig")->trigger();
    }

    QTemporaryDir dir_;
    QString file_;
    std::unique_ptr<pallidor::RegistrySettings> settings_;  // made once PALLIDOR_SETTINGS is set
    std::unique_ptr<pallidor::ConsoleRun> run_;
    pallidor::TfrmMain* window_ = nullptr;
};

TEST_F(KonfigWindow, FirstStartCancelledLeavesTheConsoleUnconnected) {
    // The file exists but is empty. With no Proxy value, the start asks for one and opens the
    // dialog showing only the local tab.
    QFile(file_).open(QIODevice::WriteOnly);  // an empty settings file
    QString first, error;
    std::vector<bool> tabs;
    // This starts true, so a step that never runs cannot pass the EXPECT_FALSE below.
    bool noteShown = true;
    QString tab;
    ModalScript script;
    script.acceptMessage(&first)
        .then<TfrmKonfig>([&](TfrmKonfig& dialog) {
            tabs = visibleTabs(dialog);
            noteShown = !dialog.lblProxyDesc->isHidden();
            tab = dialog.PageControl1->tabText(dialog.PageControl1->currentIndex());
            // During the first start the dialog is a child of the global frmMain.
            EXPECT_EQ(pallidor::frmMain->findChild<pallidor::TfrmKonfig*>(), &dialog);
            // Button1 leaves without an address. The next queued answer then takes the connection
            // error that follows.
            clickLater(dialog.Button1);
        })
        .acceptMessage(&error);
    start();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(first, QStringLiteral("Bitte stellen Sie den Proxy ein!"));
    EXPECT_EQ(tabs, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(tab, QStringLiteral("&Lokale Einstellungen"));
    EXPECT_FALSE(noteShown);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Während der Verbindung zum Pallidor Proxy")))
        << error.toStdString();
    EXPECT_EQ(testsupport::namedChild<QLabel>(*window_, "status2")->text(),
              QStringLiteral("Nicht verbunden"));
    // Nothing remains after the cancel: no dialog, no host, no stored Proxy.
    EXPECT_EQ(window_->findChild<pallidor::TfrmKonfig*>(), nullptr);
    EXPECT_TRUE(proxyHost().empty());
    EXPECT_FALSE(stored(QStringLiteral("Proxy")).isValid());
}

TEST_F(KonfigWindow, FirstStartOkStoresTheAddressAndConnectsToIt) {
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    QString first, refused;
    TfrmKonfig* dialog = nullptr;
    ModalScript script;
    script.acceptMessage(&first)
        .then<TfrmKonfig>([&](TfrmKonfig& shown) {
            dialog = &shown;
            EXPECT_TRUE(shown.tbsLocal->rbnscreen800->isChecked());
            EXPECT_TRUE(shown.tbsLocal->chkscreensize->isChecked());
            clickLater(shown.cmdOK);  // still without an address
        })
        .acceptMessage(&refused)
        .then<TfrmKonfig>([&](TfrmKonfig& shown) {
            // After the refusal the dialog comes back. This time it gets an address and
            // non-default screenshot choices, which must reach the file.
            shown.tbsLocal->edtProxy->setText(QString::fromLatin1(kAddress));
            shown.tbsLocal->rbnscreen640->setChecked(true);
            shown.tbsLocal->chkscreensize->setChecked(false);
            clickLater(shown.cmdOK);
        });
    start();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(refused,
              QString::fromUtf8("Sie müssen einen Proxy eintragen, bevor sie fortfahren können!"));
    EXPECT_EQ(proxyHost(), kAddress);
    EXPECT_EQ(stored(QStringLiteral("Proxy")).toString(), QString::fromLatin1(kAddress));
    // The 640 radio button and the cleared check box are stored as "640" and "no".
    EXPECT_EQ(stored(QStringLiteral("screenshotsize")).toString(), QStringLiteral("640"));
    EXPECT_EQ(stored(QStringLiteral("screenshotresize")).toString(), QStringLiteral("no"));
    // No room list ever reached the first-start dialog, so no local room is written.
    EXPECT_FALSE(stored(QStringLiteral("selectedroom")).isValid());
    EXPECT_TRUE(proxy.waitForLine("action,request_auth"));
    // The first-start dialog received nothing: its requests went nowhere.
    EXPECT_EQ(proxy.lines().front().left(19), QByteArray("action,request_auth"));
}

TEST_F(KonfigWindow, MenuOpeningEditsARoomAnAccountAndTheLocalRoom) {
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    store(QStringLiteral("selectedroom"), QStringLiteral("Raum 2"));
    startSignedIn(proxy);
    // Only lines sent from here on are compared with the expected list at the end.
    const qsizetype before = proxy.lines().size();

    // Each step names its widget: the input boxes are told apart from the dialog beneath them.
    ModalScript script;
    script
        .then<TfrmKonfig>([&](TfrmKonfig& shown) {
            TfrmKonfig* dialog = &shown;
            EXPECT_EQ(window_->findChild<pallidor::TfrmKonfig*>(), dialog);
            // When signed in, all four tabs show, and the user tab opens first.
            EXPECT_EQ(visibleTabs(*dialog), (std::vector<bool>{true, true, true, true}));
            EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->tbsUser);
            EXPECT_FALSE(dialog->lblProxyDesc->isHidden());
            EXPECT_EQ(dialog->tbsLocal->edtProxy->text(), QString::fromLatin1(kAddress));
            // The lists fill as the proxy answers, so the step waits for both.
            ASSERT_TRUE(waitFor(QStringLiteral("the account admin and the local room"), [&] {
                return rows(dialog->tbsUser->lstUsers) == QStringList{QStringLiteral("admin")} &&
                       dialog->tbsRoom->cmbLocalRoom->currentText() == QStringLiteral("Raum 2");
            }));
            EXPECT_EQ(rows(dialog->tbsRoom->lstRooms),
                      (QStringList{QStringLiteral("Raum 1"), QStringLiteral("Raum 2")}));
            // An empty entry comes before the rooms in the local-room list, so room N has index N.
            EXPECT_EQ(dialog->tbsRoom->cmbLocalRoom->itemText(0), QString());

            // A room: choose it, add a computer whose name holds a blank.
            proxy.classroom().rooms[0].computers = {"PC01", "PC02"};
            dialog->tbsRoom->lstRooms->setCurrentRow(0);
            ASSERT_TRUE(waitFor(QStringLiteral("the two computers of Raum 1"),
                                [&] { return dialog->tbsRoom->lstRoomPCs->count() == 2; }));
            EXPECT_TRUE(dialog->tbsRoom->edtSelRoom->isReadOnly());
            // Button3 opens an input box that the first answerInput fills with "PC 09". The zero
            // timer keeps that modal box from blocking the step.
            clickLater(dialog->tbsRoom->Button3);
            ASSERT_TRUE(waitFor(QStringLiteral("the third computer of Raum 1 at the proxy"), [&] {
                const simproxy::SimRoom* room = proxy.classroom().findRoom("Raum 1");
                return room && room->computers.size() == 3;
            }));
            // The computer name keeps its blank at the proxy.
            EXPECT_EQ(proxy.classroom().findRoom("Raum 1")->computers.back(), "PC 09");

            // An account whose name and password hold separators.
            dialog->tbsUser->cmdNewUser->click();
            // The expected updateuser line shows these values, which contain commas and blanks,
            // sent in double quotes.
            dialog->tbsUser->edtUsername->setText(QStringLiteral("frau meier, b"));
            dialog->tbsUser->edtPassword1->setText(QStringLiteral("ge heim,1"));
            dialog->tbsUser->edtPassword2->setText(QStringLiteral("ge heim,1"));
            dialog->tbsUser->cmbPermission->setCurrentIndex(2);
            dialog->tbsUser->cmdAdd->click();
            ASSERT_TRUE(waitFor(QStringLiteral("the second account in the list"),
                                [&] { return dialog->tbsUser->lstUsers->count() == 2; }));
            EXPECT_EQ(rows(dialog->tbsUser->lstUsers),
                      (QStringList{QStringLiteral("admin"), QStringLiteral("frau meier, b")}));
            const simproxy::SimAccount* account = proxy.classroom().findAccount("frau meier, b");
            ASSERT_NE(account, nullptr);
            EXPECT_EQ(account->password, "ge heim,1");
            EXPECT_EQ(account->permission, 2);

            // An invisible user, and this console's room.
            clickLater(dialog->tbsPriv->cmdUserAdd);
            ASSERT_TRUE(waitFor(QStringLiteral("the invisible user in the list"),
                                [&] { return dialog->tbsPriv->lstInvUser->count() == 1; }));
            // Index 1 is Raum 1, the first room after the empty entry. The file must hold it after
            // OK.
            dialog->tbsRoom->cmbLocalRoom->setCurrentIndex(1);
            // OK ends the dialog and opens nothing further, so a direct click is enough here.
            dialog->cmdOK->click();
        })
        .answerInput(QStringLiteral("PC 09"), QString::fromUtf8("PC hinzufügen"))
        .answerInput(QStringLiteral("abc"), QString::fromUtf8("Benutzer hinzufügen"));
    openKonfig();

    EXPECT_TRUE(script.done());
    EXPECT_EQ(window_->findChild<pallidor::TfrmKonfig*>(), nullptr);
    EXPECT_EQ(stored(QStringLiteral("selectedroom")).toString(), QStringLiteral("Raum 1"));
    // The defaults the dialog showed, 800 and checked, are written as "800" and "yes".
    EXPECT_EQ(stored(QStringLiteral("screenshotsize")).toString(), QStringLiteral("800"));
    EXPECT_EQ(stored(QStringLiteral("screenshotresize")).toString(), QStringLiteral("yes"));
    // The invisible lists are sent on OK and arrive later, so the test waits at the proxy.
    ASSERT_TRUE(proxy.waitUntil([&] { return !proxy.classroom().invisibleUsers.empty(); }));
    EXPECT_EQ(proxy.classroom().invisibleUsers, std::vector<std::string>{"abc"});

    // Names of rooms, computers and invisible users travel as hex text. Account names and
    // passwords travel as quoted text.
    const std::vector<std::string> expected = {
        "action,configure,caction,getsettings",
        "action,getsubclasslist",
        "action,configure,caction,getusers",
        "action,getsubclass,subclass,5261756D2031",
        "action,configure,caction,setsubclasslist,subclass,5261756D2031,subclass0,50433031,"
        "subclass1,50433032,subclass2,5043203039,subclasscount,3",
        "action,getsubclasslist",
        "action,configure,caction,updateuser,username,\"frau meier, b\",password,"
        "\"ge heim,1\",permission,2",
        "action,configure,caction,getusers",
        "action,configure,caction,updateinvisible,privuser0,616263,invusercount,1,"
        "invhostcount,0"};
    // Every line the dialog sent but the detail requests, which follow the list's selection.
    std::vector<std::string> sent;
    for (const QByteArray& line : proxy.lines().mid(before)) {
        // Each change of selection in the account list sends a userdetail request, and their
        // number depends on how the list was filled, so they are left out of the comparison.
        if (!line.startsWith("action,configure,caction,userdetail")) {
            sent.push_back(line.toStdString());
        }
    }
    EXPECT_EQ(sent, expected);
}

// A room whose name holds a line break can be chosen, but the settings file cannot hold it:
// OK then stores nothing at all, names that value and leaves the dialog open.
TEST_F(KonfigWindow, OkWithARoomTheFileCannotHoldStoresNothing) {
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    // The proxy's answer can carry a line break that no INI line can hold.
    proxy.classroom().rooms.push_back({"Raum\n3", {}});
    store(QStringLiteral("selectedroom"), QStringLiteral("Raum 2"));
    store(QStringLiteral("screenshotsize"), QStringLiteral("1024"));
    startSignedIn(proxy);
    QFile file(file_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is kept byte for byte. Any partial write, even of the proxy address or
    // screenshot size, would change it.
    const QByteArray before = file.readAll();
    file.close();

    QString error;
    bool stillOpen = false;
    ModalScript script;
    script
        .then<TfrmKonfig>([&](TfrmKonfig& dialog) {
            QComboBox* rooms = dialog.tbsRoom->cmbLocalRoom;
            // The list holds four entries: the empty entry plus Raum 1, Raum 2 and the new room.
            ASSERT_TRUE(waitFor(QStringLiteral("the three rooms in the local-room list"),
                                [&] { return rooms->count() == 4; }));
            const int broken = rooms->findText(QStringLiteral("Raum\n3"));
            ASSERT_GE(broken, 0) << "the room with the line break is not listed";
            rooms->setCurrentIndex(broken);
            // Other values change too, so an unchanged file shows that none of them was written.
            dialog.tbsLocal->edtProxy->setText(QStringLiteral("anderer.proxy"));
            dialog.tbsLocal->rbnscreen640->setChecked(true);
            dialog.tbsLocal->chkscreensize->setChecked(false);
            clickLater(dialog.cmdOK);
        })
        .acceptMessage(&error)
        .then<TfrmKonfig>([&](TfrmKonfig& dialog) {
            stillOpen = true;
            // This step runs only if the dialog reappears after the message, which proves the
            // refused OK left it open.
            dialog.reject();
        });
    openKonfig();

    EXPECT_TRUE(script.done());
    EXPECT_EQ(error, QString::fromUtf8("Fehler beim Setzen der Daten für 'selectedroom'."));
    EXPECT_TRUE(stillOpen) << "the refused OK closed the dialog";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The session keeps its old proxy address, not "anderer.proxy".
    EXPECT_EQ(proxyHost(), kAddress);
    for (const QByteArray& line : proxy.lines()) {
        EXPECT_FALSE(line.startsWith("action,configure,caction,updateinvisible")) << line.data();
    }
}

// A settings file past 1 MiB is not read: the start shows why and goes on without a proxy.
TEST_F(KonfigWindow, AStartWithASettingsFilePastOneMebibyteSaysWhy) {
    QFile file(file_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text =
        "[General]\nProxy=" + QByteArray(kAddress) + "\n#" + QByteArray(10'000'000, 'x') + "\n";
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    QString error;
    ModalScript script;
    script.acceptMessage(&error);
    start();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(error, QString::fromUtf8("Fehler beim Lesen der Daten für 'Proxy': ") + file_ +
                         QString::fromUtf8(" ist größer als 1 MiB."));
    EXPECT_TRUE(proxyHost().empty());
    // The oversized file is left as it was and not rewritten.
    EXPECT_EQ(QFileInfo(file_).size(), text.size());
}

// After "&Neuen Benutzer anlegen" or "&Neuer Raum" the list keeps its selection; clicking that
// row again chooses it again, as a click on any row does, and each click asks once.
TEST_F(KonfigWindow, ClickOnTheRowSelectedAlreadyChoosesItAgain) {
    pallidor::RegistrySettings settings;
    testsupport::SentLines sink;
    testsupport::FakeProxyConnection connection;
    // The dialog is built alone. Requests go to the SentLines sink and no proxy answers, so
    // answers are fed in by hand below.
    TfrmKonfig dialog(sink, settings, connection);
    // FormCreate is called explicitly here, before the dialog is shown.
    dialog.FormCreate();
    dialog.show();
    // These calls feed the rules directly, as if the proxy had answered: two accounts, and two
    // rooms given in hex.
    dialog.rules().users.sendUsers(pallidor::SplitQueryLine(
        "action,configure,caction,sendusers,usercount,2,user0,bert,user1,anna"));
    dialog.rules().rooms.sendSubclassList(pallidor::SplitQueryLine(
        "action,sendsubclasslist,subclasscount,2,subclass0,5261756D2031,subclass1,5261756D2032"));
    const auto click = [&](QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton) {
        // The sink is cleared before each click, so the result holds only what that one click
        // sent.
        sink.lines.clear();
        QTest::mouseClick(list->viewport(), button, {},
                          list->visualItemRect(list->item(row)).center());
        return sink.lines;
    };
    // Lines in the sink end with CRLF, unlike the lines the simulated proxy records.
    const std::vector<std::string> bert = {"action,configure,caction,userdetail,username,bert\r\n"};
    const std::vector<std::string> raum2 = {"action,getsubclass,subclass,5261756D2032\r\n"};

    dialog.PageControl1->setCurrentWidget(dialog.tbsUser);
    EXPECT_EQ(click(dialog.tbsUser->lstUsers, 1), bert);
    dialog.tbsUser->cmdNewUser->click();
    EXPECT_TRUE(dialog.tbsUser->edtUsername->text().isEmpty());
    // A right click on the selected row asks nothing and leaves the cleared form empty.
    EXPECT_EQ(click(dialog.tbsUser->lstUsers, 1, Qt::RightButton), std::vector<std::string>{});
    EXPECT_TRUE(dialog.tbsUser->edtUsername->text().isEmpty());
    // A left click on the row that is still selected asks again and fills the form.
    EXPECT_EQ(click(dialog.tbsUser->lstUsers, 1), bert);
    EXPECT_EQ(dialog.tbsUser->edtUsername->text(), QStringLiteral("bert"));
    EXPECT_TRUE(dialog.tbsUser->edtUsername->isReadOnly());
    EXPECT_TRUE(dialog.tbsUser->cmdDeleteUser->isEnabled());

    dialog.PageControl1->setCurrentWidget(dialog.tbsRoom);
    EXPECT_EQ(click(dialog.tbsRoom->lstRooms, 1), raum2);
    // Button2 is "&Neuer Raum". It clears the room name while the list keeps its selection.
    dialog.tbsRoom->Button2->click();
    EXPECT_TRUE(dialog.tbsRoom->edtSelRoom->text().isEmpty());
    EXPECT_EQ(click(dialog.tbsRoom->lstRooms, 1), raum2);
    EXPECT_EQ(dialog.tbsRoom->edtSelRoom->text(), QStringLiteral("Raum 2"));
    EXPECT_TRUE(dialog.tbsRoom->edtSelRoom->isReadOnly());
}

TEST_F(KonfigWindow, InputBoxLimitsItsLineAndNamesItsButtons) {
    QString ok, cancel;
    int maxLength = 0;
    ModalScript script;
    // The step is chosen by the input box's title "C", not by widget type.
    script.then(ModalMatch::inputBox(QStringLiteral("C")), [&](QWidget*) {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ok = box->okButtonText();
        cancel = box->cancelButtonText();
        maxLength = box->findChild<QLineEdit*>()->maxLength();
        // The rejection is queued so it happens inside the box's own loop. A cancelled box yields
        // nullopt.
        QTimer::singleShot(0, box, &QInputDialog::reject);
    });
    EXPECT_EQ(pallidor::showInputBox(QStringLiteral("C"), QStringLiteral("P")), std::nullopt);
    EXPECT_EQ(ok, QStringLiteral("OK"));
    EXPECT_EQ(cancel, QStringLiteral("Abbrechen"));
    // The line edit accepts at most 255 characters.
    EXPECT_EQ(maxLength, 255);
}

// Each test below runs once with the mouse and once with the keyboard alone.
class KonfigByHand : public KonfigWindow, public testing::WithParamInterface<Hand> {};

// Every list with a delete button: after the first press nothing is selected or current, so a
// second press removes nothing more.
TEST_P(KonfigByHand, ASecondDeleteRemovesNothingMore) {
    const Hand hand = GetParam();
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    proxy.classroom().invisibleUsers = {"lehrer1", "lehrer2"};
    proxy.classroom().invisibleHosts = {"PC-A", "PC-B"};
    startSignedIn(proxy);
    const auto nothingChosen = [](const QListWidget* list) {
        EXPECT_TRUE(list->selectedItems().isEmpty()) << list->objectName().toStdString();
        EXPECT_EQ(list->currentItem(), nullptr) << list->objectName().toStdString();
    };

    ModalScript script;
    script.then<TfrmKonfig>([&](TfrmKonfig& dialog) {
        KonfigRoomsPage& rooms = *dialog.tbsRoom;
        KonfigInvisiblePage& invisible = *dialog.tbsPriv;
        ASSERT_TRUE(waitFor(QStringLiteral("the invisible lists and the rooms"), [&] {
            return invisible.lstInvPC->count() == 2 && invisible.lstInvUser->count() == 2 &&
                   rooms.lstRooms->count() == 2;
        }));

        // "PC &entfernen", twice, after the first computer of Raum 1 was selected.
        QTabBar* tabs = dialog.PageControl1->tabBar();
        // Tab 2 holds the rooms. With the keyboard, Alt+R reaches it.
        hand == Hand::Mouse ? click(tabs, tabs->tabRect(2).center())
                            : type({Qt::AltModifier | Qt::Key_R});
        ASSERT_EQ(dialog.PageControl1->currentWidget(), &rooms);
        selectFirstRow(rooms.lstRooms, hand);
        ASSERT_TRUE(waitFor(QStringLiteral("the computers of Raum 1"), [&] {
            return rows(rooms.lstRoomPCs) ==
                   QStringList{QStringLiteral("PC01"), QStringLiteral("PC02")};
        }));
        // Older lines are dropped, so the waits below find only lines sent by the delete button.
        proxy.skipReceivedLines();
        selectFirstRow(rooms.lstRoomPCs, hand);
        // Two presses give two identical setsubclasslist lines, each listing only PC02. That shows
        // the second press removed nothing more.
        for (int press = 0; press < 2; ++press) {
            hand == Hand::Mouse ? click(rooms.Button4) : type({Qt::AltModifier | Qt::Key_E});
        }
        const std::optional<QByteArray> first =
            proxy.waitForLine("action,configure,caction,setsubclasslist,");
        const std::optional<QByteArray> second =
            proxy.waitForLine("action,configure,caction,setsubclasslist,");
        ASSERT_TRUE(first && second) << "the room was not sent twice";
        EXPECT_EQ(first->toStdString(),
                  std::string("action,configure,caction,setsubclasslist,subclass,"
                              "5261756D2031,subclass0,50433032,subclasscount,1"));
        EXPECT_EQ(second->toStdString(), first->toStdString());
        EXPECT_EQ(rows(rooms.lstRoomPCs), QStringList{QStringLiteral("PC02")});
        nothingChosen(rooms.lstRoomPCs);

        // "Löschen" under each invisible list, twice, after its first entry was selected.
        hand == Hand::Mouse ? click(tabs, tabs->tabRect(1).center())
                            : type({Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab});
        ASSERT_EQ(dialog.PageControl1->currentWidget(), &invisible);
        for (const auto& [list, del] : {std::pair{invisible.lstInvPC, invisible.cmdPCDel},
                                        std::pair{invisible.lstInvUser, invisible.cmdUserDel}}) {
            selectFirstRow(list, hand);
            if (hand == Hand::Mouse) {
                click(del);
                click(del);
            } else {
                // Two Tabs lead from the list to its Löschen button. The assertion fails if the
                // tab order changes.
                type({Qt::Key_Tab, Qt::Key_Tab});
                ASSERT_EQ(QApplication::focusWidget(), del) << "Tab did not reach Löschen";
                type({Qt::Key_Space, Qt::Key_Space});
            }
            EXPECT_EQ(list->count(), 1) << list->objectName().toStdString();
            nothingChosen(list);
        }
        pressOk(dialog, hand);
    });
    openKonfig();

    EXPECT_TRUE(script.done());
    const std::optional<QByteArray> lists =
        proxy.waitForLine("action,configure,caction,updateinvisible,");
    ASSERT_TRUE(lists) << "OK sent no invisible lists";
    // After one deletion from each list, lehrer2 and PC-B remain, one each.
    EXPECT_EQ(lists->toStdString(), "action,configure,caction,updateinvisible,privuser0," +
                                        pallidor::StrToHexStr("lehrer2") + ",privhost0," +
                                        pallidor::StrToHexStr("PC-B") +
                                        ",invusercount,1,invhostcount,1");
}

// Until the room list has filled the rooms tab there is no room to store: OK keeps the stored
// one instead of storing "all computers".
TEST_P(KonfigByHand, OkBeforeTheRoomListArrivedKeepsTheStoredRoom) {
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    store(QStringLiteral("selectedroom"), QStringLiteral("Raum 2"));
    // The stored "1024 " ends with a blank. After OK the file holds 800, the value the dialog
    // offered.
    store(QStringLiteral("screenshotsize"), QStringLiteral("1024 "));
    startSignedIn(proxy);
    // Requests go unanswered from here on, so the room list never arrives while the dialog is
    // open.
    proxy.state().answerRequests = false;
    proxy.skipReceivedLines();

    ModalScript script;
    script.then<TfrmKonfig>([&](TfrmKonfig& dialog) {
        ASSERT_TRUE(proxy.waitForLine("action,getsubclasslist")) << "no room list asked for";
        EXPECT_TRUE(dialog.PageControl1->isTabVisible(2));
        // An empty local-room list is the state in which OK must not overwrite "Raum 2".
        EXPECT_EQ(dialog.tbsRoom->cmbLocalRoom->count(), 0);
        pressOk(dialog, GetParam());
    });
    openKonfig();

    EXPECT_TRUE(script.done());
    EXPECT_EQ(window_->findChild<pallidor::TfrmKonfig*>(), nullptr) << "OK left the dialog open";
    EXPECT_EQ(stored(QStringLiteral("screenshotsize")).toString(), QStringLiteral("800"));
    EXPECT_EQ(stored(QStringLiteral("selectedroom")).toString(), QStringLiteral("Raum 2"));
}

INSTANTIATE_TEST_SUITE_P(Hands, KonfigByHand, testing::Values(Hand::Mouse, Hand::Keyboard),
                         [](const auto& info) { return handName(info.param); });

// The first move key in a list that asks the proxy about its selected row, with nothing
// selected yet: the list was reached by Tab, so its first row has the focus frame.
struct FirstKey {
    const char* name;
    // The keys are typed from the moment the dialog opens, ending with the focus on the list.
    std::vector<QKeyCombination> toTheList;  // from the dialog as it opens
    const char* list;
    Qt::Key key;
    // The line is compared without a line ending, as the simulated proxy records it.
    const char* sent;  // the request for the row it selects
};

void PrintTo(const FirstKey& key, std::ostream* os) {
    *os << key.name;
}

class KonfigFirstKey : public KonfigWindow, public testing::WithParamInterface<FirstKey> {};

TEST_P(KonfigFirstKey, SelectsARowAndAsksForIt) {
    const FirstKey& param = GetParam();
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    proxy.classroom().accounts.push_back({"bert", "x", 1});
    proxy.classroom().accounts.push_back({"anna", "x", 1});
    // Together with admin there are three accounts and exactly one room.
    proxy.classroom().rooms.resize(1);
    startSignedIn(proxy);

    ModalScript script;
    script.then<TfrmKonfig>([&](TfrmKonfig& dialog) {
        ASSERT_TRUE(waitFor(QStringLiteral("three accounts and one room"), [&] {
            return dialog.tbsUser->lstUsers->count() == 3 && dialog.tbsRoom->lstRooms->count() == 1;
        }));
        proxy.skipReceivedLines();
        type(param.toTheList);
        type({param.key});
        // A focus check makes a wrong key route fail here instead of giving a misleading request
        // below.
        ASSERT_EQ(QApplication::focusWidget()->objectName().toStdString(), param.list)
            << "the keys did not reach the list";
        // The first action line after the keys, or "nothing" if none came.
        EXPECT_EQ(proxy.waitForLine("action,").value_or("nothing").toStdString(), param.sent);
        dialog.reject();
    });
    openKonfig();
    EXPECT_TRUE(script.done());
}

// Three Tabs from the opened dialog reach lstUsers on the user tab.
const std::vector<QKeyCombination> kToTheAccounts = {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab};
// Alt+R switches to the rooms tab, and four Tabs then reach lstRooms.
const std::vector<QKeyCombination> kToTheRooms = {Qt::AltModifier | Qt::Key_R, Qt::Key_Tab,
                                                  Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab};

INSTANTIATE_TEST_SUITE_P(
    Lists, KonfigFirstKey,
    testing::Values(FirstKey{"UpInTheAccounts", kToTheAccounts, "lstUsers", Qt::Key_Up,
                             "action,configure,caction,userdetail,username,admin"},
                    FirstKey{"DownInTheAccounts", kToTheAccounts, "lstUsers", Qt::Key_Down,
                             "action,configure,caction,userdetail,username,admin"},
                    FirstKey{"EndInTheAccounts", kToTheAccounts, "lstUsers", Qt::Key_End,
                             "action,configure,caction,userdetail,username,bert"},
                    FirstKey{"EndInOneRoom", kToTheRooms, "lstRooms", Qt::Key_End,
                             "action,getsubclass,subclass,5261756D2031"},
                    FirstKey{"HomeInOneRoom", kToTheRooms, "lstRooms", Qt::Key_Home,
                             "action,getsubclass,subclass,5261756D2031"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row whose name cannot be sent is refused before the tab changes its mode: the typed name
// stays, editable, and "Benutzer &löschen" stays disabled.
TEST_F(KonfigWindow, AnUnsendableAccountNameLeavesTheTabAsItWas) {
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    startSignedIn(proxy);
    QString refusal;

    ModalScript script;
    script
        .then<TfrmKonfig>([&](TfrmKonfig& dialog) {
            KonfigUsersPage& users = *dialog.tbsUser;
            ASSERT_TRUE(waitFor(QStringLiteral("the account admin"), [&] {
                return rows(users.lstUsers) == QStringList{QStringLiteral("admin")};
            }));
            // The second account's quoted name holds a line break, which the console cannot send
            // back.
            ASSERT_TRUE(proxy.sendLine(
                "action,configure,caction,sendusers,usercount,2,user0,admin,user1,\"zu\nlang\""));
            ASSERT_TRUE(waitFor(QStringLiteral("the second account"),
                                [&] { return users.lstUsers->count() == 2; }));
            ASSERT_EQ(users.lstUsers->item(1)->text(), QStringLiteral("zu\nlang"));
            click(users.edtUsername);
            // A name typed into the empty form must survive the refused row.
            QTest::keyClicks(users.edtUsername, QStringLiteral("neu"));

            // The refusal message appears during this click, so the acceptMessage queued after
            // this step answers it while the step is still running.
            click(users.lstUsers->viewport(),
                  users.lstUsers->visualItemRect(users.lstUsers->item(1)).center());
            EXPECT_EQ(refusal, QStringLiteral("Ein Feld enthält einen Zeilenumbruch oder ein "
                                              "NUL-Zeichen und kann nicht gesendet werden."));
            EXPECT_EQ(users.cmdAdd->text(), QStringLiteral("Benutzer &hinzufügen"));
            EXPECT_FALSE(users.cmdDeleteUser->isEnabled());
            EXPECT_EQ(users.edtUsername->text(), QStringLiteral("neu"));
            EXPECT_FALSE(users.edtUsername->isReadOnly());
            // The disabled button must send no deleteuser. This is checked over all lines at the
            // end.
            click(users.cmdDeleteUser);

            // A row that can be sent is taken as before; its request follows anything the
            // delete button might have sent.
            proxy.skipReceivedLines();
            click(users.lstUsers->viewport(),
                  users.lstUsers->visualItemRect(users.lstUsers->item(0)).center());
            EXPECT_TRUE(proxy.waitForLine("action,configure,caction,userdetail,username,admin"));
            // Taking a sendable row switches the form to change mode.
            EXPECT_EQ(users.cmdAdd->text(), QStringLiteral("Benutzer ä&ndern"));
            dialog.reject();
        })
        .acceptMessage(&refusal);
    openKonfig();

    EXPECT_TRUE(script.done());
    for (const QByteArray& line : proxy.lines()) {
        EXPECT_FALSE(line.startsWith("action,configure,caction,deleteuser")) << line.data();
    }
}

// The accounts stand as a German sorted list box keeps them: umlauts among their letters,
// case ignored, equal names in the order received.
TEST_F(KonfigWindow, AccountsStandInGermanAlphabeticalOrder) {
    simproxy::SimProxy proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress(QString::fromLatin1(kAddress))));
    // The names include umlauts, both cases, and names that differ only in case, to test the sort
    // order.
    for (const char* name :
         {"zeta", "\xC4rger", "anna", "\xE4rger", "Bert", "Anna", "\xD6l", "Ober", "ara"}) {
        proxy.classroom().accounts.push_back({name, "x", 1});
    }
    startSignedIn(proxy);

    ModalScript script;
    script.then<TfrmKonfig>([&](TfrmKonfig& dialog) {
        // Nine accounts from the proxy plus admin make ten.
        ASSERT_TRUE(waitFor(QStringLiteral("every account"),
                            [&] { return dialog.tbsUser->lstUsers->count() == 10; }));
        // Joining the rows into one string makes a failure show the whole order at once.
        EXPECT_EQ(rows(dialog.tbsUser->lstUsers).join(QStringLiteral(", ")).toStdString(),
                  "admin, anna, Anna, ara, Ärger, ärger, Bert, Ober, Öl, zeta");
        dialog.reject();
    });
    openKonfig();
    EXPECT_TRUE(script.done());
}

}  // namespace
