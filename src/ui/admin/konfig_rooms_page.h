/*
 * Declares the rooms page: public pointers to the combo, both lists, the name field and the four
 * buttons, plus bindHandlers. The RoomsView overrides are private, so Rooms reaches them only
 * through its view interface.
 */
#pragma once
// The configuration dialog's rooms page: this computer's room and the rooms' computers.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "core/admin/rooms.h"

namespace pallidor {

class KonfigRoomsPage : public QWidget, public RoomsView {
    Q_OBJECT
public:
    KonfigRoomsPage();

    // Call once after construction. `rooms` is held by reference in every connection, so it must
    // outlive this page.
    void bindHandlers(Rooms& rooms);

    QComboBox* cmbLocalRoom;
    QListWidget* lstRooms;
    QPushButton* Button2;
    QLineEdit* edtSelRoom;
    QListWidget* lstRoomPCs;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

private:
    std::string roomName() const override;
    void setRoomName(const std::string& name) override;
    void setRoomNameReadOnly(bool readOnly) override;
    void focusRoomName() override;
    std::vector<std::string> roomComputers() const override;
    void setRoomComputers(const std::vector<std::string>& computers) override;
    void appendRoomComputer(const std::string& computer) override;
    int selectedRoomComputer() const override;
    void removeRoomComputer(int index) override;
    void setRooms(const std::vector<std::string>& rooms) override;
    void selectLocalRoom(int item) override;
    std::string localRoom() const override;
};

}  // namespace pallidor
