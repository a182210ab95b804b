#include "core/admin/rooms.h"

#include "core/admin/configure_line.h"
#include "core/classroom/roster_branches.h"
#include "protocol/errors.h"
#include "protocol/hex_text.h"
#include "protocol/text_helpers.h"

namespace pallidor {

std::string getSubclassLine(const std::string& room) {
    return LineBuilder("getsubclass").add("subclass", StrToHexStr(room)).line();
}

std::string setSubclassListLine(const std::string& room,
                                const std::vector<std::string>& computers) {
    return configureLine("setsubclasslist")
        .add("subclass", StrToHexStr(room))
        .addNumbered("subclass", computers, ListValues::Hex)
        .add("subclasscount", std::to_string(computers.size()))
        .line();
}

std::string getSubclassListLine() {
    return LineBuilder("getsubclasslist").line();
}

int localRoomChoice(const std::vector<std::string>& rooms, const std::string& stored) {
    int choice = -1;
    if (stored.empty()) {
        return choice;
    }
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i] == stored) {
            choice = static_cast<int>(i) + 1;  // after the empty item
        }
    }
    return choice;
}

void Rooms::lstRoomsClick(const std::string& row) {
    view_.setRoomNameReadOnly(true);
    view_.setRoomName(row);
    sink_.SendToProxy(getSubclassLine(row));
}

void Rooms::Button2Click() {
    view_.setRoomName({});
    view_.setRoomNameReadOnly(false);
    view_.setRoomComputers({});
}

bool Rooms::roomNamed() {
    if (!view_.roomName().empty()) {
        return true;
    }
    dialogs_.showMessage(wireText("Bitte geben Sie zuerst einen Namen für den Raum an!"));
    view_.focusRoomName();
    return false;
}

void Rooms::Button3Click() {
    if (!roomNamed()) {
        return;
    }
    const std::optional<std::string> computer = dialogs_.inputBox(
        wireText("PC hinzufügen"),
        wireText("Bitte geben Sie den Namen des PCs ein, der hinzugefügt werden soll"));
    if (!computer) {
        return;
    }
    view_.appendRoomComputer(*computer);
    UpdateCurrentRoom();
}

void Rooms::Button4Click() {
    if (!roomNamed()) {
        return;
    }
    const int selected = view_.selectedRoomComputer();
    if (selected >= 0) {
        view_.removeRoomComputer(selected);
    }
    UpdateCurrentRoom();
}

void Rooms::Button5Click() {
    if (!roomNamed()) {
        return;
    }
    view_.setRoomComputers({});
    UpdateCurrentRoom();
}

void Rooms::UpdateCurrentRoom() {
    const std::string room = view_.roomName();
    if (room.empty()) {
        dialogs_.showMessage(wireText("Bitte tragen Sie einen Namen für den Raum ein!"));
        return;
    }
    sink_.SendToProxy(setSubclassListLine(room, view_.roomComputers()));
    view_.setRoomNameReadOnly(true);
    sink_.SendToProxy(getSubclassListLine());
}

void Rooms::sendSubclassList(const ParamList& line) {
    const std::vector<std::string> rooms = subclassNames(line);
    view_.setRooms(rooms);
    listed_ = true;
    view_.selectLocalRoom(localRoomChoice(rooms, settings_.readString("selectedroom")));
}

void Rooms::sendSubclass(const ParamList& line) {
    try {
        view_.setRoomComputers(subclassNames(line));
    } catch (const ConversionError&) {
        // A count that is not a number leaves the computers as they are, without a message.
    }
}

std::optional<std::string> Rooms::localRoomToStore() const {
    if (!listed_) {
        return std::nullopt;
    }
    return view_.localRoom();
}

}  // namespace pallidor
