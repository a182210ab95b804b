/*
 * Builds the rooms page and routes its events to a Rooms object. The page has two parts: a local
 * box whose combo picks this computer's room, and a global box holding the room list beside the
 * selected room's name field, computer list and buttons. bindHandlers forwards list selections and
 * button clicks to Rooms. Rooms then drives the widgets back through the RoomsView overrides,
 * which convert between wire strings and QString. Refills from code go through setListRows or a
 * signal blocker, so they never re-enter the handlers.
 */
#include "ui/admin/konfig_rooms_page.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

#include "platform/system/text_codec.h"
#include "platform/widgets/widget_wiring.h"
#include "ui/admin/konfig_widgets.h"

namespace pallidor {

KonfigRoomsPage::KonfigRoomsPage() {
    setObjectName(QStringLiteral("tbsRoom"));

    auto* local =
        named(new QGroupBox(QStringLiteral("Lokaler Raum (gilt nur für diesen Computer!)"), this),
              "grpRoomLokal");
    cmbLocalRoom = named(new QComboBox(local), "cmbLocalRoom");
    auto* localLayout = new QVBoxLayout(local);
    localLayout->addWidget(named(
        new QLabel(QStringLiteral(
                       "Bitte wählen Sie aus, welcher Raum für diesen PC verwendet werden soll"),
                   local),
        "Label8"));
    localLayout->addWidget(cmbLocalRoom);

    auto* global = named(
        new QGroupBox(QStringLiteral("Globale Konfiguration (gilt auf allen Computern)"), this),
        "grpRoomGlobal");
    auto* available =
        named(new QGroupBox(QStringLiteral("Verfügbare Räume"), global), "grpRoomAvailable");
    lstRooms = named(new QListWidget(available), "lstRooms");
    // Single selection makes the first of selectedItems, which selectedListRow reads, the only
    // selected row.
    lstRooms->setSelectionMode(QAbstractItemView::SingleSelection);
    Button2 = named(new QPushButton(QStringLiteral("&Neuer Raum"), available), "Button2");
    auto* availableLayout = new QVBoxLayout(available);
    availableLayout->addWidget(lstRooms);
    availableLayout->addWidget(Button2);

    auto* members =
        named(new QGroupBox(QStringLiteral("PCs im ausgewählten Raum"), global), "GroupBox5");
    edtSelRoom = named(new QLineEdit(members), "edtSelRoom");
    lstRoomPCs = named(new QListWidget(members), "lstRoomPCs");
    // Single selection here too, so selectedRoomComputer and removeRoomComputer work on the one
    // row chosen.
    lstRoomPCs->setSelectionMode(QAbstractItemView::SingleSelection);
    Button3 = named(new QPushButton(QStringLiteral("PC &hinzufügen"), members), "Button3");
    Button4 = named(new QPushButton(QStringLiteral("PC &entfernen"), members), "Button4");
    Button5 = named(new QPushButton(QStringLiteral("&Raum entfernen"), members), "Button5");
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = named(new QLabel(QStringLiteral("Raum:"), members), "Label9");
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
    // The stretch factors split the width two to three: the room list gets two fifths and the
    // selected room's box three fifths.
    globalLayout->addWidget(available, 2);
    globalLayout->addWidget(members, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(local);
    // Only the global box stretches, so extra height goes to the lists and the local box keeps its
    // natural height.
    layout->addWidget(global, 1);
}

// Each lambda captures `rooms` by reference, so that Rooms object must outlive the page's
// connections. A room row fires on a click, a keyboard move or a click on the already selected
// row, but not on refills from code.
void KonfigRoomsPage::bindHandlers(Rooms& rooms) {
    connectRowSelected(lstRooms, this,
                       [&rooms](const std::string& row) { rooms.lstRoomsClick(row); });
    connectGuarded(Button2, &QPushButton::clicked, this, [&rooms] { rooms.Button2Click(); });
    connectGuarded(Button3, &QPushButton::clicked, this, [&rooms] { rooms.Button3Click(); });
    connectGuarded(Button4, &QPushButton::clicked, this, [&rooms] { rooms.Button4Click(); });
    connectGuarded(Button5, &QPushButton::clicked, this, [&rooms] { rooms.Button5Click(); });
}

std::string KonfigRoomsPage::roomName() const {
    return toWire(edtSelRoom->text());
}

void KonfigRoomsPage::setRoomName(const std::string& name) {
    edtSelRoom->setText(fromWire(name));
}

void KonfigRoomsPage::setRoomNameReadOnly(bool readOnly) {
    edtSelRoom->setReadOnly(readOnly);
}

void KonfigRoomsPage::focusRoomName() {
    edtSelRoom->setFocus();
}

std::vector<std::string> KonfigRoomsPage::roomComputers() const {
    return listRows(lstRoomPCs);
}

void KonfigRoomsPage::setRoomComputers(const std::vector<std::string>& computers) {
    setListRows(lstRoomPCs, computers);
}

// Adds one row after the others and leaves the existing rows and selection in place, unlike
// setRoomComputers, which replaces every row.
void KonfigRoomsPage::appendRoomComputer(const std::string& computer) {
    lstRoomPCs->addItem(fromWire(computer));
}

// Returns -1 when no computer is selected.
int KonfigRoomsPage::selectedRoomComputer() const {
    return selectedListRow(lstRoomPCs);
}

// Leaves no row selected or current afterwards, so a second press of remove does not take the next
// row.
void KonfigRoomsPage::removeRoomComputer(int index) {
    removeListRow(lstRoomPCs, index);
}

// The combo gets a blank first entry and then the rooms, so room i in the list is combo item i+1.
// For example, rooms {"A","B"} give combo items "", "A", "B", with "B" at index 2. The blocker
// keeps the refill from reporting index changes.
void KonfigRoomsPage::setRooms(const std::vector<std::string>& rooms) {
    setListRows(lstRooms, rooms);
    const QSignalBlocker quiet(cmbLocalRoom);
    cmbLocalRoom->clear();
    cmbLocalRoom->addItem(QString());
    for (const std::string& room : rooms) {
        cmbLocalRoom->addItem(fromWire(room));
    }
    // A combo box selects its first item by itself; the list starts without a selection.
    cmbLocalRoom->setCurrentIndex(-1);
}

// The index counts the blank first entry: 0 selects the blank and -1 selects nothing.
void KonfigRoomsPage::selectLocalRoom(int item) {
    cmbLocalRoom->setCurrentIndex(item);
}

std::string KonfigRoomsPage::localRoom() const {
    // With no current item this returns an empty string without reading the combo's text.
    return cmbLocalRoom->currentIndex() >= 0 ? toWire(cmbLocalRoom->currentText()) : std::string();
}

}  // namespace pallidor
