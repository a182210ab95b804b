/*
 * Declares the accounts page: public pointers to the user list, the fields and the buttons, plus
 * bindHandlers. The UsersView overrides are private, so UserAccounts reaches them only through
 * that interface.
 */
#pragma once
// The configuration dialog's teacher accounts page.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "core/admin/user_accounts.h"

namespace pallidor {

class KonfigUsersPage : public QWidget, public UsersView {
    Q_OBJECT
public:
    KonfigUsersPage();

    // Call once after construction. `users` is captured by reference in each connection, so it
    // must outlive the page.
    void bindHandlers(UserAccounts& users);

    QListWidget* lstUsers;
    QPushButton* cmdNewUser;
    QLineEdit* edtUsername;
    QComboBox* cmbPermission;
    QLabel* lblDesc;
    QLineEdit* edtPassword1;
    QLineEdit* edtPassword2;
    QPushButton* cmdDeleteUser;
    QPushButton* cmdAdd;

private:
    void setAddCaption(const std::string& caption) override;
    void setDeleteEnabled(bool enabled) override;
    std::string userName() const override;
    void setUserName(const std::string& name) override;
    void setUserNameReadOnly(bool readOnly) override;
    std::string password1() const override;
    std::string password2() const override;
    void clearPasswords() override;
    int permission() const override;
    void setPermission(int selection) override;
    void setDescription(const std::string& text) override;
    void setUsers(const std::vector<std::string>& rows) override;
};

}  // namespace pallidor
