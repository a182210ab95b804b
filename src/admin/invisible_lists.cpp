/*
 * Keeps the lists of invisible users and hosts that are edited in the configuration dialog.
 * SendSettings fills both lists from the proxy's reply, marks them as filled and then asks for the
 * users. The user adds entries through an input box and removes the selected row. UpdateLine
 * returns nothing until the lists have been filled, so lists that were never loaded are never sent
 * back as empty ones.
 */
#include "admin/invisible_lists.h"

#include "admin/configure_line.h"
#include "admin/user_accounts.h"
#include "protocol/hex_text.h"
#include "protocol/text_helpers.h"

namespace pallidor {
namespace {

// Keys are numbered from zero and each value is hex-encoded; for users {"a","b"} this adds
// privuser0 and privuser1.
void AddEntries(LineBuilder& line, const char* key, const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        line.add(key + std::to_string(i), StrToHexStr(entries[i]));
    }
}

std::vector<std::string> RawEntries(const ParamIndex& reply, const char* countKey,
                                    const char* key) {
    // The count is read from the reply with StrToInt, and that many numbered values are collected
    // under key.
    return NumberedList(reply, StrToInt(reply.value(countKey))).values(key);
}

}  // namespace

std::string UpdateInvisibleLine(const std::vector<std::string>& users,
                                const std::vector<std::string>& hosts) {
    LineBuilder line = ConfigureLine("updateinvisible");
    AddEntries(line, "privuser", users);
    AddEntries(line, "privhost", hosts);
    // The counts follow the entries; for two users and no hosts, invusercount=2 and
    // invhostcount=0.
    line.add("invusercount", std::to_string(users.size()));
    line.add("invhostcount", std::to_string(hosts.size()));
    return line.line();
}

void InvisibleLists::cmdPCAddClick() {
    add(InvisibleList::Hosts, "PC hinzuf\xFCgen",
        "Bitte geben Sie den Namen des PC, der der Liste hinzugef\xFCgt werden soll, ein!");
}

void InvisibleLists::cmdUserAddClick() {
    add(InvisibleList::Users, "Benutzer hinzuf\xFCgen",
        "Bitte geben Sie den Benutzernamen ein, der der Liste hinzugef\xFCgt werden soll!");
}

void InvisibleLists::add(InvisibleList list, const std::string& caption,
                         const std::string& prompt) {
    // A cancelled input box returns no value, and nothing is added.
    if (const std::optional<std::string> entry = dialogs_.inputBox(caption, prompt)) {
        view_.append(list, *entry);
    }
}

void InvisibleLists::remove(InvisibleList list) {
    const int index = view_.selected(list);
    // A negative index means no row is selected, so nothing is removed.
    if (index >= 0) {
        view_.remove(list, index);
    }
}

void InvisibleLists::SendSettings(const ParamList& line) {
    const ParamIndex reply(line);
    view_.setEntries(InvisibleList::Users, RawEntries(reply, "privusercount", "privuser"));
    view_.setEntries(InvisibleList::Hosts, RawEntries(reply, "privhostcount", "privhost"));
    filled_ = true;
    // The users request is sent only once both lists have been set.
    sink_.SendToProxy(GetUsersLine());
}

std::optional<std::string> InvisibleLists::UpdateLine() const {
    if (!filled_) {
        return std::nullopt;
    }
    return UpdateInvisibleLine(view_.entries(InvisibleList::Users),
                               view_.entries(InvisibleList::Hosts));
}

}  // namespace pallidor
