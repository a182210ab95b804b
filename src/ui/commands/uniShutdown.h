#pragma once
// The shutdown dialog: method and force option, read by its opener after it has closed.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/widgets/free_on_close.h"

namespace pallidor {

class TfrmShutdown : public FreeOnCloseDialog {
    Q_OBJECT
public:
    // `authLevel`: the signed-in teacher's level, which decides the force option once.
    explicit TfrmShutdown(int authLevel, QWidget* parent = nullptr);

    // The ShutdownMode of the choice.
    int mode() const;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QRadioButton* rbnShutdown;
    QRadioButton* rbnRestart;
    QRadioButton* rbnLogoff;
    QCheckBox* chkForce;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void FormCreate(int authLevel);
};

}  // namespace pallidor
