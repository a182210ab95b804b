#include "commands/uniShutdown.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "commands/auth_rights.h"
#include "commands/shutdown_rules.h"

namespace pallidor {

TfrmShutdown::TfrmShutdown(int authLevel, QWidget* parent)
    : FreeOnCloseDialog(parent),
      GroupBox1(new QGroupBox(QStringLiteral("Methode"), this)),
      Label1(new QLabel(
          QStringLiteral(
              "Bitte w\u00E4hlen Sie die Methode zum Herunterfahren der Client PCs aus:"),
          GroupBox1)),
      rbnShutdown(new QRadioButton(QStringLiteral("&Herunterfahren"), GroupBox1)),
      rbnRestart(new QRadioButton(QStringLiteral("&Neustarten"), GroupBox1)),
      rbnLogoff(new QRadioButton(QStringLiteral("&Abmelden"), GroupBox1)),
      chkForce(new QCheckBox(
          QStringLiteral("Beenden &erzwingen (Warnung: Datenverlust m\u00F6glich!)"), GroupBox1)),
      Button1(new QPushButton(QStringLiteral("&OK"), this)),
      Button2(new QPushButton(QStringLiteral("A&bbrechen"), this)) {
    setObjectName(QStringLiteral("frmShutdown"));
    setWindowTitle(QStringLiteral("Computer herunterfahren"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    rbnShutdown->setObjectName(QStringLiteral("rbnShutdown"));
    rbnRestart->setObjectName(QStringLiteral("rbnRestart"));
    rbnLogoff->setObjectName(QStringLiteral("rbnLogoff"));
    chkForce->setObjectName(QStringLiteral("chkForce"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    rbnShutdown->setChecked(true);
    Button1->setDefault(true);

    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(Label1);
    group->addWidget(rbnShutdown);
    group->addWidget(rbnRestart);
    group->addWidget(rbnLogoff);
    group->addWidget(chkForce);
    auto* layout = new QGridLayout(this);
    layout->addWidget(GroupBox1, 0, 0, 1, 3);
    layout->addWidget(Button2, 1, 0);
    layout->addWidget(Button1, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumSize(455, 153);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate(authLevel);
}

void TfrmShutdown::FormCreate(int authLevel) {
    chkForce->setEnabled(AdministratorControls(authLevel));
}

int TfrmShutdown::mode() const {
    return ShutdownMode(rbnShutdown->isChecked(), rbnRestart->isChecked(), rbnLogoff->isChecked(),
                        chkForce->isChecked());
}

}  // namespace pallidor
