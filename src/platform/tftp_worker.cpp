/*
 * Runs the TFTP endpoint's sockets. Each datagram on the listening socket goes through
 * AdmitTftpRequest, which either yields a packet to send back at once or a write request; the
 * write request is parked under a fresh id and reported through askWrite_. answerWrite later takes
 * the parked request out and either refuses it from the listener or opens a transfer with its own
 * socket and single-shot timer. Every step a transfer returns goes through apply, which removes
 * the transfer's entry once the transfer is closed. listen must have bound the listener for any
 * request to arrive.
 */
#include "platform/tftp_worker.h"

#include <QTimer>

#include "platform/tftp_admission.h"

namespace pallidor {

namespace {

// At least the largest payload an IPv4 UDP datagram can carry, so one read takes any datagram
// whole.
constexpr std::size_t kLargestDatagram = 65536;

}  // namespace

std::string TftpPeerIpText(const QHostAddress& address) {
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return (isIpv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

TftpWorker::TftpWorker(AskWrite askWrite, Completed completed)
    : askWrite_(std::move(askWrite)), completed_(std::move(completed)) {
    connect(&listener_, &QUdpSocket::readyRead, this, &TftpWorker::readRequests);
}

std::optional<quint16> TftpWorker::listen(const QHostAddress& address, quint16 port) {
    // A listener that is already bound is not bound again; the call then only returns its current
    // port.
    if (listener_.state() != QAbstractSocket::BoundState &&
        !listener_.bind(address, port, QAbstractSocket::DontShareAddress)) {
        return std::nullopt;
    }
    // Accepted transfers bind their own sockets on this address.
    bindAddress_ = address;
    return listener_.localPort();
}

void TftpWorker::readRequests() {
    while (const auto from = receive(listener_)) {
        auto admission = AdmitTftpRequest(buffer_);
        if (admission.kind == TftpAdmission::Kind::Answer) {
            send(listener_, {*from, std::move(admission.answer)});
        } else if (admission.kind == TftpAdmission::Kind::AskWrite && !isKnownPeer(*from)) {
            // A peer already waiting or transferring repeats its request because our answer
            // is late or lost; the transfer's own retransmission answers it.
            const quint64 id = nextId_++;
            // Copied because the request is moved into parked_ on the next line.
            const std::string fileName = admission.request.fileName;
            parked_.emplace(id, Parked{*from, std::move(admission.request)});
            askWrite_(id, fileName,
                      TftpPeerIpText(QHostAddress(QString::fromStdString(from->address))));
        }
    }
}

// Unknown ids, such as one already answered, are ignored, so a repeated decision does nothing.
void TftpWorker::answerWrite(quint64 id, bool granted) {
    const auto found = parked_.find(id);
    if (found == parked_.end()) {
        return;
    }
    Parked parked = std::move(found->second);
    parked_.erase(found);
    if (!granted) {
        send(listener_, {parked.peer, MakeTftpAccessDenied(parked.request.fileName)});
        return;
    }
    auto* socket = new QUdpSocket(this);
    // Port 0 lets the system pick a fresh port. If binding fails, completion is reported with no
    // bytes and no success, and the peer gets no answer.
    if (!socket->bind(bindAddress_, 0)) {
        delete socket;
        completed_({}, false);
        return;
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    auto transfer = std::make_unique<TftpTransfer>(parked.peer, parked.request.options);
    timer->setInterval(transfer->timeoutSeconds() * 1000);
    // Both lambdas capture the id rather than an iterator and look the entry up again, since
    // running_ may have changed or lost it by then.
    connect(socket, &QUdpSocket::readyRead, this, [this, id] { readTransfer(id); });
    connect(timer, &QTimer::timeout, this, [this, id] {
        const auto running = running_.find(id);
        if (running != running_.end()) {
            apply(id, running->second.transfer->onTimeout());
        }
    });
    // The first step is applied only after emplace, because apply finds the entry by its id.
    const TftpStep first = transfer->start();
    running_.emplace(id, Running{std::move(transfer), socket, timer});
    apply(id, first);
}

void TftpWorker::readTransfer(quint64 id) {
    auto running = running_.find(id);
    while (running != running_.end()) {
        const auto from = receive(*running->second.socket);
        if (!from) {
            return;
        }
        apply(id, running->second.transfer->onDatagram(*from, buffer_));
        // apply may have erased the entry, so it is looked up again; the loop ends once the
        // transfer has closed.
        running = running_.find(id);
    }
}

// The id must be in running_; callers pass only ids they have just found or inserted.
void TftpWorker::apply(quint64 id, const TftpStep& step) {
    const auto running = running_.find(id);
    Running& entry = running->second;
    for (const auto& datagram : step.send) {
        send(*entry.socket, datagram);
    }
    if (step.restartTimer) {
        entry.timer->start();
    }
    if (step.completed) {
        completed_(entry.transfer->takeData(), *step.completed);
    }
    // deleteLater, not delete, because apply may be running inside this socket's readyRead or this
    // timer's timeout.
    if (entry.transfer->closed()) {
        entry.socket->deleteLater();
        entry.timer->deleteLater();
        running_.erase(running);
    }
}

bool TftpWorker::isKnownPeer(const TftpPeer& peer) const {
    for (const auto& [id, parked] : parked_) {
        if (parked.peer == peer) {
            return true;
        }
    }
    for (const auto& [id, running] : running_) {
        if (running.transfer->peer() == peer) {
            return true;
        }
    }
    return false;
}

std::optional<TftpPeer> TftpWorker::receive(QUdpSocket& socket) {
    if (!socket.hasPendingDatagrams()) {
        return std::nullopt;
    }
    // Room for the largest datagram, so that no call is spent asking for its size.
    buffer_.resize(kLargestDatagram);
    QHostAddress address;
    quint16 port = 0;
    const qint64 size = socket.readDatagram(buffer_.data(), static_cast<qint64>(buffer_.size()),
                                            &address, &port);
    // A failed read returns none, like an empty socket, which ends the caller's draining loop.
    if (size < 0) {
        return std::nullopt;
    }
    buffer_.resize(static_cast<std::size_t>(size));
    return TftpPeer{address.toString().toStdString(), port};
}

void TftpWorker::send(QUdpSocket& socket, const TftpDatagram& datagram) {
    socket.writeDatagram(datagram.bytes.data(), static_cast<qint64>(datagram.bytes.size()),
                         QHostAddress(QString::fromStdString(datagram.to.address)),
                         datagram.to.port);
}

}  // namespace pallidor
