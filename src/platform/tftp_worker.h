#pragma once
// The sockets of the TFTP endpoint, on a thread of their own so that a busy user-interface
// thread cannot stall a running transfer: the listening port, and one fresh port per accepted
// transfer. Write requests wait here, parked, until the decision comes back.

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/tftp_transfer.h"

class QTimer;

namespace pallidor {

// The requester's IPv4 address as dotted text, also when it reached a dual-stack socket.
std::string TftpPeerIpText(const QHostAddress& address);

class TftpWorker : public QObject {
    Q_OBJECT
public:
    // Both are called on the worker's thread; the owner passes them on to its own thread.
    using AskWrite = std::function<void(quint64 id, std::string fileName, std::string peerIp)>;
    using Completed = std::function<void(std::string bytes, bool success)>;

    TftpWorker(AskWrite askWrite, Completed completed);

    // Binds the listening port; the bound port (useful with 0), or none when it is taken.
    std::optional<quint16> listen(const QHostAddress& address, quint16 port);
    void answerWrite(quint64 id, bool granted);

private:
    struct Parked {
        TftpPeer peer;
        TftpRequest request;
    };
    struct Running {
        std::unique_ptr<TftpTransfer> transfer;
        QUdpSocket* socket = nullptr;
        QTimer* timer = nullptr;
    };

    void readRequests();
    void readTransfer(quint64 id);
    void apply(quint64 id, const TftpStep& step);
    bool isKnownPeer(const TftpPeer& peer) const;
    // Reads the next datagram into buffer_; none when the socket has none.
    std::optional<TftpPeer> receive(QUdpSocket& socket);
    static void send(QUdpSocket& socket, const TftpDatagram& datagram);

    AskWrite askWrite_;
    Completed completed_;
    QUdpSocket listener_{this};
    QHostAddress bindAddress_;
    std::map<quint64, Parked> parked_;
    std::map<quint64, Running> running_;
    quint64 nextId_ = 1;
    std::string buffer_;
};

}  // namespace pallidor
