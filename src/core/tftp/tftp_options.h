#pragma once
// Option negotiation for a write request: block size (RFC 2348), transfer size and time-out
// (RFC 2349). Unknown or unacceptable options are left out of the answer, as RFC 2347 asks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/tftp/tftp_packet.h"

namespace pallidor {

// A screenshot is a few hundred kilobytes; the cap keeps a runaway sender from filling memory.
inline constexpr std::size_t kTftpSizeCap = 64u * 1024u * 1024u;
inline constexpr std::size_t kTftpDefaultBlockSize = 512;
inline constexpr std::size_t kTftpMinBlockSize = 8;
inline constexpr std::size_t kTftpMaxBlockSize = 65464;
inline constexpr int kTftpDefaultTimeoutSeconds = 2;

struct TftpNegotiation {
    std::size_t blockSize = kTftpDefaultBlockSize;
    int timeoutSeconds = kTftpDefaultTimeoutSeconds;
    std::optional<std::uint64_t> announcedSize;
    // What the option acknowledgement lists; empty means a plain transfer without OACK.
    std::vector<TftpOption> accepted;
};

// Names compare without regard to case; the first of repeated options counts.
TftpNegotiation negotiateTftpOptions(const std::vector<TftpOption>& requested);

}  // namespace pallidor
