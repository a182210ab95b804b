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
std::string AsciiLower(std::string_view text);

// How many of `count` numbered entries ("key0", "key1", ...) a loop over the line needs to
// visit: indices beyond the line's own length find no key and read as empty, so visiting the
// first of them gives the same result as visiting all of them, without a count that the
// line cannot hold freezing the window or exhausting memory.
int NumberedEntries(int count, const ParamList& params);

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

}  // namespace pallidor
