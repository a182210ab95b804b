#pragma once
// The one writer of outgoing lines. A field that the receiver would split differently
// (a comma, a blank or control character, a leading double quote) is written quoted, so
// SplitQueryLine reads it back unchanged; a field with CR, LF or NUL cannot be sent.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor {

class LineBuilder;

// The fields of one entry of a numbered list: each key is written with the entry's index
// appended ("ip" becomes "ip3").
class NumberedFields {
public:
    NumberedFields& add(std::string_view key, std::string_view value);

private:
    friend class LineBuilder;
    explicit NumberedFields(LineBuilder& line) : line_(line) {}
    void setIndex(std::size_t index);

    LineBuilder& line_;
    std::array<char, 20> digits_{};
    std::size_t digitCount_ = 0;
    std::string key_;  // reused for every key of the list
};

// How the values of a numbered list are written.
enum class ListValues { AsIs, Hex };

class LineBuilder {
public:
    // Starts the line with "action" and the action's name.
    explicit LineBuilder(std::string_view action);
    LineBuilder& add(std::string_view field);
    LineBuilder& add(std::string_view key, std::string_view value) { return add(key).add(value); }
    // Entries 0 to count - 1 of a numbered list, each written by `fill(fields, index)` in the
    // order it adds them. The count's own field is not written: lines place it before, after
    // or apart from the entries.
    template <typename Fill>
    LineBuilder& addNumbered(std::size_t count, Fill&& fill);
    // key0, values[0], key1, values[1], ...
    LineBuilder& addNumbered(std::string_view key, const std::vector<std::string>& values,
                             ListValues written = ListValues::AsIs);
    // The finished line, ending in CR LF.
    std::string line() const;

private:
    std::string text_;
};

template <typename Fill>
LineBuilder& LineBuilder::addNumbered(std::size_t count, Fill&& fill) {
    NumberedFields fields(*this);
    for (std::size_t i = 0; i < count; ++i) {
        fields.setIndex(i);
        fill(fields, i);
    }
    return *this;
}

// How one field is written: as it stands, or quoted. Throws UnsendableField.
std::string encodeField(std::string_view field);
// False for a field holding CR, LF or NUL.
bool isSendable(std::string_view field);
[[noreturn]] void throwUnsendable();

}  // namespace pallidor
