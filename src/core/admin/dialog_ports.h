#pragma once
// The boxes the configuration dialog's logic opens: the simple message box and the input box.
// Texts are wire bytes (Windows-1252).

#include <optional>
#include <string>

namespace pallidor {

class DialogPorts {
public:
    // Modal; the application's title as caption, one OK.
    virtual void showMessage(const std::string& text) = 0;
    // Modal, with an empty edit line of at most 255 characters; the text only on "OK".
    virtual std::optional<std::string> inputBox(const std::string& caption,
                                                const std::string& prompt) = 0;

protected:
    ~DialogPorts() = default;
};

}  // namespace pallidor
