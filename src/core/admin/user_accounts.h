#pragma once
// The teacher accounts tab: new-user and change-user modes, the lines its buttons send and
// the two replies that fill it. User names and passwords travel raw, written by the line
// builder so that a comma or blank in them stays one field.

#include <string>
#include <vector>

#include "core/admin/dialog_ports.h"
#include "core/dispatch/line_sink.h"
#include "protocol/query_line.h"

namespace pallidor {

// PermissionLevel: the position of the item in the permission list.
inline constexpr int kPermissionCount = 3;

// The text shown for a selection index of the permission list; every index but 0 and 1
// (none selected, -1, included) gives the administrator's.
std::string permissionDescription(int selection);

// "action,configure,caction,getusers": asks for the whole user list.
std::string getUsersLine();

// The fields of the tab. The permission is a selection index, -1 for none.
class UsersView {
public:
    virtual void setAddCaption(const std::string& caption) = 0;
    virtual void setDeleteEnabled(bool enabled) = 0;
    virtual std::string userName() const = 0;
    virtual void setUserName(const std::string& name) = 0;
    virtual void setUserNameReadOnly(bool readOnly) = 0;
    virtual std::string password1() const = 0;
    virtual std::string password2() const = 0;
    virtual void clearPasswords() = 0;
    virtual int permission() const = 0;
    virtual void setPermission(int selection) = 0;
    virtual void setDescription(const std::string& text) = 0;
    // Replaces the rows, with none selected; the sorted list box places each row itself.
    virtual void setUsers(const std::vector<std::string>& rows) = 0;

protected:
    ~UsersView() = default;
};

class UserAccounts {
public:
    UserAccounts(UsersView& view, LineSink& sink, DialogPorts& dialogs)
        : view_(view), sink_(sink), dialogs_(dialogs) {}

    void cmbPermissionChange();
    void cmdNewUserClick();
    // Change-user mode for `row`, entered once its detail request went out: a name that
    // cannot be sent throws UnsendableField and leaves the tab in the mode it was in.
    void lstUsersClick(const std::string& row);
    void cmdAddClick();
    void cmdDeleteUserClick();

    // Dispatcher branches; a count or level that is not a number throws ConversionError
    // before anything changes.
    void sendUsers(const ParamList& line);
    void userDetail(const ParamList& line);

private:
    UsersView& view_;
    LineSink& sink_;
    DialogPorts& dialogs_;
};

}  // namespace pallidor
