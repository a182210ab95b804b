/*
 * Relays UDP between a TFTP sender and an endpoint on loopback, through two sockets on
 * kernel-chosen loopback ports, one facing each side. A background thread serves both. The
 * constructor binds the sockets and starts run(). The destructor sets stop_ and joins the thread,
 * which the 100 ms poll bounds, before closing the sockets. run() forwards write requests to the
 * endpoint's listening port and every other packet to the address the endpoint last answered from.
 * Replies go back to the sender last heard from, and each DATA packet passed on stamps lastData_.
 */
#include "tftp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace bench {
namespace {

constexpr std::uint16_t kData = 3;
constexpr std::uint16_t kWriteRequest = 2;

// Port 0 lets the kernel pick a free port at bind.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Returns -1 when either the socket or its bind fails.
int boundSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any = loopback(0);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TftpRelay::TftpRelay(std::uint16_t endpointPort) : endpointPort_(endpointPort) {
    senderSide_ = boundSocket();
    endpointSide_ = boundSocket();
    // Without both sockets, port_ stays 0 and no thread starts, so the destructor has nothing to
    // join.
    if (senderSide_ < 0 || endpointSide_ < 0) {
        return;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // The kernel-chosen port of the sender side is the one the sender must write to.
    getsockname(senderSide_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
    thread_ = std::thread([this] { run(); });
}

TftpRelay::~TftpRelay() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    for (const int fd : {senderSide_, endpointSide_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void TftpRelay::run() {
    // A transfer answers from a port of its own; the sender only ever sees the relay's.
    sockaddr_in sender{};
    // Until the endpoint answers, non-request packets go to its listening port.
    sockaddr_in transfer = loopback(endpointPort_);
    std::array<unsigned char, 65536> packet{};
    std::array<pollfd, 2> sides{{{senderSide_, POLLIN, 0}, {endpointSide_, POLLIN, 0}}};
    while (!stop_) {
        // The timeout lets the loop see stop_ within 100 ms even when no packets flow.
        if (poll(sides.data(), sides.size(), 100) <= 0) {
            continue;
        }
        if (sides[0].revents & POLLIN) {
            socklen_t length = sizeof sender;
            const ssize_t size = recvfrom(senderSide_, packet.data(), packet.size(), 0,
                                          reinterpret_cast<sockaddr*>(&sender), &length);
            if (size >= 2) {
                const auto opcode = static_cast<std::uint16_t>(packet[0] << 8 | packet[1]);
                // A write request opens a new transfer, so it goes to the listening port. Later
                // packets go to the port the endpoint answered from, e.g. the one its ACK 0 came
                // from.
                const sockaddr_in to = opcode == kWriteRequest ? loopback(endpointPort_) : transfer;
                sendto(endpointSide_, packet.data(), static_cast<std::size_t>(size), 0,
                       reinterpret_cast<const sockaddr*>(&to), sizeof to);
                if (opcode == kData) {
                    // The time is stored as a raw tick count so that it fits an atomic.
                    // lastDataSent() rebuilds the time point from it.
                    lastData_ = std::chrono::steady_clock::now().time_since_epoch().count();
                }
            }
        }
        if (sides[1].revents & POLLIN) {
            // Each reply from the endpoint overwrites transfer with its source address.
            socklen_t length = sizeof transfer;
            const ssize_t size = recvfrom(endpointSide_, packet.data(), packet.size(), 0,
                                          reinterpret_cast<sockaddr*>(&transfer), &length);
            if (size > 0) {
                sendto(senderSide_, packet.data(), static_cast<std::size_t>(size), 0,
                       reinterpret_cast<const sockaddr*>(&sender), sizeof sender);
            }
        }
    }
}

}  // namespace bench
