#pragma once
// The one way a modal dialog lives: its opener creates it, runs it, reads it and disposes of
// it when the opener's scope ends, whatever ends that scope. A dialog that its opener reads
// after it closed (FreeOnCloseDialog) is closed once more with FreeOnClose set, as it
// expects, and destroyed at once.

#include <QPointer>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/widgets/free_on_close.h"

namespace pallidor {

template <typename Dialog>
class ModalDialog {
public:
    template <typename... Args>
    explicit ModalDialog(Args&&... args) : dialog_(new Dialog(std::forward<Args>(args)...)) {}
    ~ModalDialog() {
        if (dialog_.isNull()) {
            return;
        }
        if constexpr (std::is_base_of_v<FreeOnCloseDialog, Dialog>) {
            dialog_->setFreeOnClose(true);
            dialog_->close();
        }
        delete dialog_.data();
    }
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Runs the dialog modally; false when it was destroyed during its run.
    bool exec() {
        dialog_->exec();
        return !dialog_.isNull();
    }
    Dialog* operator->() const { return dialog_.data(); }
    Dialog& operator*() const { return *dialog_; }
    // Null once the dialog is gone, for whatever reaches it while it is open.
    QPointer<Dialog> pointer() const { return dialog_; }

private:
    QPointer<Dialog> dialog_;
};

// Creates a dialog from `args`, runs it modally and hands back `read(dialog)` taken once it has
// closed, the dialog disposed of before this returns; nothing when it was destroyed during its
// run.
template <typename Dialog, typename Read, typename... Args>
auto execAndRead(Read read, Args&&... args)
    -> std::optional<std::invoke_result_t<Read, const Dialog&>> {
    ModalDialog<Dialog> dialog(std::forward<Args>(args)...);
    if (!dialog.exec()) {
        return std::nullopt;
    }
    return read(*dialog);
}

}  // namespace pallidor
