#pragma once
// One line of the proxy protocol: comma-delimited keys and values, split and looked up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor {

using ParamList = std::vector<std::string>;

// Splits a received line (without CR LF) into its fields; never fails.
ParamList SplitQueryLine(std::string_view line);

// The value after the last key equal to `key` (ASCII case folded); empty when missing.
std::string GetParamValue(const ParamList& params, std::string_view key);

// Folds A-Z to a-z and leaves every other byte as it is.
std::string asciiLower(std::string_view text);

// The same lookup as GetParamValue, indexed once so that a line with thousands of keys
// is read in linear time.
class ParamIndex {
public:
    explicit ParamIndex(const ParamList& params);
    ParamIndex(ParamList&&) = delete;  // the index refers into the list
    std::string value(std::string_view key) const;
    const ParamList& params() const { return params_; }

private:
    // Open addressing over a power-of-two table, keyed by the folded key.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t valueAt = 0;  // index of the key's value; never 0 for a used slot
    };
    // The slot holding `key`, or the empty slot where it belongs.
    std::size_t slotFor(std::string_view key, std::uint32_t hash) const;

    const ParamList& params_;
    std::vector<Slot> slots_;
};

// The most entries of one numbered list that a line is read for beyond what it carries: a
// count above both this and the line's number of keys reads the larger of the two, so that a
// count no line holds neither freezes the window nor exhausts memory, while a long line (a
// class of 200,000 computers) is still read whole.
inline constexpr int kMaxNumberedEntries = 100'000;

// What a count that is not a decimal number means.
enum class BadCount {
    Throws,       // ConversionError, as StrToInt throws it
    EmptyIsNone,  // an empty count has no entries; any other throws
    IsNone,       // no entries
};

// One numbered list of a line ("key0", "key1", ...): every index from 0 to its count minus 1,
// up to the bound above; a missing key reads as the empty text; a count of 0 or less has
// no entries.
class NumberedList {
public:
    NumberedList(const ParamIndex& line, int count);
    // The count is the value of `countKey` in the line.
    NumberedList(const ParamIndex& line, std::string_view countKey,
                 BadCount bad = BadCount::Throws);
    int size() const { return size_; }
    std::string value(std::string_view key, int index) const;
    // The values of `key` for every index, in order.
    std::vector<std::string> values(std::string_view key) const;
    // The same, each decoded from hex text.
    std::vector<std::string> hexValues(std::string_view key) const;

private:
    const ParamIndex& line_;
    int size_;
};

}  // namespace pallidor
