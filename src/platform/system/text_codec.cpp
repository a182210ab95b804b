/*
 * Converts between wire bytes and QString one unit at a time: each byte maps through wireCharacter
 * and each UTF-16 unit through wireByte, so the lengths match except where a surrogate pair
 * shrinks to one byte.
 */
#include "platform/system/text_codec.h"

#include "protocol/text_helpers.h"

namespace pallidor {

QString fromWire(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        *out++ = QChar(wireCharacter(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string toWire(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The pair is one character in two units and yields one '?'. For example, "a" followed by
        // an emoji is 3 units and becomes 2 bytes.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the code page
            bytes.push_back('?');
            continue;
        }
        bytes.push_back(wireByte(c.unicode()));
    }
    return bytes;
}

}  // namespace pallidor
