/*
 * Runs one incoming TFTP write as a receive state machine. start() gives the first answer, and
 * onDatagram() and onTimeout() move it on, each returning the datagrams to send plus timer and
 * completion flags. lastSent_ is the single packet that resend() repeats. state_ goes to Lingering
 * after a short block, and to Closed on error, on giving up or when lingering ends.
 */
#include "core/tftp/tftp_transfer.h"

namespace pallidor {

namespace {

constexpr std::size_t kHeaderSize = 4;

bool is(std::uint16_t opcode, TftpOpcode expected) {
    return opcode == static_cast<std::uint16_t>(expected);
}

}  // namespace

TftpTransfer::TftpTransfer(TftpPeer peer, const std::vector<TftpOption>& options,
                           std::size_t sizeCap)
    : peer_(std::move(peer)), negotiation_(negotiateTftpOptions(options)), sizeCap_(sizeCap) {
    // An announced size spares the copies of a growing buffer; one over the cap is refused
    // at the start.
    if (negotiation_.announcedSize && *negotiation_.announcedSize <= sizeCap_) {
        data_.reserve(static_cast<std::size_t>(*negotiation_.announcedSize));
    }
}

TftpStep TftpTransfer::start() {
    if (negotiation_.announcedSize && *negotiation_.announcedSize > sizeCap_) {
        return fail(makeTftpError(TftpErrorCode::DiskFull, kTftpDiskFullText));
    }
    // Without accepted options the peer expects ACK 0; otherwise the option acknowledgement takes
    // its place and is what time-outs repeat.
    lastSent_ =
        negotiation_.accepted.empty() ? makeTftpAck(0) : makeTftpOptionAck(negotiation_.accepted);
    return resend(true);
}

TftpStep TftpTransfer::onDatagram(const TftpPeer& from, std::string_view packet) {
    if (state_ == State::Closed) {
        return {};
    }
    const auto opcode = tftpOpcodeOf(packet);
    if (!(from == peer_)) {
        // Errors from a stranger are never answered, so two endpoints cannot trade error packets
        // endlessly; this transfer's state stays untouched.
        if (opcode && is(*opcode, TftpOpcode::Error)) {
            return {};
        }
        TftpStep step;
        step.send.push_back(
            {from, makeTftpError(TftpErrorCode::UnknownTransferId, kTftpUnknownTransferIdText)});
        return step;
    }
    const bool isError = opcode && is(*opcode, TftpOpcode::Error);
    const bool isData = opcode && is(*opcode, TftpOpcode::Data) && packet.size() >= kHeaderSize;
    if (state_ == State::Lingering) {
        if (isError) {
            state_ = State::Closed;
        }
        // While lingering, only a repeat of the final block is answered, without restarting the
        // timer, so the next time-out still closes the transfer.
        return isData && tftpSecondField(packet) == lastBlock_ ? resend(false) : TftpStep{};
    }
    if (isError) {
        return fail(std::nullopt);
    }
    // Only DATA of at least four bytes reaches the size test, so the subtraction cannot wrap; a
    // payload longer than the negotiated block size is refused.
    if (!isData || packet.size() - kHeaderSize > negotiation_.blockSize) {
        return fail(makeTftpError(TftpErrorCode::IllegalOperation, kTftpIllegalOperationText));
    }
    const std::uint16_t block = tftpSecondField(packet);
    // The cast lets block numbers wrap: after block 65535 the next expected block is 0.
    if (block == static_cast<std::uint16_t>(lastBlock_ + 1)) {
        return acceptBlock(block, packet.substr(kHeaderSize));
    }
    // A repeat of the block we acknowledged last means our answer was lost; anything older is
    // a stray duplicate from the network.
    return block == lastBlock_ ? resend(false) : TftpStep{};
}

TftpStep TftpTransfer::onTimeout() {
    if (state_ != State::Receiving) {
        state_ = State::Closed;
        return {};
    }
    if (retransmissions_ == kTftpMaxRetransmissions) {
        return fail(std::nullopt);
    }
    ++retransmissions_;
    return resend(true);
}

TftpStep TftpTransfer::acceptBlock(std::uint16_t block, std::string_view payload) {
    // Written as a subtraction so no sum can overflow; data_ stays within sizeCap_ because every
    // append passed this test.
    if (payload.size() > sizeCap_ - data_.size()) {
        return fail(makeTftpError(TftpErrorCode::DiskFull, kTftpDiskFullText));
    }
    data_.append(payload);
    lastBlock_ = block;
    lastSent_ = makeTftpAck(block);
    retransmissions_ = 0;
    TftpStep step = resend(true);
    // A payload shorter than the block size, an empty one included, marks the last block.
    if (payload.size() < negotiation_.blockSize) {
        state_ = State::Lingering;
        step.completed = true;
    }
    return step;
}

TftpStep TftpTransfer::fail(std::optional<std::string> lastWord) {
    state_ = State::Closed;
    TftpStep step;
    if (lastWord) {
        step.send.push_back({peer_, std::move(*lastWord)});
    }
    step.completed = false;
    return step;
}

TftpStep TftpTransfer::resend(bool restartTimer) const {
    TftpStep step;
    step.send.push_back({peer_, lastSent_});
    step.restartTimer = restartTimer;
    return step;
}

}  // namespace pallidor
