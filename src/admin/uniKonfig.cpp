/*
 * Builds the configuration dialog's four tabs, binds each button and list to the matching part of
 * KonfigRules, and implements the view and dialog interfaces through which those rules read and
 * change the widgets. Text crosses that boundary as wire strings through ToWire and FromWire.
 * Button and list handlers run inside Guarded, with cancel the one exception, and the dialog
 * accepts only when the rules approve OK. Refills and removals requested by the rules block the
 * affected widget's signals, so they never loop back into selection handlers.
 */
#include "admin/uniKonfig.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/application.h"
#include "platform/input_box.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace pallidor {
namespace {

// Indices of the tabs in the order the constructor adds them. HideProxyTabs, roomTabShown and
// privTabShown address tabs by these numbers, so the build order and this enum must change
// together.
enum Tab { kUserTab, kPrivTab, kRoomTab, kLocalTab };

// Sets the object name from a Latin-1 string and returns the same widget, so creating and naming
// fit in one expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* WrappedLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

// Reads every row from top to bottom as wire text; an empty list gives an empty vector.
std::vector<std::string> Rows(const QListWidget* list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list->count(); ++row) {
        rows.push_back(ToWire(list->item(row)->text()));
    }
    return rows;
}

// Clearing and refilling run with the list's signals blocked until the blocker leaves scope. A
// refill from the rules therefore never fires itemSelectionChanged and never calls a selection
// handler back.
void SetRows(QListWidget* list, const std::vector<std::string>& rows) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& row : rows) {
        list->addItem(FromWire(row));
    }
}

// Returns -1 when nothing is selected; the lists use single selection, so the first selected item
// is the only one.
int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

// takeItem detaches the row from the list and delete frees it; signals stay blocked, so the
// removal does not run a selection handler.
void RemoveRow(QListWidget* list, int row) {
    const QSignalBlocker quiet(list);
    delete list->takeItem(row);
}

// Which row was selected when the left button went down on the list: a click on that row
// selects nothing new, yet counts as a click that selects it.
class SelectedAtPress : public QObject {
public:
    explicit SelectedAtPress(QListWidget* list) : QObject(list), list_(list) {
        // Mouse presses on a list arrive at its viewport, so the filter sits there; the list is
        // its parent and deletes it.
        list->viewport()->installEventFilter(this);
    }
    bool was(const QListWidgetItem* item) const { return row_ >= 0 && list_->row(item) == row_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            // The filter sees the press before the list acts on it, so this is the row selected
            // before the click; a press with another button resets it to -1.
            row_ = left ? SelectedRow(list_) : -1;
        }
        // The press always goes on to the list.
        return false;
    }

private:
    QListWidget* list_;
    int row_ = -1;
};

}  // namespace

// rules_ is made in the initializer list, with the dialog itself passed through its privately
// inherited interfaces in two of the four places. The tabs are built afterwards and the handlers
// are bound last, so no handler fires before its widgets exist.
TfrmKonfig::TfrmKonfig(LineSink& sink, SettingsStore& settings, std::string& proxyHost,
                       QWidget* parent)
    : QDialog(parent),
      PageControl1(Named(new QTabWidget(this), "PageControl1")),
      cmdOK(Named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK")),
      Button1(Named(new QPushButton(QStringLiteral("A&bbrechen"), this), "Button1")),
      proxyHost_(proxyHost),
      rules_(*this, sink, *this, settings) {
    setObjectName(QStringLiteral("frmKonfig"));
    setWindowTitle(QStringLiteral("Konfiguration"));
    // This order fixes each tab's index and must match the Tab enum.
    buildUserTab();
    buildPrivTab();
    buildRoomTab();
    buildLocalTab();
    // Tabs keep their caption width, and the bar shows no scroll arrows.
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->setUsesScrollButtons(false);
    // Opens on the accounts tab; HideProxyTabs later moves it to the local settings.
    PageControl1->setCurrentWidget(tbsUser);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The dialog cannot be resized.
    setFixedSize(603, 440);

    // Enter and Escape belong to OK and cancel alone, whichever button has the focus.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    // Enter goes to OK; Escape goes to QDialog's reject, just as Button1 does.
    cmdOK->setDefault(true);
    // Bound last, once every widget the handlers use exists.
    bindHandlers();
}

void TfrmKonfig::buildUserTab() {
    tbsUser = Named(new QWidget, "tbsUser");
    PageControl1->addTab(tbsUser, QStringLiteral("Benutzer"));

    auto* listBox = Named(new QGroupBox(QStringLiteral("Benutzerliste"), tbsUser), "GroupBox1");
    lstUsers = Named(new QListWidget(listBox), "lstUsers");
    // One row at a time, which SelectedRow relies on.
    lstUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(lstUsers);
    cmdNewUser =
        Named(new QPushButton(QStringLiteral("&Neuen Benutzer anlegen"), tbsUser), "cmdNewUser");

    auto* settingsBox =
        Named(new QGroupBox(QStringLiteral("Benutzereinstellungen"), tbsUser), "GroupBox2");
    edtUsername = Named(new QLineEdit(settingsBox), "edtUsername");
    cmbPermission = Named(new QComboBox(settingsBox), "cmbPermission");
    cmbPermission->addItems({QStringLiteral("Ausgeschlossen"), QStringLiteral("Normalbenutzer"),
                             QStringLiteral("Administrator")});
    // Starts on the middle entry; permission() returns this index, 0 to 2, in the order of the
    // three captions added above.
    cmbPermission->setCurrentIndex(1);
    auto* descBox = Named(new QGroupBox(QStringLiteral("Beschreibung"), settingsBox), "GroupBox3");
    lblDesc = WrappedLabel({}, "lblDesc", descBox);
    lblDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(descBox))->addWidget(lblDesc);
    edtPassword1 = Named(new QLineEdit(settingsBox), "edtPassword1");
    edtPassword2 = Named(new QLineEdit(settingsBox), "edtPassword2");
    for (QLineEdit* password : {edtPassword1, edtPassword2}) {
        password->setEchoMode(QLineEdit::Password);
        // The style property sets the character drawn for each typed one in both password fields.
        password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    cmdDeleteUser = Named(new QPushButton(QStringLiteral("Benutzer &l\u00F6schen"), settingsBox),
                          "cmdDeleteUser");
    cmdAdd = Named(new QPushButton(QStringLiteral("Benutzer &anlegen/\u00E4ndern"), settingsBox),
                   "cmdAdd");

    auto* fields = new QGridLayout(settingsBox);
    // Puts a caption in column 0 and its field in column 1 on the given row; the buddy makes the
    // caption's & key move focus to the field.
    const auto labelled = [&](int row, const QString& caption, const char* name, QWidget* field) {
        auto* label = Named(new QLabel(caption, settingsBox), name);
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
    };
    labelled(0, QStringLiteral("&Benutzername:"), "Label1", edtUsername);
    labelled(1, QStringLiteral("&Berechtigung:"), "Label2", cmbPermission);
    // The description box spans both columns, between the permission row and the password rows.
    fields->addWidget(descBox, 2, 0, 1, 2);
    labelled(3, QStringLiteral("&Passwort:"), "Label3", edtPassword1);
    labelled(4, QStringLiteral("&wiederholen:"), "Label4", edtPassword2);
    fields->addWidget(
        WrappedLabel(
            QStringLiteral("Wichtig: Wenn Sie kein Passwort eingeben, wird das Passwort nicht "
                           "gesetzt. Das bedeutet, dass das Passwort eines bereits existierenden "
                           "Nutzers nicht ge\u00E4ndert wird, ein neu erstellter Nutzer kann sich "
                           "dann jedoch nicht anmelden!"),
            "Label6", settingsBox),
        5, 0, 1, 2);
    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(cmdDeleteUser);
    userButtons->addStretch();
    userButtons->addWidget(cmdAdd);
    fields->addLayout(userButtons, 6, 0, 1, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(listBox);
    left->addWidget(cmdNewUser);
    auto* layout = new QHBoxLayout(tbsUser);
    // A stretch of 1 to 2 gives the list a third of the tab's width.
    layout->addLayout(left, 1);
    layout->addWidget(settingsBox, 2);
}

void TfrmKonfig::buildPrivTab() {
    tbsPriv = Named(new QWidget, "tbsPriv");
    PageControl1->addTab(tbsPriv, QStringLiteral("Besondere Computer/Benutzer"));
    // Builds one titled box holding a single-selection list with add and delete buttons under it.
    // The new list and buttons are written back into the dialog's fields through the reference
    // parameters.
    const auto group = [this](const QString& caption, const char* name, QListWidget*& list,
                              const char* listName, QPushButton*& add, const char* addName,
                              QPushButton*& del, const char* delName) {
        auto* box = Named(new QGroupBox(caption, tbsPriv), name);
        list = Named(new QListWidget(box), listName);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        add = Named(new QPushButton(QStringLiteral("Hinzuf\u00FCgen"), box), addName);
        del = Named(new QPushButton(QStringLiteral("L\u00F6schen"), box), delName);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(del);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(list);
        layout->addLayout(buttons);
        return box;
    };
    auto* lists = new QHBoxLayout;
    // Invisible computers go on the left, users on the right.
    lists->addWidget(group(QStringLiteral("unsichtbare PCs"), "grpInvPC", lstInvPC, "lstInvPC",
                           cmdPCAdd, "cmdPCAdd", cmdPCDel, "cmdPCDel"));
    lists->addWidget(group(QStringLiteral("unsichtbare Benutzer"), "grpInvUser", lstInvUser,
                           "lstInvUser", cmdUserAdd, "cmdUserAdd", cmdUserDel, "cmdUserDel"));
    auto* layout = new QVBoxLayout(tbsPriv);
    layout->addWidget(WrappedLabel(
        QStringLiteral("Die PCs und Benutzernamen, die sie hier eingeben, werden im "
                       "Lehrerinterface nicht mehr angezeigt. Somit k\u00F6nnen Sie verhindern, "
                       "dass Lehrer die Administratoren sperren k\u00F6nnen. Sobald sich am "
                       "Lehrerinterface jedoch ein Administrator anmeldet, sieht alle PCs"),
        "Label7", tbsPriv));
    layout->addLayout(lists);
}

void TfrmKonfig::buildRoomTab() {
    tbsRoom = Named(new QWidget, "tbsRoom");
    PageControl1->addTab(tbsRoom, QStringLiteral("&Raumaufteilung"));

    auto* local = Named(
        new QGroupBox(QStringLiteral("Lokaler Raum (gilt nur f\u00FCr diesen Computer!)"), tbsRoom),
        "grpRoomLokal");
    // Filled by setRooms with an empty first entry, followed by every room.
    cmbLocalRoom = Named(new QComboBox(local), "cmbLocalRoom");
    auto* localLayout = new QVBoxLayout(local);
    localLayout->addWidget(Named(
        new QLabel(
            QStringLiteral(
                "Bitte w\u00E4hlen Sie aus, welcher Raum f\u00FCr diesen PC verwendet werden soll"),
            local),
        "Label8"));
    localLayout->addWidget(cmbLocalRoom);

    auto* global = Named(
        new QGroupBox(QStringLiteral("Globale Konfiguration (gilt auf allen Computern)"), tbsRoom),
        "grpRoomGlobal");
    auto* available = Named(new QGroupBox(QStringLiteral("Verf\u00FCgbare R\u00E4ume"), global),
                            "grpRoomAvailable");
    lstRooms = Named(new QListWidget(available), "lstRooms");
    lstRooms->setSelectionMode(QAbstractItemView::SingleSelection);
    Button2 = Named(new QPushButton(QStringLiteral("&Neuer Raum"), available), "Button2");
    auto* availableLayout = new QVBoxLayout(available);
    availableLayout->addWidget(lstRooms);
    availableLayout->addWidget(Button2);

    auto* members =
        Named(new QGroupBox(QStringLiteral("PCs im ausgew\u00E4hlten Raum"), global), "GroupBox5");
    // Holds the selected room's name; the rules switch it between read-only and editable.
    edtSelRoom = Named(new QLineEdit(members), "edtSelRoom");
    lstRoomPCs = Named(new QListWidget(members), "lstRoomPCs");
    lstRoomPCs->setSelectionMode(QAbstractItemView::SingleSelection);
    Button3 = Named(new QPushButton(QStringLiteral("PC &hinzuf\u00FCgen"), members), "Button3");
    Button4 = Named(new QPushButton(QStringLiteral("PC &entfernen"), members), "Button4");
    Button5 = Named(new QPushButton(QStringLiteral("&Raum entfernen"), members), "Button5");
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = Named(new QLabel(QStringLiteral("Raum:"), members), "Label9");
    nameLabel->setBuddy(edtSelRoom);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(edtSelRoom);
    auto* memberButtons = new QHBoxLayout;
    memberButtons->addWidget(Button3);
    memberButtons->addWidget(Button4);
    memberButtons->addWidget(Button5);
    auto* membersLayout = new QVBoxLayout(members);
    membersLayout->addLayout(nameRow);
    membersLayout->addWidget(lstRoomPCs);
    membersLayout->addLayout(memberButtons);

    auto* globalLayout = new QHBoxLayout(global);
    // The room list takes two fifths of the width.
    globalLayout->addWidget(available, 2);
    globalLayout->addWidget(members, 3);
    auto* layout = new QVBoxLayout(tbsRoom);
    layout->addWidget(local);
    // The global box takes whatever height the local one leaves.
    layout->addWidget(global, 1);
}

void TfrmKonfig::buildLocalTab() {
    tbsLocal = Named(new QWidget, "tbsLocal");
    PageControl1->addTab(tbsLocal, QStringLiteral("&Lokale Einstellungen"));

    auto* proxyBox = Named(new QGroupBox(QStringLiteral("Proxy"), tbsLocal), "GroupBox4");
    edtProxy = Named(new QLineEdit(proxyBox), "edtProxy");
    auto* proxyLabel =
        Named(new QLabel(QStringLiteral("&Adresse des Pallidor Proxy:"), proxyBox), "Label5");
    proxyLabel->setBuddy(edtProxy);
    // Kept as a field so the first-start path can hide this note.
    lblProxyDesc = WrappedLabel(
        QStringLiteral("Damit diese Einstellungs\u00E4nderung funktioniert, m\u00FCssen Sie die "
                       "Verbindung zum Proxy erneut aufbauen."),
        "lblProxyDesc", proxyBox);
    auto* proxyLayout = new QVBoxLayout(proxyBox);
    proxyLayout->addWidget(proxyLabel);
    proxyLayout->addWidget(edtProxy);
    proxyLayout->addWidget(lblProxyDesc);

    auto* screenBox =
        Named(new QGroupBox(QStringLiteral("Screenshot - Fenstergr\u00F6\u00DFe"), tbsLocal),
              "GroupBox6");
    // The three radio buttons share a parent box, so Qt's auto-exclusive behaviour lets only one
    // be checked at a time.
    rbnscreen640 = Named(new QRadioButton(QStringLiteral("640 x 480"), screenBox), "rbnscreen640");
    rbnscreen800 = Named(new QRadioButton(QStringLiteral("800 x 600"), screenBox), "rbnscreen800");
    rbnscreen1024 =
        Named(new QRadioButton(QStringLiteral("1024 x 768"), screenBox), "rbnscreen1024");
    chkscreensize =
        Named(new QCheckBox(QStringLiteral("Bild verkleinern/vergr\u00F6\u00DFern"), screenBox),
              "chkscreensize");
    auto* screenLayout = new QVBoxLayout(screenBox);
    screenLayout->addWidget(WrappedLabel(
        QStringLiteral("Hier k\u00F6nnen Sie einstellen, wie gro\u00DF das Fenster mit dem "
                       "Screenshot des Clientcomputers zu Beginn sein soll."),
        "Label10", screenBox));
    // Cast to QWidget* so the initializer list has a single element type.
    for (QWidget* option :
         {static_cast<QWidget*>(rbnscreen640), static_cast<QWidget*>(rbnscreen800),
          static_cast<QWidget*>(rbnscreen1024), static_cast<QWidget*>(chkscreensize)}) {
        screenLayout->addWidget(option);
    }

    auto* layout = new QVBoxLayout(tbsLocal);
    layout->addWidget(proxyBox);
    layout->addWidget(screenBox);
    // Keeps both boxes at the top of the tab.
    layout->addStretch();
}

void TfrmKonfig::bindHandlers() {
    // Each button click runs its handler inside Guarded; the handler is copied into the connected
    // lambda.
    const auto click = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, [handler] { Guarded(handler); });
    };
    const auto selectRow = [this](QListWidget* list, auto handler) {
        // A click or a keyboard move that selects a row, and a click on the row selected
        // already; refills from code are silenced.
        const auto run = [list, handler] {
            if (const int row = SelectedRow(list); row >= 0) {
                const std::string text = ToWire(list->item(row)->text());
                // The row text is copied out before the handler runs, so the handler still holds
                // it if it refills or clears the list the text came from.
                Guarded([&] { handler(text); });
            }
        };
        connect(list, &QListWidget::itemSelectionChanged, this, run);
        // Owned by the list through its parent.
        const auto* press = new SelectedAtPress(list);
        connect(list, &QListWidget::itemPressed, this, [press, run](QListWidgetItem* item) {
            // A press on a different row is handled by itemSelectionChanged instead, so each click
            // runs the handler once.
            if (press->was(item) && item->isSelected()) {
                run();
            }
        });
    };
    click(cmdOK, [this] { cmdOKClick(); });
    // Cancel closes without Guarded or any rule, so nothing is written.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // The handlers capture references to members of rules_. These stay valid because rules_ lives
    // in the dialog and every connection uses the dialog as its context.
    UserAccounts& users = rules_.users;
    // activated fires only when the user picks an entry, so setPermission called from the rules
    // does not call back into cmbPermissionChange.
    connect(cmbPermission, &QComboBox::activated, this,
            [&users] { Guarded([&] { users.cmbPermissionChange(); }); });
    click(cmdNewUser, [&users] { users.cmdNewUserClick(); });
    click(cmdAdd, [&users] { users.cmdAddClick(); });
    click(cmdDeleteUser, [&users] { users.cmdDeleteUserClick(); });
    selectRow(lstUsers, [&users](const std::string& row) { users.lstUsersClick(row); });

    InvisibleLists& invisible = rules_.invisible;
    click(cmdPCAdd, [&invisible] { invisible.cmdPCAddClick(); });
    click(cmdPCDel, [&invisible] { invisible.cmdPCDelClick(); });
    click(cmdUserAdd, [&invisible] { invisible.cmdUserAddClick(); });
    click(cmdUserDel, [&invisible] { invisible.cmdUserDelClick(); });

    Rooms& rooms = rules_.rooms;
    selectRow(lstRooms, [&rooms](const std::string& row) { rooms.lstRoomsClick(row); });
    click(Button2, [&rooms] { rooms.Button2Click(); });
    click(Button3, [&rooms] { rooms.Button3Click(); });
    click(Button4, [&rooms] { rooms.Button4Click(); });
    click(Button5, [&rooms] { rooms.Button5Click(); });
}

void TfrmKonfig::FormCreate() {
    // The rules' creation step runs under Guarded, like the handlers.
    Guarded([this] { rules_.FormCreate(); });
}

void TfrmKonfig::HideProxyTabs() {
    // A hidden tab alone is still reached by Ctrl+Tab and the tab bar's arrow keys; a
    // disabled one is skipped by every way of changing pages.
    for (const int tab : {kUserTab, kPrivTab, kRoomTab}) {
        PageControl1->setTabVisible(tab, false);
        PageControl1->setTabEnabled(tab, false);
    }
    // The local tab is the only one left enabled.
    PageControl1->setCurrentWidget(tbsLocal);
}

void TfrmKonfig::cmdOKClick() {
    // The rules save the settings and set proxyHost_ only when they return true; otherwise the
    // dialog stays open.
    if (rules_.cmdOKClick(proxyHost_)) {
        accept();
    }
}

// LocalView

std::string TfrmKonfig::proxy() const {
    return ToWire(edtProxy->text());
}

void TfrmKonfig::setProxy(const std::string& proxy) {
    edtProxy->setText(FromWire(proxy));
}

ScreenshotSize TfrmKonfig::screenshotSize() const {
    if (rbnscreen640->isChecked()) {
        return ScreenshotSize::Size640;
    }
    // With neither 640 nor 1024 checked, including when none is checked, the size reads as 800.
    return rbnscreen1024->isChecked() ? ScreenshotSize::Size1024 : ScreenshotSize::Size800;
}

void TfrmKonfig::setScreenshotSize(ScreenshotSize size) {
    // Every enum value has a case, so there is no default.
    switch (size) {
        case ScreenshotSize::Size640:
            rbnscreen640->setChecked(true);
            break;
        case ScreenshotSize::Size800:
            rbnscreen800->setChecked(true);
            break;
        case ScreenshotSize::Size1024:
            rbnscreen1024->setChecked(true);
            break;
    }
}

bool TfrmKonfig::resizeTicked() const {
    return chkscreensize->isChecked();
}

void TfrmKonfig::setResizeTicked(bool ticked) {
    chkscreensize->setChecked(ticked);
}

std::string TfrmKonfig::localRoom() const {
    // No current item gives an empty string, and so does the blank first entry that setRooms adds.
    // Choosing "B" from a combo of blank, "A" and "B" gives "B".
    return cmbLocalRoom->currentIndex() >= 0 ? ToWire(cmbLocalRoom->currentText()) : std::string();
}

bool TfrmKonfig::roomTabShown() const {
    // False once HideProxyTabs has run; the index comes from the Tab enum.
    return PageControl1->isTabVisible(kRoomTab);
}

bool TfrmKonfig::privTabShown() const {
    return PageControl1->isTabVisible(kPrivTab);
}

// UsersView

void TfrmKonfig::setAddCaption(const std::string& caption) {
    cmdAdd->setText(FromWire(caption));
}

void TfrmKonfig::setDeleteEnabled(bool enabled) {
    cmdDeleteUser->setEnabled(enabled);
}

std::string TfrmKonfig::userName() const {
    return ToWire(edtUsername->text());
}

void TfrmKonfig::setUserName(const std::string& name) {
    edtUsername->setText(FromWire(name));
}

void TfrmKonfig::setUserNameReadOnly(bool readOnly) {
    edtUsername->setReadOnly(readOnly);
}

std::string TfrmKonfig::password1() const {
    return ToWire(edtPassword1->text());
}

std::string TfrmKonfig::password2() const {
    return ToWire(edtPassword2->text());
}

void TfrmKonfig::clearPasswords() {
    edtPassword1->clear();
    edtPassword2->clear();
}

int TfrmKonfig::permission() const {
    // An index into the three captions added in buildUserTab.
    return cmbPermission->currentIndex();
}

void TfrmKonfig::setPermission(int selection) {
    cmbPermission->setCurrentIndex(selection);
}

void TfrmKonfig::setDescription(const std::string& text) {
    lblDesc->setText(FromWire(text));
}

void TfrmKonfig::setUsers(const std::vector<std::string>& rows) {
    SetRows(lstUsers, rows);
}

// InvisibleView

QListWidget* TfrmKonfig::invisibleList(InvisibleList list) const {
    // Any value other than Users selects the computer list.
    return list == InvisibleList::Users ? lstInvUser : lstInvPC;
}

std::vector<std::string> TfrmKonfig::entries(InvisibleList list) const {
    return Rows(invisibleList(list));
}

void TfrmKonfig::setEntries(InvisibleList list, const std::vector<std::string>& entries) {
    SetRows(invisibleList(list), entries);
}

void TfrmKonfig::append(InvisibleList list, const std::string& entry) {
    // Adds the entry at the end, after any existing rows.
    invisibleList(list)->addItem(FromWire(entry));
}

int TfrmKonfig::selected(InvisibleList list) const {
    return SelectedRow(invisibleList(list));
}

void TfrmKonfig::remove(InvisibleList list, int index) {
    RemoveRow(invisibleList(list), index);
}

// RoomsView

std::string TfrmKonfig::roomName() const {
    return ToWire(edtSelRoom->text());
}

void TfrmKonfig::setRoomName(const std::string& name) {
    edtSelRoom->setText(FromWire(name));
}

void TfrmKonfig::setRoomNameReadOnly(bool readOnly) {
    edtSelRoom->setReadOnly(readOnly);
}

void TfrmKonfig::focusRoomName() {
    edtSelRoom->setFocus();
}

std::vector<std::string> TfrmKonfig::roomComputers() const {
    return Rows(lstRoomPCs);
}

void TfrmKonfig::setRoomComputers(const std::vector<std::string>& computers) {
    SetRows(lstRoomPCs, computers);
}

void TfrmKonfig::appendRoomComputer(const std::string& computer) {
    lstRoomPCs->addItem(FromWire(computer));
}

int TfrmKonfig::selectedRoomComputer() const {
    return SelectedRow(lstRoomPCs);
}

void TfrmKonfig::removeRoomComputer(int index) {
    RemoveRow(lstRoomPCs, index);
}

// Fills the room list and the local-room combo from the same rows. The combo gets a blank entry
// first, so its index is one more than the room's: rooms "A" and "B" give combo entries blank, "A"
// and "B", and selectLocalRoom(2) picks "B".
void TfrmKonfig::setRooms(const std::vector<std::string>& rooms) {
    SetRows(lstRooms, rooms);
    // Blocked so that the refill and the reset below fire no combo signal.
    const QSignalBlocker quiet(cmbLocalRoom);
    cmbLocalRoom->clear();
    cmbLocalRoom->addItem(QString());
    for (const std::string& room : rooms) {
        cmbLocalRoom->addItem(FromWire(room));
    }
    // A combo box selects its first item by itself; the list starts without a selection.
    cmbLocalRoom->setCurrentIndex(-1);
}

// The index counts the blank entry that setRooms puts first, at position 0.
void TfrmKonfig::selectLocalRoom(int item) {
    cmbLocalRoom->setCurrentIndex(item);
}

// DialogPorts

void TfrmKonfig::showMessage(const std::string& text) {
    ShowMessage(FromWire(text));
}

std::optional<std::string> TfrmKonfig::inputBox(const std::string& caption,
                                                const std::string& prompt) {
    const std::optional<QString> text = InputBox(FromWire(caption), FromWire(prompt));
    // A missing result from InputBox stays distinct from an empty entry: it comes back as nullopt,
    // while an empty entry comes back as an empty string.
    if (!text) {
        return std::nullopt;
    }
    return ToWire(*text);
}

}  // namespace pallidor
