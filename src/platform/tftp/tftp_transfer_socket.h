#pragma once
// The UDP port of one transfer, read in a blocking loop on the transfer's own thread. A block
// costs one receive and one send: the wait for the next block is the receive itself, with the
// time-out kept on the socket and changed only when a shorter one is needed.

#include <QHostAddress>
#include <chrono>
#include <optional>
#include <string>

#include <sys/socket.h>

#include "platform/tftp/tftp_socket.h"

namespace pallidor {

class TftpTransferSocket {
public:
    TftpTransferSocket() = default;
    TftpTransferSocket(const TftpTransferSocket&) = delete;
    TftpTransferSocket& operator=(const TftpTransferSocket&) = delete;
    ~TftpTransferSocket();

    // A fresh port on address; false when none can be had.
    bool bind(const QHostAddress& address);
    // One datagram, waiting at most wait for it; none when none came.
    std::optional<TftpReceived> receive(std::chrono::milliseconds wait);
    void send(const TftpDatagram& datagram);

private:
    // The peer last heard or sent to, as its text and as the socket's address: a transfer's
    // steady stream of packets to and from one peer costs no conversion per packet.
    struct Known {
        sockaddr_storage address{};
        socklen_t size = 0;
        std::string text;
    };

    bool open(const QHostAddress& address, bool ipv6Only);
    bool setWait(std::chrono::milliseconds wait);

    int descriptor_ = -1;
    std::chrono::milliseconds wait_{-1};
    std::string buffer_;
    Known known_;
};

}  // namespace pallidor
