#include "proxy_lines.h"

#include "protocol/hex_text.h"
#include "protocol/line_builder.h"

namespace simproxy {
namespace {

using pallidor::LineBuilder;
using pallidor::StrToHexStr;

std::string Key(std::string_view name, std::size_t index) {
    return std::string(name) + std::to_string(index);
}

// countKey, n, then itemKey<i> per item, hex-encoded or raw.
void AddList(LineBuilder& line, std::string_view countKey, std::string_view itemKey,
             const std::vector<std::string>& items, bool hex) {
    line.add(countKey, std::to_string(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        line.add(Key(itemKey, i), hex ? StrToHexStr(items[i]) : items[i]);
}

LineBuilder Configure(std::string_view caction) {
    LineBuilder line("configure");
    line.add("caction", caction);
    return line;
}

}  // namespace

std::string AuthStatusLine(std::string_view authstatus, std::string_view newversion,
                           std::string_view userName) {
    return LineBuilder("authstatus")
        .add("authstatus", authstatus)
        .add("newversion", newversion)
        .add("username", StrToHexStr(userName))
        .line();
}

std::string RefreshLine(const std::vector<SimComputer>& computers) {
    LineBuilder line("refresh");
    line.add("clientcount", std::to_string(computers.size()));
    for (std::size_t i = 0; i < computers.size(); ++i) {
        const SimComputer& pc = computers[i];
        line.add(Key("username", i), StrToHexStr(pc.userName))
            .add(Key("locked", i), pc.locked)
            .add(Key("computername", i), StrToHexStr(pc.computerName))
            .add(Key("ip", i), pc.ip);
    }
    return line.line();
}

std::string ClientUpdateLine(const SimComputer& computer) {
    return LineBuilder("clientupdate")
        .add("username", StrToHexStr(computer.userName))
        .add("locked", computer.locked)
        .add("computername", StrToHexStr(computer.computerName))
        .add("ip", computer.ip)
        .line();
}

std::string ClientDeleteLine(std::string_view ip) {
    return LineBuilder("clientdelete").add("ip", ip).line();
}

std::string StudentMessageLine(std::string_view ip, std::string_view text) {
    return LineBuilder("message").add("sendingclient", ip).add("message", StrToHexStr(text)).line();
}

std::string ProcessListLine(const std::vector<std::string>& processes) {
    LineBuilder line("sendprocesslist");
    AddList(line, "processcount", "process", processes, true);
    return line.line();
}

std::string SubclassLine(std::string_view action, const std::vector<std::string>& names) {
    LineBuilder line(action);
    AddList(line, "subclasscount", "subclass", names, true);
    return line.line();
}

std::string SendUsersLine(const std::vector<SimAccount>& accounts) {
    std::vector<std::string> names;
    names.reserve(accounts.size());
    for (const SimAccount& account : accounts)
        names.push_back(account.name);
    LineBuilder line = Configure("sendusers");
    AddList(line, "usercount", "user", names, false);
    return line.line();
}

std::string SendSettingsLine(const std::vector<std::string>& invisibleUsers,
                             const std::vector<std::string>& invisibleHosts) {
    LineBuilder line = Configure("sendsettings");
    AddList(line, "privusercount", "privuser", invisibleUsers, false);
    AddList(line, "privhostcount", "privhost", invisibleHosts, false);
    return line.line();
}

std::string UserDetailLine(std::string_view userName, int permission) {
    return Configure("userdetail")
        .add("username", userName)
        .add("permission", std::to_string(permission))
        .line();
}

}  // namespace simproxy
