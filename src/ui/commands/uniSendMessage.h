#pragma once
// The message dialog: the message and whether the students may answer, read by its opener
// after it has closed.

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "platform/widgets/free_on_close.h"

namespace pallidor {

class TfrmSendMessage : public FreeOnCloseDialog {
    Q_OBJECT
public:
    explicit TfrmSendMessage(QWidget* parent = nullptr);

    // The memo as wire text, its line breaks as CR LF.
    std::string message() const;
    bool allowAnswer() const { return chkAnswer->isChecked(); }

    QGroupBox* GroupBox1;
    QPlainTextEdit* memMessage;
    QCheckBox* chkAnswer;
    QPushButton* cmdSend;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdSendClick();
    void cmdCancelClick();
};

}  // namespace pallidor
