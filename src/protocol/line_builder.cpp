/*
 * Builds an outgoing line beginning with "action", with fields joined by commas. Each field is
 * refused when it holds CR, LF or NUL, and is otherwise written as it stands or quoted with inner
 * quotes doubled. For a numbered list, addNumbered sets the current index on one NumberedFields
 * before each fill call, and that index's digits are appended to every key.
 */
#include "protocol/line_builder.h"

#include <charconv>

#include "protocol/errors.h"
#include "protocol/hex_text.h"
#include "protocol/text_helpers.h"

namespace pallidor {

namespace {

constexpr char kQuote = '"';

bool needsQuotes(std::string_view field) {
    if (!field.empty() && field.front() == kQuote) {
        return true;
    }
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 1 to 32 are the blanks the reader splits on; NUL never reaches here because
        // isSendable rejects it first.
        if (c == ',' || (byte >= 1 && byte <= 32)) {
            return true;
        }
    }
    return false;
}

// Writes a sendable field straight into the line, so that a long line copies no field twice.
void appendEncoded(std::string& out, std::string_view field) {
    if (!needsQuotes(field)) {
        out.append(field);
        return;
    }
    out.push_back(kQuote);
    for (const char c : field) {
        if (c == kQuote) {
            // An inner quote is doubled: a"b is written "a""b".
            out.push_back(kQuote);
        }
        out.push_back(c);
    }
    out.push_back(kQuote);
}

}  // namespace

bool isSendable(std::string_view field) {
    // The explicit length of 3 keeps the NUL in the set; the literal alone would end before it.
    return field.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void throwUnsendable() {
    throw UnsendableField(
        wireText("Ein Feld enthält einen Zeilenumbruch oder ein NUL-Zeichen und kann nicht "
                 "gesendet werden."));
}

std::string encodeField(std::string_view field) {
    if (!isSendable(field)) {
        throwUnsendable();
    }
    std::string encoded;
    encoded.reserve(field.size() + 2);
    appendEncoded(encoded, field);
    return encoded;
}

NumberedFields& NumberedFields::add(std::string_view key, std::string_view value) {
    key_.assign(key);
    // Only digitCount_ bytes are taken because the array has no terminator: key "ip" at index 12
    // gives "ip12".
    key_.append(digits_.data(), digitCount_);
    line_.add(key_, value);
    return *this;
}

void NumberedFields::setIndex(std::size_t index) {
    // Twenty characters hold every 64-bit size_t in decimal, so to_chars has room for any index.
    const auto written = std::to_chars(digits_.data(), digits_.data() + digits_.size(), index);
    digitCount_ = static_cast<std::size_t>(written.ptr - digits_.data());
}

LineBuilder::LineBuilder(std::string_view action) : text_("action") {
    add(action);
}

LineBuilder& LineBuilder::add(std::string_view field) {
    if (!isSendable(field)) {
        throwUnsendable();
    }
    text_.push_back(',');
    appendEncoded(text_, field);
    return *this;
}

LineBuilder& LineBuilder::addNumbered(std::string_view key, const std::vector<std::string>& values,
                                      ListValues written) {
    return addNumbered(values.size(), [&](NumberedFields& fields, std::size_t i) {
        if (written == ListValues::Hex) {
            fields.add(key, StrToHexStr(values[i]));
        } else {
            fields.add(key, values[i]);
        }
    });
}

std::string LineBuilder::line() const {
    return text_ + "\r\n";
}

}  // namespace pallidor
