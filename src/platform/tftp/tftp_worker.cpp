/*
 * Runs on the worker thread. readRequests empties the listening socket, has admitTftpRequest
 * classify each packet and sends any ready answer directly. A write request is parked under a
 * fresh id while askWrite_ takes it to the owner. answerWrite takes the request back out and
 * either refuses it from the listening port or starts a TftpReceiver in running_. parked_ and
 * running_ are only changed on this thread.
 */
#include "platform/tftp/tftp_worker.h"

#include "core/tftp/tftp_admission.h"
#include "platform/tftp/tftp_socket.h"

namespace pallidor {

TftpWorker::TftpWorker(AskWrite askWrite, Completed completed)
    : askWrite_(std::move(askWrite)), completed_(std::move(completed)) {
    connect(&listener_, &QUdpSocket::readyRead, this, &TftpWorker::readRequests);
}

std::optional<quint16> TftpWorker::listen(const QHostAddress& address, quint16 port) {
    // A socket that is already bound is not bound again; the call returns the port it already
    // holds.
    if (listener_.state() != QAbstractSocket::BoundState &&
        !listener_.bind(address, port, QAbstractSocket::DontShareAddress)) {
        return std::nullopt;
    }
    bindAddress_ = address;
    return listener_.localPort();
}

void TftpWorker::readRequests() {
    while (listener_.hasPendingDatagrams()) {
        const auto received = receiveTftpDatagram(listener_, buffer_, addresses_);
        if (!received) {
            // An unreadable datagram is skipped; the loop ends once nothing is pending.
            continue;
        }
        const TftpPeer& from = received->from;
        auto admission = admitTftpRequest(received->packet);
        if (admission.kind == TftpAdmission::Kind::Answer) {
            sendTftpDatagram(listener_, {from, std::move(admission.answer)}, addresses_);
        } else if (admission.kind == TftpAdmission::Kind::AskWrite && !isKnownPeer(from)) {
            // A peer already waiting or transferring repeats its request because our answer
            // is late or lost; the transfer's own retransmission answers it. A transfer that
            // lingers after its end does not hold the peer: its next request is a new one.
            const quint64 id = nextId_++;
            // Copied before the request is moved into parked_.
            const std::string fileName = admission.request.fileName;
            parked_.emplace(id, Parked{from, std::move(admission.request)});
            // The peer text is passed as dotted IPv4 text.
            askWrite_(id, fileName,
                      tftpPeerIpText(QHostAddress(QString::fromStdString(from.address))));
        }
    }
}

void TftpWorker::answerWrite(quint64 id, bool granted) {
    // An unknown id, such as one answered a second time, is ignored.
    const auto found = parked_.find(id);
    if (found == parked_.end()) {
        return;
    }
    // The entry leaves parked_ either way, so after a refusal the peer is no longer known and its
    // next request is asked about again.
    Parked parked = std::move(found->second);
    parked_.erase(found);
    if (!granted) {
        sendTftpDatagram(listener_, {parked.peer, makeTftpAccessDenied(parked.request.fileName)},
                         addresses_);
        return;
    }
    running_.emplace(
        id, std::make_unique<TftpReceiver>(parked.peer, std::move(parked.request.options),
                                           bindAddress_, completed_, [this, id] {
                                               // This runs on the receiver's thread as its last
                                               // act. Erasing there would destroy the receiver
                                               // inside its own thread, whose destructor waits for
                                               // that thread. The erase is therefore queued to this
                                               // object instead.
                                               QMetaObject::invokeMethod(
                                                   this, [this, id] { running_.erase(id); },
                                                   Qt::QueuedConnection);
                                           }));
}

bool TftpWorker::isKnownPeer(const TftpPeer& peer) const {
    for (const auto& [id, parked] : parked_) {
        if (parked.peer == peer) {
            return true;
        }
    }
    for (const auto& [id, receiver] : running_) {
        // A receiver that has completed no longer claims its peer, so that peer's next write
        // request is admitted even while the receiver is still finishing.
        if (!receiver->ended() && receiver->peer() == peer) {
            return true;
        }
    }
    return false;
}

}  // namespace pallidor
