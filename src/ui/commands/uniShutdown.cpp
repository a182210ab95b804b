#include "ui/commands/uniShutdown.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "core/commands/auth_rights.h"
#include "core/commands/shutdown_rules.h"
#include "platform/widgets/widget_wiring.h"

namespace pallidor {

TfrmShutdown::TfrmShutdown(int authLevel, QWidget* parent)
    : FreeOnCloseDialog(parent),
      GroupBox1(named(new QGroupBox(QStringLiteral("Methode"), this), "GroupBox1")),
      Label1(named(new QLabel(QStringLiteral("Bitte wählen Sie die Methode zum Herunterfahren "
                                             "der Client PCs aus:"),
                              GroupBox1),
                   "Label1")),
      rbnShutdown(
          named(new QRadioButton(QStringLiteral("&Herunterfahren"), GroupBox1), "rbnShutdown")),
      rbnRestart(named(new QRadioButton(QStringLiteral("&Neustarten"), GroupBox1), "rbnRestart")),
      rbnLogoff(named(new QRadioButton(QStringLiteral("&Abmelden"), GroupBox1), "rbnLogoff")),
      chkForce(
          named(new QCheckBox(QStringLiteral("Beenden &erzwingen (Warnung: Datenverlust möglich!)"),
                              GroupBox1),
                "chkForce")),
      Button1(named(new QPushButton(QStringLiteral("&OK"), this), "Button1")),
      Button2(named(new QPushButton(QStringLiteral("A&bbrechen"), this), "Button2")) {
    setObjectName(QStringLiteral("frmShutdown"));
    setWindowTitle(QStringLiteral("Computer herunterfahren"));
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
    chkForce->setEnabled(administratorControls(authLevel));
}

int TfrmShutdown::mode() const {
    return shutdownMode(rbnShutdown->isChecked(), rbnRestart->isChecked(), rbnLogoff->isChecked(),
                        chkForce->isChecked());
}

}  // namespace pallidor
