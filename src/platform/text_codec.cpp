/*
 * Converts between Windows-1252 wire bytes and QString using its own table. Decode and Encode map
 * single units, and FromWire and ToWire apply them along whole strings, one output unit per input
 * unit except for surrogate pairs.
 */
#include "platform/text_codec.h"

#include <array>

namespace pallidor {
namespace {

// Bytes 0x80..0x9F, the only range where Windows-1252 differs from Latin-1; 0 marks the five
// unassigned bytes, which map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Decode(unsigned char byte) {
    // Every byte outside 0x80..0x9F, and each unassigned byte inside it, maps to the code point of
    // the same value.
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

char Encode(char16_t unit) {
    // ASCII and 0xA0..0xFF have the same values in both, so they pass straight through. Any other
    // unit is looked up in the table by a linear search.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(unit);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // An unassigned entry matches its own C1 value, so a byte that Decode left unchanged
        // encodes back to the same byte.
        const char16_t mapped = kHighControls[i] != 0 ? kHighControls[i] : char16_t(0x80 + i);
        if (mapped == unit) {
            return static_cast<char>(0x80 + i);
        }
    }
    // A unit found neither in the ranges above nor in the table becomes '?'.
    return '?';
}

}  // namespace

QString FromWire(std::string_view bytes) {
    // Sized to the byte count up front, since each byte yields exactly one QChar.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        *out++ = QChar(Decode(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string ToWire(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the code page
            bytes.push_back('?');
            continue;
        }
        bytes.push_back(Encode(c.unicode()));
    }
    return bytes;
}

}  // namespace pallidor
