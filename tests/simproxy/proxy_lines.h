#pragma once
// The lines the simulated proxy sends, each complete with CR LF. Names travel as hex text
// where the console decodes them; raw fields go through the line format's quoting.

#include <string>
#include <string_view>
#include <vector>

#include "sim_classroom.h"

namespace simproxy {

std::string AuthStatusLine(std::string_view authstatus, std::string_view newversion,
                           std::string_view userName);
// clientcount, then username<i> (hex), locked<i>, computername<i> (hex), ip<i> per computer.
std::string RefreshLine(const std::vector<SimComputer>& computers);
std::string ClientUpdateLine(const SimComputer& computer);
std::string ClientDeleteLine(std::string_view ip);
std::string StudentMessageLine(std::string_view ip, std::string_view text);
std::string ProcessListLine(const std::vector<std::string>& processes);
// "sendsubclass" (computer names of a room) or "sendsubclasslist" (room names).
std::string SubclassLine(std::string_view action, const std::vector<std::string>& names);
std::string SendUsersLine(const std::vector<SimAccount>& accounts);
std::string SendSettingsLine(const std::vector<std::string>& invisibleUsers,
                             const std::vector<std::string>& invisibleHosts);
std::string UserDetailLine(std::string_view userName, int permission);

}  // namespace simproxy
