#pragma once

#include <optional>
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
int strToInt(const std::string& text);

// Wire text is 8-bit Windows-1252; the source writes its texts in UTF-8. A character that
// Windows-1252 cannot hold becomes "?", and so does each byte that is no UTF-8.
std::string wireText(std::string_view utf8);
// The same conversion that changes nothing: none when a byte is no well-formed UTF-8 (a
// sequence cut short, overlong, a surrogate, past U+10FFFF) or a character has no byte.
std::optional<std::string> exactWireText(std::string_view utf8);
// The byte that stands for a character on the wire, "?" where there is none.
char wireByte(char32_t character);
// The character a byte on the wire stands for.
char16_t wireCharacter(unsigned char byte);

}  // namespace pallidor
