#include "protocol/query_line.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "protocol/errors.h"
#include "protocol/hex_text.h"
#include "protocol/text_helpers.h"

namespace pallidor {

namespace {

constexpr char kComma = ',';
constexpr char kQuote = '"';

bool isBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

// Reads the quoted field whose opening quote is at `pos`; leaves `pos` after the closing quote.
std::string readQuoted(std::string_view line, std::size_t& pos) {
    std::string field;
    std::size_t from = pos + 1;
    for (;;) {
        const std::size_t quote = line.find(kQuote, from);
        if (quote == std::string_view::npos) {
            // No closing quote: the rest of the line minus its last character.
            if (from < line.size()) {
                field.append(line.substr(from, line.size() - from - 1));
            }
            pos = line.size();
            return field;
        }
        field.append(line.substr(from, quote - from));
        if (quote + 1 < line.size() && line[quote + 1] == kQuote) {
            field.push_back(kQuote);
            from = quote + 2;
            continue;
        }
        pos = quote + 1;
        return field;
    }
}

std::string readPlain(std::string_view line, std::size_t& pos) {
    const std::size_t from = pos;
    while (pos < line.size() && line[pos] != kComma && !isBlank(line[pos])) {
        ++pos;
    }
    return std::string(line.substr(from, pos - from));
}

void skipBlanks(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
    }
}

// FNV-1a over the folded bytes, its high half folded into the low one.
std::uint32_t hashFolded(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(foldAscii(c))) * 1099511628211ull;
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

ParamList SplitQueryLine(std::string_view line) {
    line = line.substr(0, std::min(line.find('\0'), line.size()));
    ParamList params;
    params.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), kComma)) + 1);
    std::size_t pos = 0;
    skipBlanks(line, pos);
    while (pos < line.size()) {
        params.push_back(line[pos] == kQuote ? readQuoted(line, pos) : readPlain(line, pos));
        skipBlanks(line, pos);
        if (pos < line.size() && line[pos] == kComma) {
            if (pos + 1 == line.size()) {
                params.emplace_back();
            }
            ++pos;
            skipBlanks(line, pos);
        }
    }
    return params;
}

std::string GetParamValue(const ParamList& params, std::string_view key) {
    std::string value;
    for (std::size_t i = 0; i < params.size(); i += 2) {
        if (equalFolded(params[i], key)) {
            value = i + 1 < params.size() ? params[i + 1] : std::string();
        }
    }
    return value;
}

std::string asciiLower(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), foldAscii);
    return folded;
}

ParamIndex::ParamIndex(const ParamList& params) : params_(params) {
    std::size_t size = 2;
    while (size < params.size() * 3 / 4 + 1) {  // keys fill at most two thirds of the slots
        size *= 2;
    }
    slots_.resize(size);
    for (std::size_t i = 0; i < params.size(); i += 2) {
        const std::uint32_t hash = hashFolded(params[i]);
        Slot& slot = slots_[slotFor(params[i], hash)];
        slot.hash = hash;
        slot.valueAt = static_cast<std::uint32_t>(i + 1);  // a later equal key overwrites
    }
}

std::string ParamIndex::value(std::string_view key) const {
    const Slot& slot = slots_[slotFor(key, hashFolded(key))];
    if (slot.valueAt == 0 || slot.valueAt >= params_.size()) {
        return {};
    }
    return params_[slot.valueAt];
}

std::size_t ParamIndex::slotFor(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].valueAt != 0 &&
           (slots_[at].hash != hash || !equalFolded(params_[slots_[at].valueAt - 1], key))) {
        at = (at + 1) & mask;
    }
    return at;
}

namespace {

int keyCount(const ParamIndex& line) {
    return static_cast<int>(
        std::min<std::size_t>(line.params().size() / 2, std::numeric_limits<int>::max()));
}

int countOf(const std::string& text, BadCount bad) {
    if (text.empty() && bad != BadCount::Throws) {
        return 0;
    }
    if (bad != BadCount::IsNone) {
        return strToInt(text);
    }
    try {
        return strToInt(text);
    } catch (const ConversionError&) {
        return 0;
    }
}

}  // namespace

NumberedList::NumberedList(const ParamIndex& line, int count)
    : line_(line), size_(std::clamp(count, 0, std::max(kMaxNumberedEntries, keyCount(line)))) {}

NumberedList::NumberedList(const ParamIndex& line, std::string_view countKey, BadCount bad)
    : NumberedList(line, countOf(line.value(countKey), bad)) {}

std::string NumberedList::value(std::string_view key, int index) const {
    std::string numbered(key);
    numbered += std::to_string(index);
    return line_.value(numbered);
}

std::vector<std::string> NumberedList::values(std::string_view key) const {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(size_));
    for (int i = 0; i < size_; ++i) {
        entries.push_back(value(key, i));
    }
    return entries;
}

std::vector<std::string> NumberedList::hexValues(std::string_view key) const {
    std::vector<std::string> entries = values(key);
    for (std::string& entry : entries) {
        entry = HexStrToStr(entry);
    }
    return entries;
}

}  // namespace pallidor
