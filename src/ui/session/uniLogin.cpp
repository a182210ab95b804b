#include "ui/session/uniLogin.h"

#include <QGridLayout>
#include <QLabel>

#include "platform/system/text_codec.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/widget_wiring.h"

namespace pallidor {

TfrmLogin::TfrmLogin(QWidget* parent)
    : FreeOnCloseDialog(parent),
      txtUsername(named(new QLineEdit(this), "txtUsername")),
      txtPassword(named(new QLineEdit(this), "txtPassword")),
      Button1(named(new QPushButton(QStringLiteral("&OK"), this), "Button1")),
      Button2(named(new QPushButton(QStringLiteral("&Abbrechen"), this), "Button2")) {
    setWindowTitle(QStringLiteral("Login"));
    setObjectName(QStringLiteral("frmLogin"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    Button2->setAutoDefault(false);

    auto* label1 = named(new QLabel(QStringLiteral("&Benutzername:"), this), "Label1");
    label1->setBuddy(txtUsername);
    auto* label2 = named(new QLabel(QStringLiteral("&Passwort:"), this), "Label2");
    label2->setBuddy(txtPassword);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0, 1, 2);
    layout->addWidget(txtUsername, 1, 0, 1, 2);
    layout->addWidget(label2, 2, 0, 1, 2);
    layout->addWidget(txtPassword, 3, 0, 1, 2);
    layout->addWidget(Button2, 4, 0);
    layout->addWidget(Button1, 4, 1);
    setTabOrder(txtUsername, txtPassword);
    setTabOrder(txtPassword, Button1);
    setTabOrder(Button1, Button2);
    setFixedSize(194, 140);

    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Escape and the close box cancel the same way: QDialog::reject.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TfrmLogin::userName() const {
    return toWire(txtUsername->text());
}

std::string TfrmLogin::password() const {
    return toWire(txtPassword->text());
}

void TfrmLogin::Button1Click() {
    if (txtUsername->text().isEmpty() || txtPassword->text().isEmpty()) {
        showMessageBox(QStringLiteral("Bitte geben Sie Benutzername und Passwort ein!"));
        return;
    }
    Confirmed = true;
    accept();
}

}  // namespace pallidor
