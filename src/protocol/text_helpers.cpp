#include "protocol/text_helpers.h"

#include <array>
#include <charconv>
#include <optional>

#include "protocol/errors.h"

namespace pallidor {

namespace {

// Bytes 0x80..0x9F, the only range where Windows-1252 differs from Latin-1; 0 marks the five
// unassigned bytes, which stand for the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The character that starts at `pos`, which is left after it; kNoCharacter for a byte that
// starts no well-formed sequence, which is left after that one byte.
char32_t nextCharacter(std::string_view utf8, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(utf8[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length - 1 > utf8.size()) {
        return kNoCharacter;
    }
    char32_t character = lead & (0x7F >> length);
    for (std::size_t i = 0; i + 1 < length; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[pos + i]);
        if (!isContinuation(byte)) {
            return kNoCharacter;
        }
        character = (character << 6) | (byte & 0x3F);
    }
    constexpr std::array<char32_t, 5> kShortest = {0, 0, 0x80, 0x800, 0x10000};
    if (character < kShortest[length] || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF)) {
        return kNoCharacter;
    }
    pos += length - 1;
    return character;
}

}  // namespace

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

int strToInt(const std::string& text) {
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

char wireByte(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(character);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (wireCharacter(static_cast<unsigned char>(0x80 + i)) == character) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

char16_t wireCharacter(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

namespace {

// With `exact`, none at the first byte that is no UTF-8 or character that has no byte;
// otherwise each of them becomes "?".
std::optional<std::string> convertToWire(std::string_view utf8, bool exact) {
    std::string wire;
    wire.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t character = nextCharacter(utf8, pos);
        const char byte = character == kNoCharacter ? '?' : wireByte(character);
        if (exact && byte == '?' && character != U'?') {
            return std::nullopt;
        }
        wire.push_back(byte);
    }
    return wire;
}

}  // namespace

std::string wireText(std::string_view utf8) {
    return *convertToWire(utf8, false);
}

std::optional<std::string> exactWireText(std::string_view utf8) {
    return convertToWire(utf8, true);
}

}  // namespace pallidor
