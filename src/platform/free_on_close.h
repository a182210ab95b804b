#pragma once
// Dialogs whose opener reads them after they close: while FreeOnClose is False closing only
// hides the dialog; the opener sets it before its own final close, which disposes of it.

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <optional>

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

// Runs `dialog` modally, takes `read(dialog)` once it has closed and disposes of it. Nothing
// when the dialog was destroyed during its run.
template <typename Dialog, typename Read>
auto ExecAndRead(Dialog* dialog, Read read) -> std::optional<decltype(read(*dialog))> {
    const QPointer<Dialog> guard(dialog);
    guard->exec();
    if (guard.isNull()) {
        return std::nullopt;
    }
    auto value = read(*guard);
    guard->setFreeOnClose(true);
    guard->close();
    return value;
}

}  // namespace pallidor
