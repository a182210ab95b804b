#pragma once
// One line of the proxy protocol: comma-delimited keys and values, split and looked up.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pallidor {

// The fields of one line. It keeps the line's text and each field is a view into it, so a
// line of a hundred thousand computers is held once rather than as as many strings. The fields
// lie end to end in the text, one byte apart, so each is placed by its 32-bit start alone: a
// line is read up to its first 4 GiB.
class ParamList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class ParamList;
        const_iterator(const ParamList* list, std::size_t index) : list_(list), index_(index) {}
        const ParamList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;

    ParamList() = default;
    // The list a line of exactly these fields splits into.
    ParamList(std::initializer_list<std::string_view> fields);

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool empty() const { return starts_.size() < 2; }
    std::string_view operator[](std::size_t index) const {
        return std::string_view(text_.data() + starts_[index],
                                starts_[index + 1] - starts_[index] - 1);
    }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    bool operator==(const ParamList& other) const;

private:
    friend ParamList SplitQueryLine(std::string line);
    std::string text_;  // the line's fields, unquoted and moved together in place
    // Where each field starts, and after them one byte past the last field's end.
    std::vector<std::uint32_t> starts_;
};

// Splits a received line (without CR LF) into its fields; never fails. The line's own bytes
// become the list's text, so a line handed over by move is not copied.
ParamList SplitQueryLine(std::string line);

// The value after the last key equal to `key` (ASCII case folded); empty when missing.
std::string GetParamValue(const ParamList& params, std::string_view key);

// Folds A-Z to a-z and leaves every other byte as it is.
std::string asciiLower(std::string_view text);
// The same for one byte.
constexpr char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same lookup as GetParamValue, indexed once so that a line with thousands of keys is
// read in linear time. Numbered keys ("ip0", "ip1", ...) are kept in one array per name,
// filled and read in the order a line carries them, so a long line is read front to back.
class ParamIndex {
    struct Numbers;

public:
    explicit ParamIndex(const ParamList& params);
    ParamIndex(ParamList&&) = delete;  // the index refers into the list
    ParamIndex(const ParamIndex&) = delete;
    ParamIndex& operator=(const ParamIndex&) = delete;

    std::string value(std::string_view key) const { return std::string(view(key)); }
    // The same, as a view into the list.
    std::string_view view(std::string_view key) const;
    const ParamList& params() const { return params_; }

    // The values of `key` followed by a number, looked up by that number.
    class NumberedKey {
    public:
        // The value of `key` followed by `index` in decimal, as view() finds it.
        std::string_view operator[](int index) const;
        // One more than the highest index the line carries a key for; 0 when it carries none
        // (always for a name that ends in a digit).
        int carried() const;

    private:
        friend class ParamIndex;
        NumberedKey(const ParamIndex& line, std::string_view key, const Numbers* numbers)
            : line_(line), key_(key), numbers_(numbers) {}
        const ParamIndex& line_;
        std::string_view key_;
        const Numbers* numbers_;  // null when no key of that name is numbered in the line
    };
    // `key` must outlive the result.
    NumberedKey numbered(std::string_view key) const;

private:
    // The key positions of one name followed by canonical decimal numbers, by number.
    struct Numbers {
        std::vector<std::uint32_t> keyAt;  // key position plus one; 0 where none
        std::size_t count = 0;             // keys stored
        std::uint32_t carried = 0;         // the highest number plus one, stored here or not

        // The key position plus one stored for `number`; 0 where none.
        std::uint32_t at(std::size_t number) const {
            return number < keyAt.size() ? keyAt[number] : 0;
        }
    };

    std::string_view valueAt(std::uint32_t keyAtPlusOne) const;
    const Numbers* numbersOf(std::string_view foldedName) const;
    std::string_view otherValue(std::string_view key) const;

    const ParamList& params_;
    std::unordered_map<std::string, Numbers> numbers_;       // by folded name
    std::unordered_map<std::string, std::uint32_t> others_;  // every other key, folded
};

// The most entries of one numbered list that a line is read for beyond what it carries: a
// count above both this and the highest index the line carries for the list reads to the
// larger of the two, so that a count no line holds neither freezes the window nor exhausts
// memory, while every entry a line carries is read (a class of 200,000 computers, or one
// computer at index 120,000).
inline constexpr int kMaxNumberedEntries = 100'000;

// What a count that is not a decimal number means.
enum class BadCount {
    Throws,       // ConversionError, as StrToInt throws it
    EmptyIsNone,  // an empty count has no entries; any other throws
    IsNone,       // no entries
};

// The number of entries a count asks a list to be read for, by the bound above; `carried` is
// one more than the highest index the line carries for the list.
int entriesToRead(int count, int carried);

// Room to make for `entries` entries of a line of `fields` fields: no more than it has keys,
// so that entries the line holds no keys for reserve nothing.
int roomFor(int entries, std::size_t fields);

// What readEntriesInOrder hands the entries of a numbered list to.
class EntryVisitor {
public:
    // Once, before the first entry: the room to make for the entries (roomFor); the entries
    // handed on may be more, where the line leaves gaps.
    virtual void size(int entries) = 0;
    // The values of the names for one index, in the order of the names; empty where missing.
    virtual void entry(std::span<const std::string_view> values) = 0;

protected:
    ~EntryVisitor() = default;
};

// The numbered list of one or more `names` ("ip0", "locked0", ..., "ip1", ...) whose count is the
// value of `countKey`, read in one pass front to back for a line that carries it as the proxy
// writes it: the count key before every entry's key, and the keys of each index before those
// of the next. Hands on every index from 0 as NumberedList reads it. False when the line is
// not in that order (a key of an index seen before, or of an earlier index; a count key after
// an entry's key) or its count is not a number: the entries handed on so far are then to be
// dropped and the line read through ParamIndex.
bool readEntriesInOrder(const ParamList& line, std::string_view countKey,
                        std::span<const std::string_view> names, EntryVisitor& visitor);

// One numbered list of a line ("key0", "key1", ...): every index from 0 to its count minus 1,
// up to the bound above, which the highest index the line carries for one of `names` (the
// names of the list's keys) raises; a missing key reads as the empty text; a count of 0 or less
// has no entries.
class NumberedList {
public:
    NumberedList(const ParamIndex& line, int count, std::span<const std::string_view> names);
    // The count is the value of `countKey` in the line.
    NumberedList(const ParamIndex& line, std::string_view countKey,
                 std::span<const std::string_view> names, BadCount bad = BadCount::Throws);
    // A list of one name.
    NumberedList(const ParamIndex& line, std::string_view countKey, std::string_view name,
                 BadCount bad = BadCount::Throws);
    int size() const { return size_; }
    std::string value(std::string_view key, int index) const;
    // The values of one key for every index, read by index; `key` must outlive the result.
    ParamIndex::NumberedKey key(std::string_view key) const { return line_.numbered(key); }
    // The values of `key` for every index, in order.
    std::vector<std::string> values(std::string_view key) const;
    // The same, each decoded from hex text.
    std::vector<std::string> hexValues(std::string_view key) const;

private:
    const ParamIndex& line_;
    int size_;
};

}  // namespace pallidor
