/*
 * Turns one received line into the simulated proxy's reply. answerLine splits the line into
 * parameters, and answerFor dispatches on the lower-cased action. The helpers read or change the
 * ProxyState's classroom, auth script and process list, and build replies with the proxy_lines
 * functions. configure answers the three read-style cactions and hands every other caction to
 * changeConfiguration, which only changes state. A toclient line can yield several replies
 * appended into one string. If building a reply throws UnsendableField, the reply is dropped, but
 * state changes already made stay.
 */
#include "proxy_responder.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "protocol/errors.h"
#include "protocol/hex_text.h"
#include "protocol/query_line.h"
#include "proxy_lines.h"

namespace simproxy {
namespace {

using pallidor::BadCount;
using pallidor::HexStrToStr;
using pallidor::NumberedList;
using pallidor::ParamIndex;

// Accepts only a whole decimal int: "12" gives 12, a leading minus is allowed, and "12a", " 12",
// "" or an out-of-range value give nullopt.
std::optional<int> toInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// itemKey<i> for i below the count under countKey, hex-decoded; a bad count reads as 0.
std::vector<std::string> hexList(const ParamIndex& params, std::string_view countKey,
                                 std::string_view itemKey) {
    return NumberedList(params, countKey, itemKey, BadCount::IsNone).hexValues(itemKey);
}

// Each sign-in line consumes one scripted reply in order. Once the script is empty, defaultAuth is
// reused for every further sign-in.
std::string signIn(ProxyState& state, std::string_view signedInAs) {
    AuthReply reply = state.defaultAuth;
    if (!state.authScript.empty()) {
        reply = std::move(state.authScript.front());
        state.authScript.pop_front();
    }
    return authStatusLine(reply.authstatus, reply.newversion,
                          reply.userName.value_or(std::string(signedInAs)));
}

void updateUser(SimClassroom& room, const ParamIndex& params) {
    const std::optional<int> permission = toInt(params.value("permission"));
    // Without a numeric permission the whole request is ignored, so no account is created or
    // changed.
    if (!permission)
        return;
    const std::string name = params.value("username");
    const std::string password = params.value("password");
    SimAccount* account = room.findAccount(name);
    if (!account) {
        // A new account takes the password as given, even when it is empty; only an existing
        // account keeps its old password on empty.
        room.accounts.push_back({name, password, *permission});
        return;
    }
    if (!password.empty())
        account->password = password;
    account->permission = *permission;
}

void setRoom(SimClassroom& room, const ParamIndex& params) {
    // The room name comes from the plain "subclass" key, while the computer names come from the
    // numbered subclass items.
    const std::string name = HexStrToStr(params.value("subclass"));
    std::vector<std::string> computers = hexList(params, "subclasscount", "subclass");
    if (computers.empty()) {
        // Removes every room with that name. An unknown name with an empty list changes nothing.
        std::erase_if(room.rooms, [&](const SimRoom& r) { return r.name == name; });
    } else if (SimRoom* existing = room.findRoom(name)) {
        existing->computers = std::move(computers);
    } else {
        room.rooms.push_back({name, std::move(computers)});
    }
}

// Requests that change what the proxy keeps; none is answered.
void changeConfiguration(SimClassroom& room, std::string_view caction, const ParamIndex& params) {
    if (caction == "updateuser") {
        updateUser(room, params);
    } else if (caction == "deleteuser") {
        const std::string name = params.value("username");
        std::erase_if(room.accounts, [&](const SimAccount& a) { return a.name == name; });
    } else if (caction == "updateinvisible") {
        // Counts are read under invusercount and invhostcount, and items under privuser and
        // privhost. Both lists are replaced, so a missing or bad count empties that list.
        room.invisibleUsers = hexList(params, "invusercount", "privuser");
        room.invisibleHosts = hexList(params, "invhostcount", "privhost");
    } else if (caction == "setsubclasslist") {
        setRoom(room, params);
    }
}

std::string configure(SimClassroom& room, const ParamIndex& params) {
    // caction is lower-cased first, so "GetUsers" and "getusers" are handled alike.
    const std::string caction = pallidor::asciiLower(params.value("caction"));
    if (caction == "getsettings")
        return sendSettingsLine(room.invisibleUsers, room.invisibleHosts);
    if (caction == "getusers")
        return sendUsersLine(room.accounts);
    if (caction == "userdetail") {
        const SimAccount* account = room.findAccount(params.value("username"));
        // For an unknown account the answer is empty, so the console gets no reply.
        return account ? userDetailLine(account->name, account->permission) : std::string();
    }
    changeConfiguration(room, caction, params);
    return {};
}

std::string applyClientCommands(ProxyState& state, const ParamIndex& params) {
    std::string out;
    constexpr std::array<std::string_view, 2> kNames = {"ClientDst", "ClientData"};
    const NumberedList commands(params, "ClientCount", kNames, BadCount::IsNone);
    // The loop runs to the count under ClientCount. ClientDst and ClientData are read per index.
    for (int i = 0; i < commands.size(); ++i) {
        const std::string command = commands.value("ClientData", i);
        // Command texts are matched exactly and case-sensitively, unlike action and caction. A
        // process-list request is answered whatever its destination.
        if (command == "action|getprocesslist") {
            out += processListLine(state.processes);
            continue;
        }
        const bool lock = command == "action|lock";
        if (!lock && command != "action|unlock")
            continue;
        // An unknown destination ip is skipped silently, and no clientupdate is sent for it.
        if (SimComputer* pc = state.classroom.findByIp(commands.value("ClientDst", i))) {
            pc->locked = lock ? kLocked : kUnlocked;
            out += clientUpdateLine(*pc);
        }
    }
    return out;
}

std::string answerFor(ProxyState& state, const ParamIndex& params) {
    SimClassroom& room = state.classroom;
    const std::string action = pallidor::asciiLower(params.value("action"));
    if (action == "request_auth")
        return signIn(state, HexStrToStr(params.value("winuser")));
    if (action == "authenticate")
        return signIn(state, params.value("username"));
    if (action == "refresh")
        return refreshLine(room.computers);
    if (action == "getsubclass") {
        const SimRoom* found = room.findRoom(HexStrToStr(params.value("subclass")));
        return subclassLine("sendsubclass", found ? found->computers : std::vector<std::string>{});
    }
    if (action == "getsubclasslist") {
        std::vector<std::string> names;
        for (const SimRoom& r : room.rooms)
            names.push_back(r.name);
        return subclassLine("sendsubclasslist", names);
    }
    if (action == "configure")
        return configure(room, params);
    // When applyCommands is off, toclient lines are recorded by the caller but get no answer and
    // change nothing.
    if (action == "toclient" && state.applyCommands)
        return applyClientCommands(state, params);
    return {};
}

}  // namespace

std::string answerLine(ProxyState& state, std::string_view line) {
    if (!state.answerRequests)
        return {};
    const pallidor::ParamList params = pallidor::SplitQueryLine(std::string(line));
    try {
        return answerFor(state, ParamIndex(params));
    } catch (const pallidor::UnsendableField&) {
        // Every reply already built for this line is discarded with the exception.
        return {};
    }
}

}  // namespace simproxy
