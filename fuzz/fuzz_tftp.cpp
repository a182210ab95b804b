// Arbitrary datagrams and time-outs into the TFTP endpoint's logic: the first datagram goes
// to the listening port; when it is a write request, the rest drive a transfer made from it.
// Checks what the state machine promises: one completion at most, nothing after closing,
// the cap kept, only well-formed answers, and foreign senders answered only with error 5.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "core/tftp/tftp_admission.h"
#include "core/tftp/tftp_transfer.h"

namespace {

// Upper bound given to the transfer on how much data it keeps; takeData() is checked against it at
// the end.
constexpr std::size_t kCap = 4096;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Every datagram the transfer sends must start with a known opcode.
void checkAnswer(const pallidor::TftpDatagram& datagram, const pallidor::TftpPeer& peer) {
    const auto opcode = pallidor::tftpOpcodeOf(datagram.bytes);
    check(opcode.has_value());
    // Peers differ only in port, so a datagram to the foreign port must be an error with
    // UnknownTransferId and nothing more.
    if (!(datagram.to == peer)) {
        check(*opcode == static_cast<std::uint16_t>(pallidor::TftpOpcode::Error) &&
              pallidor::tftpSecondField(datagram.bytes) ==
                  static_cast<std::uint16_t>(pallidor::TftpErrorCode::UnknownTransferId));
        return;
    }
    if (*opcode == static_cast<std::uint16_t>(pallidor::TftpOpcode::Ack)) {
        // An ACK is exactly opcode plus block number, 4 bytes.
        check(datagram.bytes.size() == 4);
    } else if (*opcode == static_cast<std::uint16_t>(pallidor::TftpOpcode::Error)) {
        // An error is at least opcode, code, one message byte and the closing NUL: 2 + 2 + 1 = 5
        // bytes.
        check(datagram.bytes.size() >= 5 && datagram.bytes.back() == '\0');
    } else {
        // Anything else sent to the peer must be an OACK, and it must not also parse as a request.
        check(*opcode == static_cast<std::uint16_t>(pallidor::TftpOpcode::OptionAck));
        check(pallidor::parseTftpRequest(datagram.bytes) == std::nullopt);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The first datagram, at most 600 bytes, goes to the listening port.
    const std::string request = input.ConsumeRandomLengthString(600);
    const auto admission = pallidor::admitTftpRequest(request);
    if (admission.kind != pallidor::TftpAdmission::Kind::AskWrite) {
        // A request that does not open a write transfer is either ignored or answered with an
        // error datagram.
        check(admission.kind == pallidor::TftpAdmission::Kind::Ignore ||
              pallidor::tftpOpcodeOf(admission.answer) ==
                  static_cast<std::uint16_t>(pallidor::TftpOpcode::Error));
        return 0;
    }
    const pallidor::TftpPeer peer{"192.0.2.1", 1024};
    // Same address as the peer but another port, so it stands for a different transfer ID.
    const pallidor::TftpPeer foreign{"192.0.2.1", 1025};
    pallidor::TftpTransfer transfer(peer, admission.request.options, kCap);
    int completions = 0;
    // wasClosed is taken before the step runs: a step on a transfer that was already closed must
    // send nothing and report no completion.
    const auto checkStep = [&](const pallidor::TftpStep& step, bool wasClosed) {
        if (wasClosed) {
            check(step.send.empty() && !step.completed);
        }
        for (const auto& datagram : step.send) {
            checkAnswer(datagram, peer);
        }
        completions += step.completed ? 1 : 0;
        // Completion may be reported at most once over the whole run.
        check(completions <= 1);
        check(!transfer.closed() || completions == 1 || !step.completed);
    };
    checkStep(transfer.start(), false);
    while (input.remaining_bytes() > 0) {
        const bool wasClosed = transfer.closed();
        // Values 2 and 3 both reach the data-block case, so half of the steps feed the peer's
        // packets.
        switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0:
                checkStep(transfer.onTimeout(), wasClosed);
                break;
            case 1:
                checkStep(transfer.onDatagram(foreign, input.ConsumeRandomLengthString(80)),
                          wasClosed);
                break;
            default: {
                // Mostly well-formed data blocks, so that transfers get far.
                std::string packet("\0\3", 2);
                packet += input.ConsumeBytesAsString(2);
                // Up to 1100 bytes of payload, so blocks longer than the usual 512 bytes are also
                // tried.
                packet += input.ConsumeRandomLengthString(1100);
                if (input.ConsumeBool()) {
                    // Half the time the block is swapped for a short random datagram from the
                    // peer.
                    packet = input.ConsumeRandomLengthString(40);
                }
                checkStep(transfer.onDatagram(peer, packet), wasClosed);
            }
        }
    }
    check(transfer.takeData().size() <= kCap);
    return 0;
}
