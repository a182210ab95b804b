/*
 * Drives the teacher accounts tab through UsersView and sends configure lines to the proxy through
 * the line sink. A new-user click clears the fields and sets the permission to 1. A list click
 * asks for that user's detail and switches to change-user mode. The add and delete buttons each
 * send their change, then a fresh getusers request. The replies come back through sendUsers, which
 * fills the list, and userDetail, which sets the permission and its description.
 */
#include "core/admin/user_accounts.h"

#include "core/admin/configure_line.h"
#include "protocol/text_helpers.h"

namespace pallidor {

std::string permissionDescription(int selection) {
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

std::string getUsersLine() {
    return configureLine("getusers").line();
}

void UserAccounts::cmbPermissionChange() {
    view_.setDescription(permissionDescription(view_.permission()));
}

void UserAccounts::cmdNewUserClick() {
    view_.setAddCaption(wireText("Benutzer &hinzufügen"));
    view_.setDeleteEnabled(false);
    // A new user starts at selection 1, and the explicit cmbPermissionChange call keeps the
    // description in step with that selection.
    view_.setPermission(1);
    view_.setUserName({});
    view_.clearPasswords();
    cmbPermissionChange();
    view_.setUserNameReadOnly(false);
}

void UserAccounts::lstUsersClick(const std::string& row) {
    // A name that cannot be sent throws here, before the tab leaves the mode it is in.
    sink_.SendToProxy(configureLine("userdetail").add("username", row).line());
    view_.setAddCaption(wireText("Benutzer ä&ndern"));
    view_.setDeleteEnabled(true);
    view_.setUserName(row);
    view_.setUserNameReadOnly(true);
    view_.clearPasswords();
}

void UserAccounts::cmdAddClick() {
    // When the passwords differ nothing is sent and the fields stay as they are, so they can be
    // corrected.
    if (view_.password1() != view_.password2()) {
        dialogs_.showMessage(wireText("Die Passwörter stimmen nicht überein!"));
        return;
    }
    sink_.SendToProxy(configureLine("updateuser")
                          .add("username", view_.userName())
                          .add("password", view_.password1())
                          .add("permission", std::to_string(view_.permission()))
                          .line());
    // The list is asked for anew so that the sendUsers reply shows the change.
    sink_.SendToProxy(getUsersLine());
}

void UserAccounts::cmdDeleteUserClick() {
    sink_.SendToProxy(configureLine("deleteuser").add("username", view_.userName()).line());
    sink_.SendToProxy(getUsersLine());
}

void UserAccounts::sendUsers(const ParamList& line) {
    const ParamIndex reply(line);
    view_.setUsers(NumberedList(reply, "usercount", "user").values("user"));
}

void UserAccounts::userDetail(const ParamList& line) {
    const int level = strToInt(GetParamValue(line, "permission"));
    // A level outside 0 to kPermissionCount-1, say 5, becomes -1, no selection, which
    // permissionDescription's default gives the administrator's text.
    view_.setPermission(level >= 0 && level < kPermissionCount ? level : -1);
    cmbPermissionChange();
}

}  // namespace pallidor
