#include "protocol/receive_buffer.h"

#include <algorithm>
#include <utility>

namespace pallidor {

void ReceiveBuffer::append(std::string bytes) {
    if (data_.empty()) {
        data_ = std::move(bytes);
        return;
    }
    // Drop the lines already handed on once they outweigh what still waits, so that each
    // byte is moved a bounded number of times.
    if (start_ > 0 && start_ >= data_.size() - start_) {
        data_.erase(0, start_);
        scan_ -= start_;
        start_ = 0;
    }
    // A long line grows by four times rather than two: fewer moves of what came before.
    if (data_.capacity() - data_.size() < bytes.size()) {
        data_.reserve(std::max(data_.size() + bytes.size(), 4 * data_.size()));
    }
    data_.append(bytes);
}

std::optional<std::string> ReceiveBuffer::takeLine() {
    const std::size_t end = data_.find("\r\n", std::max(scan_, start_));
    if (end == std::string::npos) {
        // A CR at the very end may still be completed by the next append.
        scan_ = std::max(start_, data_.empty() ? 0 : data_.size() - 1);
        return std::nullopt;
    }
    // Where the line outweighs what follows it, the buffer itself is handed on and only the
    // rest is copied: a long line is not copied, and its buffer does not stay behind holding
    // the line's pages once the line is handled. Each copy is bounded by a line handed on.
    const std::size_t next = end + 2;
    if (data_.size() - next <= end - start_) {
        std::string rest = data_.substr(next);
        data_.resize(end);
        data_.erase(0, start_);
        start_ = 0;
        scan_ = 0;
        return std::exchange(data_, std::move(rest));
    }
    std::string line = data_.substr(start_, end - start_);
    start_ = next;
    scan_ = start_;
    return line;
}

void ReceiveBuffer::discardIncompleteLine() {
    const std::size_t last = data_.rfind("\r\n");
    const std::size_t keep = last == std::string::npos || last < start_ ? start_ : last + 2;
    data_.resize(keep);
    scan_ = std::min(scan_, keep);
    if (start_ == data_.size()) {
        data_.clear();
        start_ = 0;
        scan_ = 0;
    }
}

std::string_view ReceiveBuffer::pending() const {
    return std::string_view(data_).substr(start_);
}

}  // namespace pallidor
