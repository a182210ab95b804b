#include "proxy_responder.h"

#include <algorithm>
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

std::optional<int> ToInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// itemKey<i> for i below the count under countKey, hex-decoded; a bad count reads as 0.
std::vector<std::string> HexList(const ParamIndex& params, std::string_view countKey,
                                 std::string_view itemKey) {
    return NumberedList(params, countKey, BadCount::IsNone).hexValues(itemKey);
}

std::string SignIn(ProxyState& state, std::string_view signedInAs) {
    AuthReply reply = state.defaultAuth;
    if (!state.authScript.empty()) {
        reply = std::move(state.authScript.front());
        state.authScript.pop_front();
    }
    return AuthStatusLine(reply.authstatus, reply.newversion,
                          reply.userName.value_or(std::string(signedInAs)));
}

void UpdateUser(SimClassroom& room, const ParamIndex& params) {
    const std::optional<int> permission = ToInt(params.value("permission"));
    if (!permission)
        return;
    const std::string name = params.value("username");
    const std::string password = params.value("password");
    SimAccount* account = room.findAccount(name);
    if (!account) {
        room.accounts.push_back({name, password, *permission});
        return;
    }
    if (!password.empty())
        account->password = password;
    account->permission = *permission;
}

void SetRoom(SimClassroom& room, const ParamIndex& params) {
    const std::string name = HexStrToStr(params.value("subclass"));
    std::vector<std::string> computers = HexList(params, "subclasscount", "subclass");
    if (computers.empty()) {
        std::erase_if(room.rooms, [&](const SimRoom& r) { return r.name == name; });
    } else if (SimRoom* existing = room.findRoom(name)) {
        existing->computers = std::move(computers);
    } else {
        room.rooms.push_back({name, std::move(computers)});
    }
}

// Requests that change what the proxy keeps; none is answered.
void ChangeConfiguration(SimClassroom& room, std::string_view caction, const ParamIndex& params) {
    if (caction == "updateuser") {
        UpdateUser(room, params);
    } else if (caction == "deleteuser") {
        const std::string name = params.value("username");
        std::erase_if(room.accounts, [&](const SimAccount& a) { return a.name == name; });
    } else if (caction == "updateinvisible") {
        room.invisibleUsers = HexList(params, "invusercount", "privuser");
        room.invisibleHosts = HexList(params, "invhostcount", "privhost");
    } else if (caction == "setsubclasslist") {
        SetRoom(room, params);
    }
}

std::string Configure(SimClassroom& room, const ParamIndex& params) {
    const std::string caction = pallidor::asciiLower(params.value("caction"));
    if (caction == "getsettings")
        return SendSettingsLine(room.invisibleUsers, room.invisibleHosts);
    if (caction == "getusers")
        return SendUsersLine(room.accounts);
    if (caction == "userdetail") {
        const SimAccount* account = room.findAccount(params.value("username"));
        return account ? UserDetailLine(account->name, account->permission) : std::string();
    }
    ChangeConfiguration(room, caction, params);
    return {};
}

std::string ApplyCommands(ProxyState& state, const ParamIndex& params) {
    std::string out;
    const NumberedList commands(params, "ClientCount", BadCount::IsNone);
    for (int i = 0; i < commands.size(); ++i) {
        const std::string command = commands.value("ClientData", i);
        if (command == "action|getprocesslist") {
            out += ProcessListLine(state.processes);
            continue;
        }
        const bool lock = command == "action|lock";
        if (!lock && command != "action|unlock")
            continue;
        if (SimComputer* pc = state.classroom.findByIp(commands.value("ClientDst", i))) {
            pc->locked = lock ? kLocked : kUnlocked;
            out += ClientUpdateLine(*pc);
        }
    }
    return out;
}

std::string Answer(ProxyState& state, const ParamIndex& params) {
    SimClassroom& room = state.classroom;
    const std::string action = pallidor::asciiLower(params.value("action"));
    if (action == "request_auth")
        return SignIn(state, HexStrToStr(params.value("winuser")));
    if (action == "authenticate")
        return SignIn(state, params.value("username"));
    if (action == "refresh")
        return RefreshLine(room.computers);
    if (action == "getsubclass") {
        const SimRoom* found = room.findRoom(HexStrToStr(params.value("subclass")));
        return SubclassLine("sendsubclass", found ? found->computers : std::vector<std::string>{});
    }
    if (action == "getsubclasslist") {
        std::vector<std::string> names;
        for (const SimRoom& r : room.rooms)
            names.push_back(r.name);
        return SubclassLine("sendsubclasslist", names);
    }
    if (action == "configure")
        return Configure(room, params);
    if (action == "toclient" && state.applyCommands)
        return ApplyCommands(state, params);
    return {};
}

}  // namespace

std::string AnswerLine(ProxyState& state, std::string_view line) {
    if (!state.answerRequests)
        return {};
    const pallidor::ParamList params = pallidor::SplitQueryLine(line);
    try {
        return Answer(state, ParamIndex(params));
    } catch (const pallidor::UnsendableField&) {
        return {};
    }
}

}  // namespace simproxy
