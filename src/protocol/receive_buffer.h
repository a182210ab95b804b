#pragma once
// The bytes received from the proxy that do not yet form a complete line.

#include <optional>
#include <string>
#include <string_view>

namespace pallidor {

class ReceiveBuffer {
public:
    // Bytes that arrive while nothing waits become the buffer as they are, without a copy.
    void append(std::string bytes);
    // Cuts the first complete line off the buffer (without its CR LF), so that it has left
    // the buffer before it is handled; none while no CR LF is in the buffer. The last line of
    // the buffer leaves it as the buffer's own text, so that a long line is not copied.
    std::optional<std::string> takeLine();
    // Drops the bytes after the last complete line: the rest of a line that a lost
    // connection cut short, which no later byte can complete.
    void discardIncompleteLine();
    // The bytes still waiting.
    std::string_view pending() const;

private:
    std::string data_;
    std::size_t start_ = 0;  // first byte not yet handed on
    std::size_t scan_ = 0;   // no CR LF begins before this position
};

}  // namespace pallidor
