#include "core/classroom/roster_branches.h"

#include <algorithm>
#include <array>
#include <span>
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

// Lists one entry of a "refresh" line.
bool listEntry(const RosterContext& context, std::string_view userName, std::string_view locked,
               std::string_view computerName, std::string_view ip) {
    return UpdateClient(context, ip, HexStrToStr(computerName), HexStrToStr(userName), locked);
}

// How many rows ahead the roster is told which IPs come.
constexpr std::size_t kAhead = 8;

constexpr std::array<std::string_view, 4> kEntryNames = {"username", "locked", "computername",
                                                         "ip"};

// The entries as the line hands them on, each listed kAhead entries later.
class EntriesInOrder final : public EntryVisitor {
public:
    explicit EntriesInOrder(const RosterContext& context) : context_(context) {}

    void size(int entries) override { context_.roster.reserve(entries); }
    void entry(std::span<const std::string_view> values) override {
        context_.roster.expect(values[3]);
        std::array<std::string_view, 4>& slot = ahead_[taken_ % kAhead];
        if (taken_ >= kAhead) {
            listAt(slot);
        }
        std::copy(values.begin(), values.end(), slot.begin());
        ++taken_;
    }
    // Lists the entries still held back.
    void finish() {
        for (std::size_t i = taken_ > kAhead ? taken_ - kAhead : 0; i < taken_; ++i) {
            listAt(ahead_[i % kAhead]);
        }
    }

private:
    void listAt(const std::array<std::string_view, 4>& values) {
        listEntry(context_, values[0], values[1], values[2], values[3]);
    }

    const RosterContext& context_;
    std::array<std::array<std::string_view, 4>, kAhead> ahead_{};
    std::size_t taken_ = 0;
};

}  // namespace

std::vector<std::string> subclassNames(const ParamList& params) {
    const ParamIndex line(params);
    return NumberedList(line, "subclasscount", "subclass").hexValues("subclass");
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

namespace {

// The rows of a "refresh" line, into a rebuild under way.
bool listEntries(const RosterContext& context, const ParamList& params,
                 ClientRoster::Rebuild& rebuild) {
    // The proxy's own order is read in one pass; a line in another order starts over through
    // the index. An auto-lock line cannot be taken back, so while locking all is in force the
    // index is read from the start.
    if (!context.lockAllActive) {
        EntriesInOrder entries(context);
        if (readEntriesInOrder(params, "clientcount", kEntryNames, entries)) {
            entries.finish();
            return false;
        }
        rebuild.restart();
    }
    const ParamIndex line(params);
    const NumberedList entries(line, "clientcount", kEntryNames);
    context.roster.reserve(roomFor(entries.size(), params.size()));
    const auto userNames = entries.key(kEntryNames[0]);
    const auto locked = entries.key(kEntryNames[1]);
    const auto computerNames = entries.key(kEntryNames[2]);
    const auto ips = entries.key(kEntryNames[3]);
    bool leftOut = false;
    for (int i = 0; i < entries.size(); ++i) {
        if (i + static_cast<int>(kAhead) < entries.size()) {
            context.roster.expect(ips[i + static_cast<int>(kAhead)]);
        }
        leftOut |= listEntry(context, userNames[i], locked[i], computerNames[i], ips[i]);
    }
    return leftOut;
}

}  // namespace

bool refreshBranch(const RosterContext& context, ParamList line) {
    ClientRoster::Rebuild rebuild(context.roster);
    const bool leftOut = listEntries(context, line, rebuild);
    // A long line's text and fields are not kept alive beside the sort's scratch.
    line = ParamList();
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
