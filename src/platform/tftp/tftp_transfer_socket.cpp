/*
 * The per-transfer UDP socket, built on POSIX calls. bind opens a socket on a kernel-chosen port,
 * receive blocks in recvfrom with SO_RCVTIMEO as its wait, and send uses sendto. Addresses are
 * converted only as numeric text, and Known caches the last peer in both forms. receive stores
 * that peer with its port zeroed and returns the port separately in TftpPeer, so one cache entry
 * covers any port of the same host.
 */
#include "platform/tftp/tftp_transfer_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <unistd.h>

#include <QNetworkInterface>
#include <algorithm>
#include <cstring>

namespace pallidor {

namespace {

// The address as the socket takes it, from numeric text (an IPv6 scope included); no lookup.
bool numericAddress(const std::string& text, std::uint16_t port, int flags,
                    sockaddr_storage& address, socklen_t& size) {
    addrinfo hints{};
    // The numeric flags rule out DNS and service lookups, so text that is not an address fails
    // instead of being resolved.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | flags;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    // Only the first result is taken.
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    size = found->ai_addrlen;
    ::freeaddrinfo(found);
    return true;
}

void setPort(sockaddr_storage& address, std::uint16_t port) {
    // Any family other than AF_INET6 is treated as IPv4.
    if (address.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in&>(address).sin_port = htons(port);
    }
}

std::uint16_t portOf(const sockaddr_storage& address) {
    return ntohs(address.ss_family == AF_INET6
                     ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                     : reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// The text the listening port gives the same peer.
std::string textOf(const sockaddr_storage& address) {
    // The IPv6 scope is set by interface name rather than by number, so a link-local peer's text
    // carries a name such as %eth0.
    QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
    if (address.ss_family == AF_INET6) {
        if (const auto scope = reinterpret_cast<const sockaddr_in6&>(address).sin6_scope_id) {
            host.setScopeId(QNetworkInterface::interfaceNameFromIndex(static_cast<int>(scope)));
        }
    }
    return host.toString().toStdString();
}

}  // namespace

TftpTransferSocket::~TftpTransferSocket() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool TftpTransferSocket::bind(const QHostAddress& address) {
    // The buffer is sized once, before any receive, for the largest datagram.
    buffer_.resize(kTftpLargestDatagram);
    // Any address answers IPv4 peers too, as the listening port does: a dual-stack socket,
    // or an IPv4 one where the host has no IPv6.
    if (address.protocol() != QAbstractSocket::AnyIPProtocol) {
        // A specific address, or an IPv4 or IPv6 wildcard, is opened as given; an IPv6 one is
        // opened IPv6-only.
        return open(address, true);
    }
    // First a dual-stack socket on :: with IPV6_V6ONLY off; if that fails, for example on a host
    // without IPv6, an IPv4 wildcard socket.
    return open(QHostAddress::AnyIPv6, false) || open(QHostAddress::AnyIPv4, true);
}

bool TftpTransferSocket::open(const QHostAddress& address, bool ipv6Only) {
    sockaddr_storage local{};
    socklen_t size = 0;
    // Port 0 asks the kernel for a free port.
    if (!numericAddress(address.toString().toStdString(), 0, AI_PASSIVE, local, size)) {
        return false;
    }
    const int descriptor = ::socket(local.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return false;
    }
    const int only = ipv6Only ? 1 : 0;
    // IPV6_V6ONLY is set explicitly either way. A failure here or in bind closes the descriptor,
    // and descriptor_ stays -1.
    if ((local.ss_family == AF_INET6 &&
         ::setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof(only)) != 0) ||
        ::bind(descriptor, reinterpret_cast<const sockaddr*>(&local), size) != 0) {
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    return true;
}

bool TftpTransferSocket::setWait(std::chrono::milliseconds wait) {
    // The option stays on the socket between calls, so repeating the same wait costs no system
    // call. wait_ starts at -1, so the first call always sets it.
    if (wait == wait_) {
        return true;
    }
    // Zero would wait for ever.
    const auto bounded = std::max(wait, std::chrono::milliseconds(1));
    timeval time{};
    // For example, 1500 ms gives tv_sec 1 and tv_usec 500000.
    time.tv_sec = static_cast<time_t>(bounded.count() / 1000);
    time.tv_usec = static_cast<suseconds_t>(bounded.count() % 1000 * 1000);
    if (::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof(time)) != 0) {
        return false;
    }
    // The requested value is stored, not the bounded one, so a later wait of 0 compares equal and
    // keeps the 1 ms time-out.
    wait_ = wait;
    return true;
}

std::optional<TftpReceived> TftpTransferSocket::receive(std::chrono::milliseconds wait) {
    if (!setWait(wait)) {
        return std::nullopt;
    }
    sockaddr_storage from{};
    socklen_t fromSize = sizeof(from);
    const ssize_t size = ::recvfrom(descriptor_, buffer_.data(), buffer_.size(), 0,
                                    reinterpret_cast<sockaddr*>(&from), &fromSize);
    // A time-out, which recvfrom reports as an error, gives none just like any other failure.
    if (size < 0) {
        return std::nullopt;
    }
    const std::uint16_t port = portOf(from);
    // Zeroing the port before the comparison means only a change of host, not of port, causes a
    // new text conversion.
    setPort(from, 0);
    if (fromSize != known_.size || std::memcmp(&from, &known_.address, fromSize) != 0) {
        known_.address = from;
        known_.size = fromSize;
        known_.text = textOf(from);
    }
    // The packet points into buffer_ and is valid only until the next receive.
    return TftpReceived{{known_.text, port},
                        std::string_view(buffer_.data(), static_cast<std::size_t>(size))};
}

void TftpTransferSocket::send(const TftpDatagram& datagram) {
    // The text is converted only when it differs from the cached peer; receive and send share this
    // entry.
    if (datagram.to.address != known_.text) {
        Known resolved;
        if (!numericAddress(datagram.to.address, 0, 0, resolved.address, resolved.size)) {
            // Text that does not parse as a numeric address drops the datagram.
            return;
        }
        resolved.text = datagram.to.address;
        known_ = std::move(resolved);
    }
    sockaddr_storage to = known_.address;
    // The port is set on a copy, so the cached address stays port-free as receive expects.
    // MSG_NOSIGNAL keeps sendto from raising SIGPIPE.
    setPort(to, datagram.to.port);
    ::sendto(descriptor_, datagram.bytes.data(), datagram.bytes.size(), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&to), known_.size);
}

}  // namespace pallidor
