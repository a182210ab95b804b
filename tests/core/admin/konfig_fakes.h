/*
 * Provides recording implementations of the view and dialog interfaces and bundles them, with the
 * shared line sink and settings store, into Konfig for the tests. A single FakeView serves all
 * five view interfaces through public fields. The tests set those fields, call a KonfigRules
 * method, and then read back the fields, the sent lines, the shown messages and the store. Setters
 * that replace or shrink a list also reset that list's selection to -1. FakeDialogs answers input
 * boxes from a queue and records every question asked.
 */
#pragma once
// Plain stand-ins for what the configuration dialog's logic talks to: the fields and the
// boxes; the line sink and the settings store are the shared ones.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/admin/konfig_rules.h"
#include "memory_settings.h"
#include "protocol/text_helpers.h"
#include "sent_lines.h"

namespace konfigtest {

using pallidor::InvisibleList;
using pallidor::ScreenshotSize;
using pallidor::wireText;

// The dialog's fields as values. Selections are indices, -1 for none.
struct FakeView : pallidor::KonfigView,
                  pallidor::LocalView,
                  pallidor::UsersView,
                  pallidor::InvisibleView,
                  pallidor::RoomsView {
    std::string proxyText;
    std::optional<ScreenshotSize> size;  // no radio button selected
    bool ticked = false;
    std::vector<std::string> localRooms;  // the local-room list, empty item first
    // An index into localRooms; -1 means none, and 0 is the leading empty item.
    int localRoomItem = -1;
    bool roomTab = true;
    bool privTab = true;

    std::string addCaption = wireText("Benutzer &anlegen/ändern");
    bool deleteEnabled = true;
    std::string user;
    bool userReadOnly = false;
    std::string pass1, pass2;
    int level = 1;
    std::string description;
    std::vector<std::string> users;

    // A list that was never set reads as empty through entries().
    std::map<InvisibleList, std::vector<std::string>> lists;
    // Both keys must exist, because selected() uses at() and throws on a missing list.
    std::map<InvisibleList, int> listSelection = {{InvisibleList::Users, -1},
                                                  {InvisibleList::Hosts, -1}};

    std::string room;
    bool roomReadOnly = false;
    bool roomFocused = false;
    std::vector<std::string> computers;
    int computerSelection = -1;
    std::vector<std::string> rooms;

    std::string proxy() const override { return proxyText; }
    void setProxy(const std::string& proxy) override { proxyText = proxy; }
    // An unset size reports Size800 to the rules, but size itself stays empty, so a test can see
    // that nothing was chosen.
    ScreenshotSize screenshotSize() const override {
        return size.value_or(ScreenshotSize::Size800);
    }
    void setScreenshotSize(ScreenshotSize s) override { size = s; }
    bool resizeTicked() const override { return ticked; }
    void setResizeTicked(bool t) override { ticked = t; }
    // at() throws if the chosen item lies past the end of localRooms.
    std::string localRoom() const override {
        return localRoomItem >= 0 ? localRooms.at(std::size_t(localRoomItem)) : std::string();
    }
    bool roomTabShown() const override { return roomTab; }
    bool privTabShown() const override { return privTab; }

    void setAddCaption(const std::string& caption) override { addCaption = caption; }
    void setDeleteEnabled(bool enabled) override { deleteEnabled = enabled; }
    std::string userName() const override { return user; }
    void setUserName(const std::string& name) override { user = name; }
    void setUserNameReadOnly(bool readOnly) override { userReadOnly = readOnly; }
    std::string password1() const override { return pass1; }
    std::string password2() const override { return pass2; }
    void clearPasswords() override { pass1 = pass2 = std::string(); }
    int permission() const override { return level; }
    void setPermission(int selection) override { level = selection; }
    void setDescription(const std::string& text) override { description = text; }
    void setUsers(const std::vector<std::string>& rows) override { users = rows; }

    std::vector<std::string> entries(InvisibleList list) const override {
        const auto found = lists.find(list);
        return found == lists.end() ? std::vector<std::string>{} : found->second;
    }
    // Replacing a list also clears its selection, as a refilled list box would.
    void setEntries(InvisibleList list, const std::vector<std::string>& e) override {
        lists[list] = e;
        listSelection[list] = -1;
    }
    void append(InvisibleList list, const std::string& entry) override {
        lists[list].push_back(entry);
    }
    int selected(InvisibleList list) const override { return listSelection.at(list); }
    // Clears the selection after erasing, so a second delete without a new choice removes nothing.
    void remove(InvisibleList list, int index) override {
        lists[list].erase(lists[list].begin() + index);
        listSelection[list] = -1;
    }

    std::string roomName() const override { return room; }
    void setRoomName(const std::string& name) override { room = name; }
    void setRoomNameReadOnly(bool readOnly) override { roomReadOnly = readOnly; }
    void focusRoomName() override { roomFocused = true; }
    std::vector<std::string> roomComputers() const override { return computers; }
    void setRoomComputers(const std::vector<std::string>& c) override {
        computers = c;
        computerSelection = -1;
    }
    void appendRoomComputer(const std::string& computer) override { computers.push_back(computer); }
    int selectedRoomComputer() const override { return computerSelection; }
    void removeRoomComputer(int index) override {
        computers.erase(computers.begin() + index);
        computerSelection = -1;
    }
    // Rebuilds the local-room list with an empty first item, so local item k (k ≥ 1) is r[k-1]. It
    // also clears the local choice.
    void setRooms(const std::vector<std::string>& r) override {
        rooms = r;
        localRooms = {""};
        localRooms.insert(localRooms.end(), r.begin(), r.end());
        localRoomItem = -1;
    }
    void selectLocalRoom(int item) override { localRoomItem = item; }
};

// Input boxes answer from a script (nothing: "Abbrechen"); `during` runs while a box is open.
struct FakeDialogs : pallidor::DialogPorts {
    std::vector<std::string> messages;
    std::deque<std::optional<std::string>> answers;
    std::vector<std::pair<std::string, std::string>> asked;  // caption, prompt
    // Runs after the question is recorded and before the answer is taken, so a handler called from
    // it sees the view while the box is open.
    std::function<void()> during;

    void showMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> inputBox(const std::string& caption,
                                        const std::string& prompt) override {
        asked.emplace_back(caption, prompt);
        if (during) {
            during();
        }
        // An empty queue answers nullopt, the same as a cancelled box.
        std::optional<std::string> answer = answers.empty() ? std::nullopt : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return answer;
    }
};

// The whole dialog's logic over the fakes.
struct Konfig {
    FakeView view;
    testsupport::SentLines sink;
    FakeDialogs dialogs;
    testsupport::MemorySettings settings;
    // The one FakeView fills all five view slots. rules is declared last so that view, sink,
    // dialogs and settings are constructed before it binds them.
    pallidor::KonfigRules rules{view, view, view, view, view, sink, dialogs, settings};
};

}  // namespace konfigtest
