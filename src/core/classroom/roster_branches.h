#pragma once
// The client list's branches of the dispatcher and the room request.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/classroom/client_roster.h"
#include "core/dispatch/line_sink.h"
#include "protocol/query_line.h"

namespace pallidor {

// What the client list's branches reach of the classroom.
struct RosterContext {
    ClientRoster& roster;
    LineSink& sink;
    const bool& lockAllActive;  // LockAllActive, read as each row is added
};

// UpdateClient with the auto-lock line for a row added while locking all is in force. The row
// is listed whatever its IP; true when its IP cannot be named in a line, so the auto-lock line
// was left out.
bool UpdateClient(const RosterContext& context, std::string_view ip, std::string_view computerName,
                  std::string_view userName, std::string_view locked);

// "refresh" up to the to-do actions: empties the list, then fills it from the numbered keys.
// A "clientcount" that is not a number throws ConversionError with the list left empty.
// Every row is listed; true when an auto-lock line was left out, for the caller to report once.
// The line is let go once its entries are read, before the rows are sorted.
bool refreshBranch(const RosterContext& context, ParamList line);
// Reports a left-out auto-lock line by UnsendableField, once the row is listed.
void clientUpdateBranch(const RosterContext& context, const ParamList& line);
void clientDeleteBranch(ClientRoster& roster, const ParamList& line);
// The names of a "sendsubclass" or "sendsubclasslist" line, decoded from hex text in the
// order of their numbers. Throws ConversionError for a count that is not a number.
std::vector<std::string> subclassNames(const ParamList& params);

// "sendsubclass" while the configuration dialog is closed. "action,refresh" is sent in every
// case, before a ConversionError of the count travels on.
void sendSubclassBranch(ClientRoster& roster, LineSink& sink, const ParamList& line);

// The room is `roomParam` unless empty, else `selectedRoom()` (read anew each time; it may
// throw, and then nothing is sent); "spec_noroom" as `roomParam` means no room.
void RequestClientList(ClientRoster& roster, LineSink& sink, const std::string& roomParam,
                       const std::function<std::string()>& selectedRoom);

}  // namespace pallidor
