/*
 * Drives a user-account editing view by sending requests to the proxy through sink_ and filling
 * the view from its replies. Clicking a list row sends a userdetail request, and the reply arrives
 * later in UserDetail, which sets the permission and its description. Add and delete each send
 * their change and then a getusers request, and SendUsers fills the list from that reply. A new
 * user starts editable at level 1 with empty passwords.
 */
#include "admin/user_accounts.h"

#include <algorithm>

#include "admin/configure_line.h"
#include "protocol/text_helpers.h"

namespace pallidor {

// Levels 0 and 1 have their own text. Any other value, including the -1 that UserDetail sets for
// an unknown level, gets the last text.
std::string PermissionDescription(int selection) {
    switch (selection) {
        case 0:
            return "Der Nutzer ist deaktiviert. Er kann sich nicht mehr anmelden!";
        case 1:
            return wireText(
                "Mit dieser Berechtigung kann der Nutzer alle normalen Aktionen ausführen. Er kann "
                "jedoch nicht die Konfiguration bearbeiten oder Clients entladen.");
        default:
            return wireText(
                "Mit dieser Berechtigung kann der Nutzer praktisch alles in Pallidor machen. Gehen "
                "Sie sorgfältig mit dieser Einstellung um!");
    }
}

std::string GetUsersLine() {
    return ConfigureLine("getusers").line();
}

std::vector<std::string> SortedUserNames(std::vector<std::string> names) {
    // Orders by ASCII lowercase. stable_sort keeps names that differ only in case, such as "bob"
    // and "Bob", in the order the reply listed them.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return asciiLower(a) < asciiLower(b);
    });
    return names;
}

void UserAccounts::cmbPermissionChange() {
    view_.setDescription(PermissionDescription(view_.permission()));
}

void UserAccounts::cmdNewUserClick() {
    view_.setAddCaption(wireText("Benutzer &hinzufügen"));
    view_.setDeleteEnabled(false);
    // A new user starts at level 1 with an editable name, and cmbPermissionChange below shows the
    // matching description.
    view_.setPermission(1);
    view_.setUserName({});
    view_.clearPasswords();
    cmbPermissionChange();
    view_.setUserNameReadOnly(false);
}

void UserAccounts::lstUsersClick(const std::string& row) {
    view_.setAddCaption(wireText("Benutzer ä&ndern"));
    view_.setDeleteEnabled(true);
    // The name is filled and locked at once, but the permission only arrives with the reply that
    // UserDetail handles.
    sink_.SendToProxy(ConfigureLine("userdetail").add("username", row).line());
    view_.setUserName(row);
    view_.setUserNameReadOnly(true);
    view_.clearPasswords();
}

void UserAccounts::cmdAddClick() {
    // Mismatched passwords send nothing, neither the update nor the list request.
    if (view_.password1() != view_.password2()) {
        dialogs_.showMessage(wireText("Die Passwörter stimmen nicht überein!"));
        return;
    }
    sink_.SendToProxy(ConfigureLine("updateuser")
                          .add("username", view_.userName())
                          .add("password", view_.password1())
                          .add("permission", std::to_string(view_.permission()))
                          .line());
    sink_.SendToProxy(GetUsersLine());
}

void UserAccounts::cmdDeleteUserClick() {
    sink_.SendToProxy(ConfigureLine("deleteuser").add("username", view_.userName()).line());
    sink_.SendToProxy(GetUsersLine());
}

void UserAccounts::SendUsers(const ParamList& line) {
    const ParamIndex reply(line);
    view_.setUsers(SortedUserNames(NumberedList(reply, "usercount").values("user")));
}

void UserAccounts::UserDetail(const ParamList& line) {
    const int level = strToInt(GetParamValue(line, "permission"));
    // A level outside 0 to kPermissionCount-1 becomes -1 for the view, so the description falls to
    // the default text.
    view_.setPermission(level >= 0 && level < kPermissionCount ? level : -1);
    cmbPermissionChange();
}

}  // namespace pallidor
