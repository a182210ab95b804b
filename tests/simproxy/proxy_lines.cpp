/*
 * Builds the text of each line the simulated proxy sends, using LineBuilder chains that end in
 * line(). User names, computer names, message text, process names and room names pass through
 * StrToHexStr. Ips, locked values, account names and the invisible lists go as given. The
 * count-plus-items lines share addList, and the three configuration answers share configure, which
 * starts a "configure" line with its caction.
 */
#include "proxy_lines.h"

#include "protocol/hex_text.h"
#include "protocol/line_builder.h"

namespace simproxy {
namespace {

using pallidor::LineBuilder;
using pallidor::ListValues;
using pallidor::NumberedFields;
using pallidor::StrToHexStr;

// countKey, n, then itemKey<i> per item.
void addList(LineBuilder& line, std::string_view countKey, std::string_view itemKey,
             const std::vector<std::string>& items, ListValues written) {
    // The count is taken from items.size() in the same call that writes the items, so the
    // announced count always matches the number of items written. An empty vector gives a count of
    // 0 and no items.
    line.add(countKey, std::to_string(items.size())).addNumbered(itemKey, items, written);
}

// The builder is returned by value so each caller can append its own fields after caction.
LineBuilder configure(std::string_view caction) {
    LineBuilder line("configure");
    line.add("caction", caction);
    return line;
}

}  // namespace

std::string authStatusLine(std::string_view authstatus, std::string_view newversion,
                           std::string_view userName) {
    return LineBuilder("authstatus")
        .add("authstatus", authstatus)
        .add("newversion", newversion)
        .add("username", StrToHexStr(userName))
        .line();
}

std::string refreshLine(const std::vector<SimComputer>& computers) {
    return LineBuilder("refresh")
        .add("clientcount", std::to_string(computers.size()))
        .addNumbered(computers.size(),
                     [&](NumberedFields& fields, std::size_t i) {
                         const SimComputer& pc = computers[i];
                         fields.add("username", StrToHexStr(pc.userName))
                             .add("locked", pc.locked)
                             .add("computername", StrToHexStr(pc.computerName))
                             .add("ip", pc.ip);
                     })
        .line();
}

std::string clientUpdateLine(const SimComputer& computer) {
    return LineBuilder("clientupdate")
        .add("username", StrToHexStr(computer.userName))
        .add("locked", computer.locked)
        .add("computername", StrToHexStr(computer.computerName))
        .add("ip", computer.ip)
        .line();
}

std::string clientDeleteLine(std::string_view ip) {
    return LineBuilder("clientdelete").add("ip", ip).line();
}

std::string studentMessageLine(std::string_view ip, std::string_view text) {
    // The sending client's ip goes unencoded, while the message text is hex so it can hold any
    // characters.
    return LineBuilder("message").add("sendingclient", ip).add("message", StrToHexStr(text)).line();
}

std::string processListLine(const std::vector<std::string>& processes) {
    LineBuilder line("sendprocesslist");
    addList(line, "processcount", "process", processes, ListValues::Hex);
    return line.line();
}

std::string subclassLine(std::string_view action, const std::vector<std::string>& names) {
    LineBuilder line(action);
    addList(line, "subclasscount", "subclass", names, ListValues::Hex);
    return line.line();
}

std::string sendUsersLine(const std::vector<SimAccount>& accounts) {
    std::vector<std::string> names;
    names.reserve(accounts.size());
    for (const SimAccount& account : accounts)
        names.push_back(account.name);
    LineBuilder line = configure("sendusers");
    // Account names go AsIs, unlike the hex-encoded process and room lists, so they rely on the
    // line format's own quoting.
    addList(line, "usercount", "user", names, ListValues::AsIs);
    return line.line();
}

std::string sendSettingsLine(const std::vector<std::string>& invisibleUsers,
                             const std::vector<std::string>& invisibleHosts) {
    LineBuilder line = configure("sendsettings");
    addList(line, "privusercount", "privuser", invisibleUsers, ListValues::AsIs);
    addList(line, "privhostcount", "privhost", invisibleHosts, ListValues::AsIs);
    return line.line();
}

std::string userDetailLine(std::string_view userName, int permission) {
    // The permission is written as decimal text, for example 2 becomes "2".
    return configure("userdetail")
        .add("username", userName)
        .add("permission", std::to_string(permission))
        .line();
}

}  // namespace simproxy
