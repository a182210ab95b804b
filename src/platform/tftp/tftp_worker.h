#pragma once
// The listening port of the TFTP endpoint, on a thread of its own so that a busy
// user-interface thread cannot stall it. Write requests are parked here until the decision
// comes back; each accepted one gets a receiver with a fresh port.

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/tftp/tftp_receiver.h"
#include "platform/tftp/tftp_socket.h"

namespace pallidor {

class TftpWorker : public QObject {
    Q_OBJECT
public:
    // Called on the worker's or a receiver's thread; the owner passes them on to its own.
    using AskWrite = std::function<void(quint64 id, std::string fileName, std::string peerIp)>;
    using Completed = TftpReceiver::Completed;

    TftpWorker(AskWrite askWrite, Completed completed);

    // Binds the listening port; the bound port (useful with 0), or none when it is taken.
    std::optional<quint16> listen(const QHostAddress& address, quint16 port);
    void answerWrite(quint64 id, bool granted);

private:
    struct Parked {
        TftpPeer peer;
        TftpRequest request;
    };

    void readRequests();
    bool isKnownPeer(const TftpPeer& peer) const;

    AskWrite askWrite_;
    Completed completed_;
    QUdpSocket listener_{this};
    QHostAddress bindAddress_;
    std::map<quint64, Parked> parked_;
    std::map<quint64, std::unique_ptr<TftpReceiver>> running_;
    quint64 nextId_ = 1;
    std::string buffer_;
    TftpAddressCache addresses_;
};

}  // namespace pallidor
