#pragma once
// The login dialog: user name and password, read by its opener after it has closed.

#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "platform/widgets/free_on_close.h"

namespace pallidor {

class TfrmLogin : public FreeOnCloseDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    bool confirmed() const { return Confirmed; }
    // Wire text.
    std::string userName() const;
    std::string password() const;
    QLineEdit* txtUsername;
    QLineEdit* txtPassword;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void Button1Click();
    bool Confirmed = false;
};

}  // namespace pallidor
