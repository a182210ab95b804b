#pragma once

#include <string>
#include <string_view>

namespace pallidor {

bool HasSubstring(std::string_view text, std::string_view part);

struct SplitResult {
    std::string head;
    std::string rest;
};
// Head before the first `separator`, rest after it; without it the head is empty.
SplitResult SplitFirst(std::string_view text, std::string_view separator);

// Decimal integer as the platform converts it; throws ConversionError
// "'<text>' is not a valid integer value" otherwise.
int StrToInt(const std::string& text);

}  // namespace pallidor
