#pragma once
// Dialogs whose opener reads them after they close: while FreeOnClose is False closing only
// hides the dialog; the opener sets it before its own final close, which disposes of it
// (ModalDialog does that).

#include <QCloseEvent>
#include <QDialog>

namespace pallidor {

class FreeOnCloseDialog : public QDialog {
public:
    using QDialog::QDialog;
    void setFreeOnClose(bool free) { FreeOnClose = free; }

protected:
    void closeEvent(QCloseEvent* event) override {
        QDialog::closeEvent(event);
        if (FreeOnClose && event->isAccepted()) {
            deleteLater();
        }
    }

private:
    bool FreeOnClose = false;
};

}  // namespace pallidor
