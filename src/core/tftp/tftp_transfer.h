#pragma once
// One accepted TFTP write, as a state machine without sockets or clocks: the adapter feeds in
// datagrams and time-outs and sends what comes out. The peer's address and port are its
// transfer ID; the bytes are kept in memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/tftp/tftp_options.h"
#include "core/tftp/tftp_packet.h"

namespace pallidor {

// Retransmissions of our last packet before a silent peer is given up.
inline constexpr int kTftpMaxRetransmissions = 5;

struct TftpPeer {
    std::string address;
    std::uint16_t port = 0;
    bool operator==(const TftpPeer&) const = default;
};

struct TftpDatagram {
    TftpPeer to;
    std::string bytes;
};

struct TftpStep {
    std::vector<TftpDatagram> send;
    // Start the time-out afresh: a packet that moved the transfer on was answered.
    bool restartTimer = false;
    // Set in exactly one step: the transfer ended, true when the last block arrived.
    std::optional<bool> completed;
};

class TftpTransfer {
public:
    TftpTransfer(TftpPeer peer, const std::vector<TftpOption>& options,
                 std::size_t sizeCap = kTftpSizeCap);

    // The first answer to the request: ACK of block 0, or the option acknowledgement; for an
    // announced size over the cap, "disk full" and the end of the transfer.
    TftpStep start();
    TftpStep onDatagram(const TftpPeer& from, std::string_view packet);
    // The time-out of timeoutSeconds() ran out since the last step that restarted it.
    TftpStep onTimeout();

    const TftpPeer& peer() const { return peer_; }
    int timeoutSeconds() const { return negotiation_.timeoutSeconds; }
    // Nothing more will be sent or accepted; the transfer's socket can go.
    bool closed() const { return state_ == State::Closed; }
    // The bytes received so far, handed over once.
    std::string takeData() { return std::move(data_); }
    // The room reserved for an announced size and not yet filled, for an adapter that makes
    // its pages resident at once instead of one fault at a time as the blocks arrive.
    std::span<char> reservedRoom() {
        return {data_.data() + data_.size(), data_.capacity() - data_.size()};
    }

private:
    // After the last block we linger for one time-out to acknowledge it again, in case our
    // final ACK was lost and the peer repeats the block.
    enum class State { Receiving, Lingering, Closed };

    TftpStep acceptBlock(std::uint16_t block, std::string_view payload);
    TftpStep fail(std::optional<std::string> lastWord);
    TftpStep resend(bool restartTimer) const;

    TftpPeer peer_;
    TftpNegotiation negotiation_;
    std::size_t sizeCap_;
    State state_ = State::Receiving;
    std::uint16_t lastBlock_ = 0;
    std::string lastSent_;
    int retransmissions_ = 0;
    std::string data_;
};

}  // namespace pallidor
