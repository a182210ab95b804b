#pragma once
// The one writer of outgoing lines. A field that the receiver would split differently
// (a comma, a blank or control character, a leading double quote) is written quoted, so
// SplitQueryLine reads it back unchanged; a field with CR, LF or NUL cannot be sent.

#include <string>
#include <string_view>

namespace pallidor {

class LineBuilder {
public:
    // Starts the line with "action" and the action's name.
    explicit LineBuilder(std::string_view action);
    LineBuilder& add(std::string_view field);
    LineBuilder& add(std::string_view key, std::string_view value) { return add(key).add(value); }
    // The finished line, ending in CR LF.
    std::string line() const;

private:
    std::string text_;
};

// How one field is written: as it stands, or quoted. Throws UnsendableField.
std::string EncodeField(std::string_view field);
// False for a field holding CR, LF or NUL.
bool IsSendable(std::string_view field);
[[noreturn]] void ThrowUnsendable();

}  // namespace pallidor
