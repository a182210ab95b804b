#pragma once
// The lines the simulated proxy sends, each complete with CR LF. Names travel as hex text
// where the console decodes them; raw fields go through the line format's quoting.

#include <string>
#include <string_view>
#include <vector>

#include "sim_classroom.h"

namespace simproxy {

std::string authStatusLine(std::string_view authstatus, std::string_view newversion,
                           std::string_view userName);
// clientcount, then username<i> (hex), locked<i>, computername<i> (hex), ip<i> per computer.
std::string refreshLine(const std::vector<SimComputer>& computers);
std::string clientUpdateLine(const SimComputer& computer);
std::string clientDeleteLine(std::string_view ip);
std::string studentMessageLine(std::string_view ip, std::string_view text);
std::string processListLine(const std::vector<std::string>& processes);
// "sendsubclass" (computer names of a room) or "sendsubclasslist" (room names).
std::string subclassLine(std::string_view action, const std::vector<std::string>& names);
std::string sendUsersLine(const std::vector<SimAccount>& accounts);
std::string sendSettingsLine(const std::vector<std::string>& invisibleUsers,
                             const std::vector<std::string>& invisibleHosts);
std::string userDetailLine(std::string_view userName, int permission);

}  // namespace simproxy
