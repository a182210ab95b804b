/*
 * Helpers for the listening port's QUdpSocket. They turn peer addresses into the text kept in
 * TftpPeer and back, through a one-entry cache, and read or write single datagrams with it.
 */
#include "platform/tftp/tftp_socket.h"

namespace pallidor {

std::string tftpPeerIpText(const QHostAddress& address) {
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    // An IPv4-mapped address, as a dual-stack socket reports it, is rebuilt as plain IPv4 so its
    // text is dotted; any other address keeps its own text.
    return (isIpv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

const std::string& TftpAddressCache::textOf(const QHostAddress& address) {
    // The empty check forces a conversion on the first call, even for an address equal to the
    // default-constructed one.
    if (address != address_ || text_.empty()) {
        address_ = address;
        text_ = address.toString().toStdString();
    }
    return text_;
}

const QHostAddress& TftpAddressCache::addressOf(const std::string& text) {
    // Shares its one entry with textOf, so receiving from a peer and then sending to it finds the
    // entry both ways.
    if (text != text_) {
        text_ = text;
        address_ = QHostAddress(QString::fromStdString(text));
    }
    return address_;
}

std::optional<TftpReceived> receiveTftpDatagram(QUdpSocket& socket, std::string& buffer,
                                                TftpAddressCache& addresses) {
    // Grown once and then reused, so later calls need no allocation.
    if (buffer.size() < kTftpLargestDatagram) {
        buffer.resize(kTftpLargestDatagram);
    }
    QHostAddress address;
    quint16 port = 0;
    const qint64 size =
        socket.readDatagram(buffer.data(), static_cast<qint64>(buffer.size()), &address, &port);
    if (size < 0) {
        return std::nullopt;
    }
    // packet points into buffer, so it is valid only until the next read into that buffer.
    return TftpReceived{{addresses.textOf(address), port},
                        std::string_view(buffer.data(), static_cast<std::size_t>(size))};
}

void sendTftpDatagram(QUdpSocket& socket, const TftpDatagram& datagram,
                      TftpAddressCache& addresses) {
    socket.writeDatagram(datagram.bytes.data(), static_cast<qint64>(datagram.bytes.size()),
                         addresses.addressOf(datagram.to.address), datagram.to.port);
}

}  // namespace pallidor
