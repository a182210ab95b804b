#pragma once
// The rooms tab: this console's own room, chosen from the proxy's room list, and the editing
// of one room's computers, sent whole after every change. Names travel hex-encoded.

#include <optional>
#include <string>
#include <vector>

#include "core/admin/dialog_ports.h"
#include "core/dispatch/line_sink.h"
#include "core/settings/settings_store.h"
#include "protocol/query_line.h"

namespace pallidor {

// "action,getsubclass,subclass,<hex name>": the computers of one room.
std::string getSubclassLine(const std::string& room);
// The room with all its computers, numbered in list order, then their count.
std::string setSubclassListLine(const std::string& room, const std::vector<std::string>& computers);
// "action,getsubclasslist".
std::string getSubclassListLine();

// The item of the local-room list (an empty item, then `rooms`) that equals `stored`, the last
// of equal ones; -1 when `stored` is empty or equals no room.
int localRoomChoice(const std::vector<std::string>& rooms, const std::string& stored);

class RoomsView {
public:
    // The name of the room being edited.
    virtual std::string roomName() const = 0;
    virtual void setRoomName(const std::string& name) = 0;
    virtual void setRoomNameReadOnly(bool readOnly) = 0;
    virtual void focusRoomName() = 0;
    // The computers of the room being edited.
    virtual std::vector<std::string> roomComputers() const = 0;
    virtual void setRoomComputers(const std::vector<std::string>& computers) = 0;
    virtual void appendRoomComputer(const std::string& computer) = 0;
    // The selected computer, -1 for none.
    virtual int selectedRoomComputer() const = 0;
    virtual void removeRoomComputer(int index) = 0;
    // Refills the local-room list (an empty item, then the rooms) and the room list, both
    // without a selection.
    virtual void setRooms(const std::vector<std::string>& rooms) = 0;
    // Selects an item of the local-room list; -1 selects none.
    virtual void selectLocalRoom(int item) = 0;
    // The text of the selected local room, empty when none is selected.
    virtual std::string localRoom() const = 0;

protected:
    ~RoomsView() = default;
};

class Rooms {
public:
    Rooms(RoomsView& view, LineSink& sink, DialogPorts& dialogs, SettingsStore& settings)
        : view_(view), sink_(sink), dialogs_(dialogs), settings_(settings) {}

    void lstRoomsClick(const std::string& row);
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void UpdateCurrentRoom();

    // "sendsubclasslist": refills both lists, then selects the stored local room. A count that
    // is not a number throws ConversionError before anything changes; a stored value that is
    // not text throws after the refill.
    void sendSubclassList(const ParamList& line);
    // "sendsubclass": refills the computers; a count that is not a number changes nothing.
    void sendSubclass(const ParamList& line);

    // The local room for OK to store; nothing until a room list has filled the tab in this
    // dialog, so that an early OK keeps the stored room instead of listing every computer.
    std::optional<std::string> localRoomToStore() const;

private:
    // False, after the message, when no room name has been given.
    bool roomNamed();

    RoomsView& view_;
    LineSink& sink_;
    DialogPorts& dialogs_;
    SettingsStore& settings_;
    bool listed_ = false;
};

}  // namespace pallidor
