#include "core/settings/ini_text.h"

namespace pallidor {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // some editors start with it
constexpr std::string_view kGeneralHeader = "[General]";

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool isComment(std::string_view trimmed) {
    return trimmed.starts_with(';') || trimmed.starts_with('#');
}

bool isHeader(std::string_view trimmed) {
    return trimmed.starts_with('[') && trimmed.ends_with(']');
}

// Where name's value stands, and where a new line for it would go.
struct Place {
    std::size_t valueBegin = std::string_view::npos;
    std::size_t valueEnd = 0;  // before the line end
    // In the first [General] section: before its first name line that sorts after name, else
    // after its header or last name line; none without a [General] header.
    std::size_t insertAt = std::string_view::npos;
    bool insertBeforeFound = false;
};

Place findPlace(std::string_view text, std::string_view name) {
    Place place;
    bool inGeneral = true;  // lines before any header
    bool inFirstGeneral = false;
    std::size_t begin = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (end > begin && text[end - 1] == '\r') {
            --end;
        }
        const std::string_view line = text.substr(begin, end - begin);
        const std::string_view trimmed = trim(line);
        if (isHeader(trimmed)) {
            inGeneral = trimmed == kGeneralHeader;
            inFirstGeneral = inGeneral && place.insertAt == std::string_view::npos;
            if (inFirstGeneral) {
                place.insertAt = next;
            }
        } else if (const std::size_t equals = line.find('=');
                   inGeneral && !isComment(trimmed) && equals != std::string_view::npos) {
            const std::string_view lineName = trim(line.substr(0, equals));
            if (lineName == name) {
                place.valueBegin = begin + equals + 1;
                place.valueEnd = end;
            }
            if (inFirstGeneral && !place.insertBeforeFound) {
                place.insertBeforeFound = lineName > name;
                place.insertAt = place.insertBeforeFound ? begin : next;
            }
        }
        begin = next;
    }
    return place;
}

bool fitsOnALine(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

bool readsBackAsName(std::string_view name) {
    const std::string_view trimmed = trim(name);
    return !name.empty() && trimmed == name && name.find('=') == std::string_view::npos &&
           !isComment(name) && !name.starts_with('[');
}

}  // namespace

std::optional<std::string> iniValue(std::string_view text, std::string_view name) {
    const Place place = findPlace(text, name);
    if (place.valueBegin == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(text.substr(place.valueBegin, place.valueEnd - place.valueBegin));
}

std::optional<std::string> withIniValue(std::string_view text, std::string_view name,
                                        std::string_view value) {
    if (!fitsOnALine(name) || !fitsOnALine(value) || !readsBackAsName(name)) {
        return std::nullopt;
    }
    const Place place = findPlace(text, name);
    std::string out(text);
    if (place.valueBegin != std::string_view::npos) {
        return out.replace(place.valueBegin, place.valueEnd - place.valueBegin, value);
    }
    const std::string_view lineEnd = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string line = std::string(name) + '=' + std::string(value) + std::string(lineEnd);
    if (place.insertAt == std::string_view::npos) {
        const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        return out.insert(start, std::string(kGeneralHeader) + std::string(lineEnd) + line);
    }
    if (place.insertAt == text.size() && !text.empty() && !text.ends_with('\n')) {
        line.insert(0, lineEnd);
    }
    return out.insert(place.insertAt, line);
}

}  // namespace pallidor
