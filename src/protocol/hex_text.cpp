/*
 * Converts text to two upper-case hex digits per byte and back: encoding indexes the digit table,
 * and decoding maps each digit through hexValue.
 */
#include "protocol/hex_text.h"

namespace pallidor {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string StrToHexStr(std::string_view text) {
    std::string hex;
    hex.reserve(text.size() * 2);
    for (const char c : text) {
        // The unsigned cast keeps bytes above 127 from giving negative table indexes; 'z' (0x7A)
        // gives "7A".
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::string HexStrToStr(std::string_view hex) {
    std::string text;
    text.reserve(hex.size() / 2);
    // Stopping at i + 1 < size drops an odd last digit: "41B" decodes to "A".
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            // A bad pair discards what was decoded so far: "4G" and "41zz" both give this text.
            return "failed hex conversion";
        }
        text.push_back(static_cast<char>(high * 16 + low));
    }
    return text;
}

}  // namespace pallidor
