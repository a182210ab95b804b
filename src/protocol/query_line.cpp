#include "protocol/query_line.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A plain field ends at a comma or a blank; the line holds no NUL any more.
bool endsPlain(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == kComma;
}

bool equalFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

// The end of the plain field that begins at `pos`.
std::size_t plainEnd(const char* text, std::size_t pos, std::size_t size) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte ends the field when it is a comma or at most 32.
    const __m128i comma = _mm_set1_epi8(kComma);
    const __m128i blank = _mm_set1_epi8(32);
    while (pos + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, comma),
                                          _mm_cmpeq_epi8(_mm_max_epu8(bytes, blank), blank));
        const int mask = _mm_movemask_epi8(ends);
        if (mask != 0) {
            return pos + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
        pos += 16;
    }
#endif
    while (pos < size && !endsPlain(text[pos])) {
        ++pos;
    }
    return pos;
}

// The length of a line up to its first NUL, and the commas before it: one pass over a line
// that no longer fits the caches.
struct LineExtent {
    std::size_t size;
    std::size_t commas;
};

LineExtent measureLine(const char* text, std::size_t size) {
    std::size_t commas = 0;
    std::size_t pos = 0;
#if defined(__SSE2__)
    // Sixteen byte counters, each added to at most 255 times before they are summed; a block
    // with a NUL is left to the byte loop.
    const __m128i comma = _mm_set1_epi8(kComma);
    const __m128i zero = _mm_setzero_si128();
    bool nulAhead = false;
    while (!nulAhead && pos + 16 <= size) {
        __m128i counters = zero;
        for (int round = 0; round < 255 && pos + 16 <= size; ++round, pos += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) != 0) {
                nulAhead = true;
                break;
            }
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, comma));
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        commas += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
#endif
    for (; pos < size && text[pos] != '\0'; ++pos) {
        commas += text[pos] == kComma ? 1 : 0;
    }
    return LineExtent{pos, commas};
}

std::size_t skipBlanks(const char* text, std::size_t pos, std::size_t size) {
    while (pos < size && isBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

// Unquotes the quoted field whose opening quote is at `pos` in place (doubled quotes become
// one, so the text only shrinks) and gives its length; leaves `pos` after the closing quote.
std::size_t unquote(char* text, std::size_t& pos, std::size_t size) {
    const std::size_t begin = pos + 1;
    std::size_t out = begin;
    std::size_t from = begin;
    for (;;) {
        const void* found = from < size ? std::memchr(text + from, kQuote, size - from) : nullptr;
        if (found == nullptr) {
            // No closing quote: the rest of the line minus its last character.
            if (from < size) {
                std::memmove(text + out, text + from, size - from - 1);
                out += size - from - 1;
            }
            pos = size;
            return out - begin;
        }
        const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text);
        std::memmove(text + out, text + from, quote - from);
        out += quote - from;
        if (quote + 1 < size && text[quote + 1] == kQuote) {
            text[out++] = kQuote;
            from = quote + 2;
            continue;
        }
        pos = quote + 1;
        return out - begin;
    }
}

// A key of the form name + decimal number without leading zeros, split into the two.
struct NumberedName {
    std::string_view name;
    std::uint32_t number;
};

// Numbers of up to nine digits; longer ones are kept with the other keys.
constexpr std::size_t kMaxDigits = 9;

bool splitNumbered(std::string_view key, NumberedName& split) {
    std::size_t digits = 0;
    while (digits < key.size() && key[key.size() - 1 - digits] >= '0' &&
           key[key.size() - 1 - digits] <= '9') {
        ++digits;
    }
    const std::size_t first = key.size() - digits;
    if (digits == 0 || digits > kMaxDigits || (digits > 1 && key[first] == '0')) {
        return false;
    }
    std::uint32_t number = 0;
    for (std::size_t i = first; i < key.size(); ++i) {
        number = number * 10 + static_cast<std::uint32_t>(key[i] - '0');
    }
    split = NumberedName{key.substr(0, first), number};
    return true;
}

// A number's array grows at most to twice the keys it holds and a little, so that a few keys
// with large numbers cannot make the index large; the others go to the general table.
bool admits(std::size_t stored, std::size_t size, std::uint32_t number) {
    return number < size || number <= 2 * stored + 16;
}

}  // namespace

ParamList::ParamList(std::initializer_list<std::string_view> fields) {
    if (fields.size() == 0) {
        return;
    }
    starts_.reserve(fields.size() + 1);
    for (const std::string_view field : fields) {
        starts_.push_back(static_cast<std::uint32_t>(text_.size()));
        text_.append(field);
        text_.push_back(kComma);
    }
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
}

bool ParamList::operator==(const ParamList& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

ParamList SplitQueryLine(std::string line) {
    // One below the largest offset, so that the place past the last field still fits.
    constexpr std::size_t kLongest = std::numeric_limits<std::uint32_t>::max() - 1;
    const LineExtent extent = measureLine(line.data(), std::min(line.size(), kLongest));
    line.resize(extent.size);
    ParamList params;
    params.text_ = std::move(line);
    char* const text = params.text_.data();
    const std::size_t size = params.text_.size();
    if (size == 0) {
        return params;
    }
    params.starts_.reserve(extent.commas + 2);
    // Each field is moved to where the last one ended plus one: a line without blanks or
    // quotes is already laid out so and moves nothing.
    std::size_t out = 0;
    const auto field = [&](std::size_t at, std::size_t length) {
        if (at != out) {
            std::memmove(text + out, text + at, length);
        }
        params.starts_.push_back(static_cast<std::uint32_t>(out));
        out += length + 1;
    };
    std::size_t pos = skipBlanks(text, 0, size);
    // Each field's end is searched from the last one's, so a long line waits on every cache
    // line it reaches: the text is fetched a little ahead.
    constexpr std::size_t kFetchAhead = 512;
    while (pos < size) {
        __builtin_prefetch(text + std::min(pos + kFetchAhead, size));
        if (text[pos] == kQuote) {
            const std::size_t at = pos + 1;
            const std::size_t length = unquote(text, pos, size);
            field(at, length);
        } else {
            const std::size_t at = pos;
            pos = plainEnd(text, pos, size);
            field(at, pos - at);
        }
        pos = skipBlanks(text, pos, size);
        if (pos < size && text[pos] == kComma) {
            if (pos + 1 == size) {
                field(size, 0);
            }
            pos = skipBlanks(text, pos + 1, size);
        }
    }
    if (!params.starts_.empty()) {
        params.starts_.push_back(static_cast<std::uint32_t>(out));
    }
    return params;
}

std::string GetParamValue(const ParamList& params, std::string_view key) {
    std::string value;
    for (std::size_t i = 0; i < params.size(); i += 2) {
        if (equalFolded(params[i], key)) {
            value = i + 1 < params.size() ? std::string(params[i + 1]) : std::string();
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
    // The names of a long line repeat in a short cycle ("username", "locked", ...): the last
    // few are tried before the table.
    constexpr std::size_t kRecent = 4;
    std::array<std::pair<const std::string*, Numbers*>, kRecent> recent{};
    std::size_t nextRecent = 0;
    std::string folded;
    for (std::size_t i = 0; i < params.size(); i += 2) {
        const std::string_view key = params[i];
        const auto keyAt = static_cast<std::uint32_t>(i + 1);
        NumberedName split{};
        if (splitNumbered(key, split)) {
            Numbers* numbers = nullptr;
            for (const auto& [name, entry] : recent) {
                if (name != nullptr && equalFolded(*name, split.name)) {
                    numbers = entry;
                    break;
                }
            }
            if (numbers == nullptr) {
                folded = asciiLower(split.name);
                auto& [name, entry] = *numbers_.try_emplace(folded).first;
                numbers = &entry;
                recent[nextRecent] = {&name, numbers};
                nextRecent = (nextRecent + 1) % kRecent;
            }
            numbers->carried = std::max(numbers->carried, split.number + 1);
            if (admits(numbers->count, numbers->keyAt.size(), split.number)) {
                if (split.number >= numbers->keyAt.size()) {
                    numbers->keyAt.resize(split.number + 1);
                }
                numbers->count += numbers->keyAt[split.number] == 0 ? 1 : 0;
                numbers->keyAt[split.number] = keyAt;  // a later equal key overwrites
                continue;
            }
        }
        others_.insert_or_assign(asciiLower(key), keyAt);
    }
}

std::string_view ParamIndex::valueAt(std::uint32_t keyAtPlusOne) const {
    return keyAtPlusOne < params_.size() ? params_[keyAtPlusOne] : std::string_view();
}

const ParamIndex::Numbers* ParamIndex::numbersOf(std::string_view foldedName) const {
    const auto found = numbers_.find(std::string(foldedName));
    return found != numbers_.end() ? &found->second : nullptr;
}

std::string_view ParamIndex::otherValue(std::string_view key) const {
    const auto found = others_.find(asciiLower(key));
    return found != others_.end() ? valueAt(found->second) : std::string_view();
}

std::string_view ParamIndex::view(std::string_view key) const {
    NumberedName split{};
    if (splitNumbered(key, split)) {
        // A key stored with the others was seen before its number's array reached it; one in
        // the array is then a later one.
        const Numbers* numbers = numbersOf(asciiLower(split.name));
        if (const std::uint32_t keyAt = numbers != nullptr ? numbers->at(split.number) : 0;
            keyAt != 0) {
            return valueAt(keyAt);
        }
    }
    return otherValue(key);
}

ParamIndex::NumberedKey ParamIndex::numbered(std::string_view key) const {
    // A name that ends in a digit does not keep its number apart ("x1" and 2 is "x12").
    const bool plainName = key.empty() || key.back() < '0' || key.back() > '9';
    return NumberedKey(*this, key, plainName ? numbersOf(asciiLower(key)) : nullptr);
}

std::string_view ParamIndex::NumberedKey::operator[](int index) const {
    if (const std::uint32_t keyAt =
            numbers_ != nullptr && index >= 0 ? numbers_->at(static_cast<std::size_t>(index)) : 0;
        keyAt != 0) {
        return line_.valueAt(keyAt);
    }
    std::string numbered(key_);
    numbered += std::to_string(index);
    return line_.view(numbered);
}

int ParamIndex::NumberedKey::carried() const {
    return numbers_ != nullptr ? static_cast<int>(numbers_->carried) : 0;
}

namespace {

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

int entriesToRead(int count, int carried) {
    return std::clamp(count, 0, std::max(kMaxNumberedEntries, carried));
}

int roomFor(int entries, std::size_t fields) {
    const std::size_t keys =
        std::min<std::size_t>(fields / 2 + fields % 2, std::numeric_limits<int>::max());
    return std::clamp(entries, 0, static_cast<int>(keys));
}

namespace {

int carriedFor(const ParamIndex& line, std::span<const std::string_view> names) {
    int carried = 0;
    for (const std::string_view name : names) {
        carried = std::max(carried, line.numbered(name).carried());
    }
    return carried;
}

}  // namespace

NumberedList::NumberedList(const ParamIndex& line, int count,
                           std::span<const std::string_view> names)
    : line_(line), size_(entriesToRead(count, carriedFor(line, names))) {}

NumberedList::NumberedList(const ParamIndex& line, std::string_view countKey,
                           std::span<const std::string_view> names, BadCount bad)
    : NumberedList(line, countOf(line.value(countKey), bad), names) {}

NumberedList::NumberedList(const ParamIndex& line, std::string_view countKey, std::string_view name,
                           BadCount bad)
    : NumberedList(line, countKey, std::span<const std::string_view>(&name, 1), bad) {}

std::string NumberedList::value(std::string_view key, int index) const {
    return std::string(line_.numbered(key)[index]);
}

std::vector<std::string> NumberedList::values(std::string_view key) const {
    const ParamIndex::NumberedKey entriesOfKey = line_.numbered(key);
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(size_));
    for (int i = 0; i < size_; ++i) {
        entries.emplace_back(entriesOfKey[i]);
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

bool readEntriesInOrder(const ParamList& line, std::string_view countKey,
                        std::span<const std::string_view> names, EntryVisitor& visitor) {
    const std::size_t nameCount = names.size();
    std::vector<std::string> folded;
    folded.reserve(nameCount);
    for (const std::string_view name : names) {
        folded.push_back(asciiLower(name));
    }
    // The proxy writes its keys in lower case: most keys match without folding.
    const auto isName = [&folded](std::string_view key, std::size_t name) {
        const std::string& wanted = folded[name];
        return key.size() == wanted.size() &&
               (std::memcmp(key.data(), wanted.data(), key.size()) == 0 ||
                equalFolded(key, wanted));
    };
    // Per name, the position of the current index's key plus one; 0 where none.
    std::vector<std::size_t> keyAt(nameCount, 0);
    std::vector<std::string_view> values(nameCount);
    int count = -1;  // until the count is read
    bool entryKeySeen = false;
    std::uint32_t current = 0;  // the first index not handed on
    std::uint32_t carried = 0;  // the highest index of the names' keys plus one
    std::size_t lastName = nameCount - 1;
    const auto valueAt = [&line](std::size_t keyAtPlusOne) {
        return keyAtPlusOne != 0 && keyAtPlusOne < line.size() ? line[keyAtPlusOne]
                                                               : std::string_view();
    };
    const auto handOnUpTo = [&](std::uint32_t end) {
        for (; current < end; ++current) {
            for (std::size_t k = 0; k < nameCount; ++k) {
                values[k] = valueAt(std::exchange(keyAt[k], 0));
            }
            visitor.entry(values);
        }
    };
    // The keys' text is fetched a few keys ahead, as in the split.
    constexpr std::size_t kFetchAhead = 32;
    for (std::size_t i = 0; i < line.size(); i += 2) {
        __builtin_prefetch(line[std::min(i + kFetchAhead, line.size() - 1)].data());
        const std::string_view key = line[i];
        if (equalFolded(key, countKey)) {
            if (entryKeySeen) {
                return false;
            }
            try {
                count = std::max(strToInt(std::string(valueAt(i + 1))), 0);
            } catch (const ConversionError&) {
                return false;
            }
        }
        NumberedName split{};
        if (!splitNumbered(key, split)) {
            continue;
        }
        // The names come round in a cycle: the one after the last is tried first.
        std::size_t name = (lastName + 1) % nameCount;
        for (std::size_t tried = 0; tried < nameCount && !isName(split.name, name); ++tried) {
            name = (name + 1) % nameCount;
        }
        if (!isName(split.name, name)) {
            continue;
        }
        lastName = name;
        if (!entryKeySeen) {
            if (count < 0) {
                return false;
            }
            entryKeySeen = true;
            visitor.size(roomFor(count, line.size()));
        }
        carried = std::max(carried, split.number + 1);
        if (split.number >= static_cast<std::uint32_t>(count)) {
            continue;
        }
        if (split.number < current || (split.number == current && keyAt[name] != 0)) {
            return false;
        }
        handOnUpTo(split.number);
        keyAt[name] = i + 1;
    }
    if (count < 0) {
        return false;
    }
    if (!entryKeySeen) {
        visitor.size(roomFor(count, line.size()));
    }
    handOnUpTo(static_cast<std::uint32_t>(entriesToRead(count, static_cast<int>(carried))));
    return true;
}

}  // namespace pallidor
