#pragma once
// A dialog that the dispatcher reaches while it is open: whatever leaves its opener, the
// dialog goes and its open flag falls, so no reply reaches a dialog that is gone.

namespace pallidor {

template <typename Dialog>
class OpenDialog {
public:
    OpenDialog(Dialog*& dialog, bool& open) : dialog_(dialog), open_(open) {}
    ~OpenDialog() {
        delete dialog_;
        dialog_ = nullptr;
        open_ = false;
    }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

private:
    Dialog*& dialog_;
    bool& open_;
};

}  // namespace pallidor
