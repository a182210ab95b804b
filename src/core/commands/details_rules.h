#pragma once
// The client details: the process-list request, the reply that fills the list, the caption
// and the kill command. Texts are wire bytes (Windows-1252).

#include <string>
#include <string_view>
#include <vector>

#include "protocol/query_line.h"
#include "protocol/toclient.h"

namespace pallidor {

inline const std::string kGetProcessList = clientCommand("getprocesslist");

// The processes of a "sendprocesslist" reply in the order received: "processcount" entries
// (an empty or missing count is 0), each "process<i>" decoded from hex text, a missing one
// empty. Throws ConversionError for a count that is not an integer.
std::vector<std::string> processListFromReply(const ParamIndex& reply);

// "Details für <name>", while loading with " - bitte warten, Listen werden geladen".
std::string detailsCaption(std::string_view computerName, bool loading);

// "action|killprocess|processfilename|" and the selected name as listed, raw. Throws
// ConsoleError, the list's index error, when `selected` names no entry.
std::string killCommand(const std::vector<std::string>& processes, int selected);

}  // namespace pallidor
