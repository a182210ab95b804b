#pragma once
// What the simulated proxy knows: the student computers, the rooms, the teacher accounts
// and the invisible lists. Plain data; the proxy's answers read and change it.

#include <string>
#include <string_view>
#include <vector>

namespace simproxy {

struct SimComputer {
    std::string ip;
    std::string computerName;
    std::string userName;
    std::string locked;  // sent as it stands; the console shows it as received
};

struct SimRoom {
    std::string name;
    std::vector<std::string> computers;  // computer names
};

struct SimAccount {
    std::string name;
    std::string password;
    int permission = 1;  // 0 disabled, 1 normal user, 2 administrator
};

// The "locked" values this proxy writes when it changes a computer's state itself.
inline constexpr std::string_view kLocked = "true";
inline constexpr std::string_view kUnlocked = "false";

struct SimClassroom {
    std::vector<SimComputer> computers;
    std::vector<SimRoom> rooms;
    std::vector<SimAccount> accounts;
    std::vector<std::string> invisibleUsers;
    std::vector<std::string> invisibleHosts;

    SimComputer* findByIp(std::string_view ip);
    SimRoom* findRoom(std::string_view name);
    SimAccount* findAccount(std::string_view name);
};

// n computers PC01.. (wider numbers from 100 on) at 10.0.0.1.. (10.0.1.1.. beyond 254),
// signed in as schueler01.., unlocked; split into the rooms "Raum 1" and "Raum 2";
// one account "admin" (password "admin", administrator).
SimClassroom makeClassroom(int count);

// Rooms written as "Raum 1:PC01,PC02;Raum 2:PC03". Empty parts are skipped.
std::vector<SimRoom> parseRooms(std::string_view text);

}  // namespace simproxy
