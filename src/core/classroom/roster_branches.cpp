#include "core/classroom/roster_branches.h"

#include <vector>

#include "protocol/hex_text.h"
#include "protocol/line_builder.h"
#include "protocol/text_helpers.h"
#include "protocol/toclient.h"

namespace pallidor {

namespace {

constexpr std::string_view kNoRoom = "spec_noroom";

std::string refreshRequest() {
    return LineBuilder("refresh").line();
}

}  // namespace

std::vector<std::string> subclassNames(const ParamList& params) {
    const ParamIndex line(params);
    return NumberedList(line, "subclasscount").hexValues("subclass");
}

bool UpdateClient(const RosterContext& context, std::string_view ip, std::string_view computerName,
                  std::string_view userName, std::string_view locked) {
    const auto update = context.roster.UpdateClient(ip, computerName, userName, locked);
    if (update != ClientRoster::Update::Inserted || !context.lockAllActive) {
        return false;
    }
    if (!isSendable(ip)) {
        return true;
    }
    context.sink.SendToProxy(autoLockLine(ip));
    return false;
}

bool refreshBranch(const RosterContext& context, const ParamList& params) {
    const ParamIndex line(params);
    const ClientRoster::Rebuild rebuild(context.roster);
    const NumberedList entries(line, "clientcount");
    context.roster.reserve(entries.size());
    const auto userNames = entries.key("username");
    const auto locked = entries.key("locked");
    const auto computerNames = entries.key("computername");
    const auto ips = entries.key("ip");
    // How many rows ahead the roster is told which IPs come.
    constexpr int kAhead = 8;
    bool leftOut = false;
    for (int i = 0; i < entries.size(); ++i) {
        if (i + kAhead < entries.size()) {
            context.roster.expect(ips[i + kAhead]);
        }
        const std::string userName = HexStrToStr(userNames[i]);
        const std::string computerName = HexStrToStr(computerNames[i]);
        leftOut |= UpdateClient(context, ips[i], computerName, userName, locked[i]);
    }
    return leftOut;
}

void clientUpdateBranch(const RosterContext& context, const ParamList& line) {
    throwIfLeftOut(UpdateClient(
        context, GetParamValue(line, "ip"), HexStrToStr(GetParamValue(line, "computername")),
        HexStrToStr(GetParamValue(line, "username")), GetParamValue(line, "locked")));
}

void clientDeleteBranch(ClientRoster& roster, const ParamList& line) {
    roster.DeleteClient(GetParamValue(line, "ip"));
}

void sendSubclassBranch(ClientRoster& roster, LineSink& sink, const ParamList& params) {
    roster.setRoomFilter({});
    try {
        roster.setRoomFilter(subclassNames(params));
    } catch (...) {
        sink.SendToProxy(refreshRequest());
        throw;
    }
    sink.SendToProxy(refreshRequest());
}

void RequestClientList(ClientRoster& roster, LineSink& sink, const std::string& roomParam,
                       const std::function<std::string()>& selectedRoom) {
    const std::string room = roomParam == kNoRoom ? std::string()
                             : roomParam.empty()  ? selectedRoom()
                                                  : roomParam;
    if (!room.empty()) {
        sink.SendToProxy(LineBuilder("getsubclass").add("subclass", StrToHexStr(room)).line());
        return;
    }
    roster.switchRoomFilterOff();
    sink.SendToProxy(refreshRequest());
}

}  // namespace pallidor
