/*
 * Holds the lookup helpers and builders for the simulated classroom data. findBy gives the three
 * SimClassroom finders a linear search that returns a pointer to the first match, or null. The
 * pointer points into the vector, so any later push_back or erase on that vector can invalidate
 * it. makeClassroom generates the default classroom, and parseRooms reads rooms from the
 * command-line text form.
 */
#include "sim_classroom.h"

#include <algorithm>

namespace simproxy {
namespace {

template <typename T, typename Key>
T* findBy(std::vector<T>& items, std::string_view wanted, Key key) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const T& item) { return key(item) == wanted; });
    // Only the first match is returned, so later entries with the same key are never found.
    return it == items.end() ? nullptr : &*it;
}

// Pads with leading zeros up to width but never cuts: ("PC", 7, 2) gives "PC07", and ("PC", 123,
// 2) gives "PC123".
std::string numbered(std::string_view prefix, int number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, width - digits.size(), '0');
    return std::string(prefix) + digits;
}

// Empty pieces are kept: "a,,b" gives "a", "", "b", and "" gives one empty piece, which is why
// parseRooms skips empty parts and names.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

SimComputer* SimClassroom::findByIp(std::string_view ip) {
    return findBy(computers, ip, [](const SimComputer& c) -> const std::string& { return c.ip; });
}

SimRoom* SimClassroom::findRoom(std::string_view name) {
    return findBy(rooms, name, [](const SimRoom& r) -> const std::string& { return r.name; });
}

SimAccount* SimClassroom::findAccount(std::string_view name) {
    return findBy(accounts, name, [](const SimAccount& a) -> const std::string& { return a.name; });
}

SimClassroom makeClassroom(int count) {
    SimClassroom room;
    // The width is the digit count of count, at least 2. A count of 30 gives PC01..PC30, and 150
    // gives PC001..PC150.
    const int width = std::max<int>(2, std::to_string(count).size());
    room.rooms = {{"Raum 1", {}}, {"Raum 2", {}}};
    for (int k = 0; k < count; ++k) {
        SimComputer pc;
        pc.ip = "10.0." + std::to_string(k / 254) + "." + std::to_string(k % 254 + 1);
        pc.computerName = numbered("PC", k + 1, width);
        pc.userName = numbered("schueler", k + 1, width);
        pc.locked = kUnlocked;
        // The first half, rounded up, goes to Raum 1. A count of 5 puts PC01..PC03 in Raum 1 and
        // PC04..PC05 in Raum 2.
        room.rooms[k < (count + 1) / 2 ? 0 : 1].computers.push_back(pc.computerName);
        room.computers.push_back(std::move(pc));
    }
    room.accounts.push_back({"admin", "admin", 2});
    return room;
}

std::vector<SimRoom> parseRooms(std::string_view text) {
    std::vector<SimRoom> rooms;
    for (std::string_view part : split(text, ';')) {
        if (part.empty())
            continue;
        const auto colon = part.find(':');
        // The name is everything before the first colon. A part without a colon becomes a room
        // with no computers.
        SimRoom room{std::string(part.substr(0, colon)), {}};
        if (colon != std::string_view::npos) {
            for (std::string_view name : split(part.substr(colon + 1), ','))
                if (!name.empty())
                    room.computers.emplace_back(name);
        }
        rooms.push_back(std::move(room));
    }
    return rooms;
}

}  // namespace simproxy
