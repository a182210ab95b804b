#include "protocol/text_helpers.h"

#include <charconv>

#include "protocol/errors.h"

namespace pallidor {

bool HasSubstring(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

SplitResult SplitFirst(std::string_view text, std::string_view separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        return {std::string(), std::string(text)};
    }
    return {std::string(text.substr(0, at)), std::string(text.substr(at + separator.size()))};
}

int StrToInt(const std::string& text) {
    std::string_view digits(text);
    // from_chars takes a minus but no plus sign.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            digits = {};
        }
    }
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end) {
        throw ConversionError("'" + text + "' is not a valid integer value");
    }
    return value;
}

}  // namespace pallidor
