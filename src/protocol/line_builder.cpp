#include "protocol/line_builder.h"

#include "protocol/errors.h"

namespace pallidor {

namespace {

constexpr char kQuote = '"';

bool NeedsQuotes(std::string_view field) {
    if (!field.empty() && field.front() == kQuote) {
        return true;
    }
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ',' || (byte >= 1 && byte <= 32)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsSendable(std::string_view field) {
    return field.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void ThrowUnsendable() {
    throw UnsendableField(
        "Ein Feld enth\xE4lt einen Zeilenumbruch oder ein NUL-Zeichen und kann nicht gesendet "
        "werden.");
}

std::string EncodeField(std::string_view field) {
    if (!IsSendable(field)) {
        ThrowUnsendable();
    }
    if (!NeedsQuotes(field)) {
        return std::string(field);
    }
    std::string quoted;
    quoted.reserve(field.size() + 2);
    quoted.push_back(kQuote);
    for (const char c : field) {
        if (c == kQuote) {
            quoted.push_back(kQuote);
        }
        quoted.push_back(c);
    }
    quoted.push_back(kQuote);
    return quoted;
}

LineBuilder::LineBuilder(std::string_view action) : text_("action") {
    add(action);
}

LineBuilder& LineBuilder::add(std::string_view field) {
    text_.push_back(',');
    text_.append(EncodeField(field));
    return *this;
}

std::string LineBuilder::line() const {
    return text_ + "\r\n";
}

}  // namespace pallidor
