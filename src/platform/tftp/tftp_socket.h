#pragma once
// Datagram input and output of the TFTP endpoint's listening port over QUdpSocket.

#include <QHostAddress>
#include <QUdpSocket>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/tftp/tftp_transfer.h"

namespace pallidor {

// The requester's IPv4 address as dotted text, also when it reached a dual-stack socket.
std::string tftpPeerIpText(const QHostAddress& address);

// Turns addresses into the text of TftpPeer and back, remembering the last one: a transfer's
// steady stream of packets to and from one peer then costs no conversion per packet.
class TftpAddressCache {
public:
    const std::string& textOf(const QHostAddress& address);
    const QHostAddress& addressOf(const std::string& text);

private:
    QHostAddress address_;
    std::string text_;
};

// Room for the largest datagram, so that no call is spent asking for a datagram's size.
inline constexpr std::size_t kTftpLargestDatagram = 65536;

struct TftpReceived {
    TftpPeer from;
    std::string_view packet;  // in the buffer passed to ReceiveTftpDatagram
};

// Reads one pending datagram into buffer; none when nothing could be read.
std::optional<TftpReceived> receiveTftpDatagram(QUdpSocket& socket, std::string& buffer,
                                                TftpAddressCache& addresses);
void sendTftpDatagram(QUdpSocket& socket, const TftpDatagram& datagram,
                      TftpAddressCache& addresses);

}  // namespace pallidor
