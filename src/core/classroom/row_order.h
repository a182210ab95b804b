#pragma once
// The display order of the roster: row slots in blocks of bounded length, so that a row coming
// or going moves the slots of its block, not those of the whole list.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace pallidor {

class RowOrder {
public:
    using Slot = std::uint32_t;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Slot;
        using difference_type = std::ptrdiff_t;
        using pointer = const Slot*;
        using reference = const Slot&;

        const_iterator() = default;
        reference operator*() const { return (*block_)[at_]; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const {
            return block_ == other.block_ && at_ == other.at_;
        }

    private:
        friend class RowOrder;
        explicit const_iterator(const std::vector<Slot>* block) : block_(block) {}
        const std::vector<Slot>* block_ = nullptr;
        std::size_t at_ = 0;
    };

    std::size_t size() const { return size_; }
    Slot operator[](std::size_t index) const;
    const_iterator begin() const { return const_iterator(blocks_.data()); }
    const_iterator end() const { return const_iterator(blocks_.data() + blocks_.size()); }

    // The first index whose slot `before(slot, other)` does not put `slot` after, for an order
    // sorted by `before`.
    template <class Before>
    std::size_t lowerBound(Slot slot, Before before) const;

    // Writes the slots in order over `slots`.
    void copyTo(std::vector<Slot>& slots) const;

    void insert(std::size_t index, Slot slot);
    void erase(std::size_t index);
    void append(Slot slot);
    void clear();
    void reserve(std::size_t slots);

private:
    // Blocks are split beyond kMaxBlock; filled to kFill where slots are appended.
    static constexpr std::size_t kMaxBlock = 1024;
    static constexpr std::size_t kFill = kMaxBlock / 2;

    // The block holding `index` and the index within it.
    std::pair<std::size_t, std::size_t> find(std::size_t index) const;
    std::size_t start(std::size_t block) const;
    void changedFrom(std::size_t block);

    std::vector<std::vector<Slot>> blocks_;  // none empty
    std::size_t size_ = 0;
    // The index of each block's first slot, valid for the first validStarts_ blocks.
    mutable std::vector<std::size_t> starts_;
    mutable std::size_t validStarts_ = 0;
};

template <class Before>
std::size_t RowOrder::lowerBound(Slot slot, Before before) const {
    std::size_t low = 0;
    std::size_t high = blocks_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (before(blocks_[middle].back(), slot)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == blocks_.size()) {
        return size_;
    }
    const std::vector<Slot>& block = blocks_[low];
    std::size_t first = 0;
    std::size_t last = block.size() - 1;  // block.back() is not before `slot`
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (before(block[middle], slot)) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    return start(low) + first;
}

}  // namespace pallidor
