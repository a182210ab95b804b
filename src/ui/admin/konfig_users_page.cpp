/*
 * Builds the teacher accounts page and routes its events to a UserAccounts object. The user list
 * and a new-user button sit on the left; the right-hand settings box holds the name, permission,
 * description, two password fields and the delete and add/change buttons. bindHandlers forwards
 * the permission choice, button clicks and list selections. UserAccounts then reads and fills the
 * widgets through the UsersView overrides, converting text between wire strings and QString.
 */
#include "ui/admin/konfig_users_page.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>

#include "platform/system/text_codec.h"
#include "platform/widgets/widget_wiring.h"
#include "ui/admin/konfig_widgets.h"

namespace pallidor {

KonfigUsersPage::KonfigUsersPage() {
    setObjectName(QStringLiteral("tbsUser"));

    auto* listBox = named(new QGroupBox(QStringLiteral("Benutzerliste"), this), "GroupBox1");
    lstUsers = named(new QListWidget(listBox), "lstUsers");
    lstUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(lstUsers);
    cmdNewUser =
        named(new QPushButton(QStringLiteral("&Neuen Benutzer anlegen"), this), "cmdNewUser");

    auto* settingsBox =
        named(new QGroupBox(QStringLiteral("Benutzereinstellungen"), this), "GroupBox2");
    edtUsername = named(new QLineEdit(settingsBox), "edtUsername");
    cmbPermission = named(new QComboBox(settingsBox), "cmbPermission");
    // The item order defines the permission numbers that permission and setPermission exchange: 0
    // excluded, 1 normal user, 2 administrator. Reordering the items changes what those numbers
    // mean.
    cmbPermission->addItems({QStringLiteral("Ausgeschlossen"), QStringLiteral("Normalbenutzer"),
                             QStringLiteral("Administrator")});
    // A fresh page shows the normal user permission.
    cmbPermission->setCurrentIndex(1);
    auto* descBox = named(new QGroupBox(QStringLiteral("Beschreibung"), settingsBox), "GroupBox3");
    // Starts empty; setDescription fills it in.
    lblDesc = wrappedLabel({}, "lblDesc", descBox);
    lblDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(descBox))->addWidget(lblDesc);
    edtPassword1 = named(new QLineEdit(settingsBox), "edtPassword1");
    edtPassword2 = named(new QLineEdit(settingsBox), "edtPassword2");
    for (QLineEdit* password : {edtPassword1, edtPassword2}) {
        password->setEchoMode(QLineEdit::Password);
        // The style sheet sets the masking character by its character code.
        password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    cmdDeleteUser =
        named(new QPushButton(QStringLiteral("Benutzer &löschen"), settingsBox), "cmdDeleteUser");
    cmdAdd =
        named(new QPushButton(QStringLiteral("Benutzer &anlegen/ändern"), settingsBox), "cmdAdd");

    auto* fields = new QGridLayout(settingsBox);
    // Puts the caption in column 0 and the field in column 1 of `row`. The buddy lets the
    // caption's & shortcut move focus to the field.
    const auto labelled = [&](int row, const QString& caption, const char* name, QWidget* field) {
        auto* label = named(new QLabel(caption, settingsBox), name);
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
    };
    labelled(0, QStringLiteral("&Benutzername:"), "Label1", edtUsername);
    labelled(1, QStringLiteral("&Berechtigung:"), "Label2", cmbPermission);
    // The description box spans both columns on row 2, between the permission and password rows.
    fields->addWidget(descBox, 2, 0, 1, 2);
    labelled(3, QStringLiteral("&Passwort:"), "Label3", edtPassword1);
    labelled(4, QStringLiteral("&wiederholen:"), "Label4", edtPassword2);
    fields->addWidget(
        wrappedLabel(
            QStringLiteral("Wichtig: Wenn Sie kein Passwort eingeben, wird das Passwort nicht "
                           "gesetzt. Das bedeutet, dass das Passwort eines bereits existierenden "
                           "Nutzers nicht geändert wird, ein neu erstellter Nutzer kann sich "
                           "dann jedoch nicht anmelden!"),
            "Label6", settingsBox),
        5, 0, 1, 2);
    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(cmdDeleteUser);
    // The stretch pushes delete to the left edge and add/change to the right edge.
    userButtons->addStretch();
    userButtons->addWidget(cmdAdd);
    fields->addLayout(userButtons, 6, 0, 1, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(listBox);
    left->addWidget(cmdNewUser);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    // Stretch factors of 1 and 2 give the list a third of the width and the settings two thirds.
    layout->addWidget(settingsBox, 2);
}

void KonfigUsersPage::bindHandlers(UserAccounts& users) {
    // QComboBox::activated fires only on a choice by the user, so setPermission from code does not
    // run cmbPermissionChange.
    connectGuarded(cmbPermission, &QComboBox::activated, this,
                   [&users] { users.cmbPermissionChange(); });
    connectGuarded(cmdNewUser, &QPushButton::clicked, this, [&users] { users.cmdNewUserClick(); });
    connectGuarded(cmdAdd, &QPushButton::clicked, this, [&users] { users.cmdAddClick(); });
    connectGuarded(cmdDeleteUser, &QPushButton::clicked, this,
                   [&users] { users.cmdDeleteUserClick(); });
    // User rows fire on a click, a keyboard move or a click on the selected row, never on a refill
    // from setUsers.
    connectRowSelected(lstUsers, this,
                       [&users](const std::string& row) { users.lstUsersClick(row); });
}

void KonfigUsersPage::setAddCaption(const std::string& caption) {
    cmdAdd->setText(fromWire(caption));
}

void KonfigUsersPage::setDeleteEnabled(bool enabled) {
    cmdDeleteUser->setEnabled(enabled);
}

std::string KonfigUsersPage::userName() const {
    return toWire(edtUsername->text());
}

void KonfigUsersPage::setUserName(const std::string& name) {
    edtUsername->setText(fromWire(name));
}

void KonfigUsersPage::setUserNameReadOnly(bool readOnly) {
    edtUsername->setReadOnly(readOnly);
}

std::string KonfigUsersPage::password1() const {
    return toWire(edtPassword1->text());
}

std::string KonfigUsersPage::password2() const {
    return toWire(edtPassword2->text());
}

void KonfigUsersPage::clearPasswords() {
    edtPassword1->clear();
    edtPassword2->clear();
}

// Returns the index in the item order above, or -1 if the combo has no current item.
int KonfigUsersPage::permission() const {
    return cmbPermission->currentIndex();
}

void KonfigUsersPage::setPermission(int selection) {
    cmbPermission->setCurrentIndex(selection);
}

void KonfigUsersPage::setDescription(const std::string& text) {
    lblDesc->setText(fromWire(text));
}

// The rows are sorted German-style, ignoring case and keeping equal names in the order given, and
// no selection signal is emitted.
void KonfigUsersPage::setUsers(const std::vector<std::string>& rows) {
    setSortedListRows(lstUsers, rows);
}

}  // namespace pallidor
