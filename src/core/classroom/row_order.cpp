/*
 * Stores the order as blocks of slots, so an index is found by locating its block and then the
 * place inside it. A cached table of block starts serves that lookup. Only a leading run of blocks
 * has valid entries, and each change shrinks that run to the first block it touched. Inserts split
 * blocks that grow past kMaxBlock, erases merge small neighbours, and appends fill blocks only to
 * kFill.
 */
#include "core/classroom/row_order.h"

#include <algorithm>

namespace pallidor {

RowOrder::const_iterator& RowOrder::const_iterator::operator++() {
    // Stepping past a block's last slot moves to the next block at 0. After the last block this
    // gives blocks_.data() + blocks_.size(), which compares equal to end().
    if (++at_ == block_->size()) {
        ++block_;
        at_ = 0;
    }
    return *this;
}

RowOrder::Slot RowOrder::operator[](std::size_t index) const {
    const auto [block, at] = find(index);
    return blocks_[block][at];
}

std::size_t RowOrder::start(std::size_t block) const {
    // The rebuild starts at the last block whose start is still known and runs to the end, so one
    // call makes every start valid. For block sizes 3, 5 and 2 the starts are 0, 3 and 8.
    if (validStarts_ <= block) {
        starts_.resize(blocks_.size());
        std::size_t at = validStarts_ == 0 ? 0 : starts_[validStarts_ - 1];
        for (std::size_t b = validStarts_ == 0 ? 0 : validStarts_ - 1; b < blocks_.size(); ++b) {
            starts_[b] = at;
            at += blocks_[b].size();
        }
        validStarts_ = blocks_.size();
    }
    return starts_[block];
}

std::pair<std::size_t, std::size_t> RowOrder::find(std::size_t index) const {
    if (blocks_.empty()) {
        return {0, 0};
    }
    start(blocks_.size() - 1);
    // upper_bound finds the first block starting after `index`, and the block before it holds the
    // slot. With starts 0, 3 and 8, index 4 lands in block 1 at place 1.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    const auto block = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {block, index - starts_[block]};
}

void RowOrder::copyTo(std::vector<Slot>& slots) const {
    slots.clear();
    slots.reserve(size_);
    for (const std::vector<Slot>& block : blocks_) {
        slots.insert(slots.end(), block.begin(), block.end());
    }
}

void RowOrder::changedFrom(std::size_t block) {
    // The block's own start stands; those after it moved.
    validStarts_ = std::min(validStarts_, block + 1);
}

void RowOrder::insert(std::size_t index, Slot slot) {
    if (index == size_) {
        // After the last row: at the end of the last block, unless that one is full.
        if (blocks_.empty() || blocks_.back().size() >= kMaxBlock) {
            append(slot);
            return;
        }
    }
    // At the end, the last block with room takes the slot at its back. Otherwise find() locates
    // the block that holds the current slot at `index`.
    auto [block, at] =
        index == size_ ? std::pair{blocks_.size() - 1, blocks_.back().size()} : find(index);
    std::vector<Slot>& into = blocks_[block];
    into.insert(into.begin() + static_cast<std::ptrdiff_t>(at), slot);
    ++size_;
    if (into.size() > kMaxBlock) {
        // A block of 1025 slots keeps its first 512, and the remaining 513 become a new block
        // right after it.
        std::vector<Slot> second(into.begin() + static_cast<std::ptrdiff_t>(kFill), into.end());
        into.resize(kFill);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(second));
    }
    changedFrom(block);
}

void RowOrder::erase(std::size_t index) {
    const auto [block, at] = find(index);
    std::vector<Slot>& from = blocks_[block];
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
    --size_;
    // A block that has shrunk to a few slots joins the next where both fit in half a block,
    // so that many departures leave no trail of tiny blocks.
    const std::size_t next = block + 1;
    // An emptied block is dropped, and a small block is moved to the front of the next block when
    // both together hold at most kFill slots.
    if (from.empty() || (next < blocks_.size() && from.size() + blocks_[next].size() <= kFill)) {
        if (!from.empty()) {
            blocks_[next].insert(blocks_[next].begin(), from.begin(), from.end());
        }
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
        validStarts_ = std::min(validStarts_, block);
        return;
    }
    changedFrom(block);
}

void RowOrder::append(Slot slot) {
    // Appended blocks stop at kFill, which leaves room for later inserts before a split is needed.
    if (blocks_.empty() || blocks_.back().size() >= kFill) {
        blocks_.emplace_back().reserve(kFill);
    }
    blocks_.back().push_back(slot);
    ++size_;
    // Every start before the last block stands.
    validStarts_ = std::min(validStarts_, blocks_.size() - 1);
}

void RowOrder::clear() {
    blocks_.clear();
    starts_.clear();
    size_ = 0;
    validStarts_ = 0;
}

void RowOrder::reserve(std::size_t slots) {
    // The block count is estimated to match append's fill of kFill slots per block.
    blocks_.reserve(slots / kFill + 1);
}

}  // namespace pallidor
