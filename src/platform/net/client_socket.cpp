#include "platform/net/client_socket.h"

#include <algorithm>

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>

#include "platform/net/socket_shutdown.h"

namespace pallidor {

ClientSocket::ClientSocket(QObject* parent) : QObject(parent) {}

void ClientSocket::attach(QTcpSocket* socket) {
    socket_ = socket;
    errorReported_ = false;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket == socket_) {
            watch_.watch(socket->socketDescriptor());
            post(Event::Connect);
        }
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == socket_) {
            // Read straight into the string that travels on, rather than through a copy.
            std::string bytes(static_cast<std::size_t>(socket->bytesAvailable()), '\0');
            const qint64 read = socket->read(bytes.data(), static_cast<qint64>(bytes.size()));
            bytes.resize(static_cast<std::size_t>(std::max<qint64>(read, 0)));
            post(Event::Read, std::move(bytes));
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // After an error the error event stands alone; a regular close is a disconnect.
        if (socket == socket_ && !errorReported_) {
            post(Event::Disconnect);
        }
    });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError e) {
                if (socket != socket_) {
                    return;
                }
                // Qt names a reset like a regular close; only the reset is an error.
                const bool regularClose =
                    e == QAbstractSocket::RemoteHostClosedError && !watch_.wasReset();
                watch_.release();
                if (regularClose) {
                    return;
                }
                errorReported_ = true;
                post(Event::Error, socket->errorString().toStdString());
            });
}

void ClientSocket::open() {
    if (socket_ != nullptr) {
        // A new opening takes the place of an attempt still under way.
        QTcpSocket* previous = socket_;
        socket_ = nullptr;
        watch_.release();
        events_.clear();
        previous->abort();
        previous->deleteLater();
    }
    if (host_.isEmpty()) {
        // Nothing to connect to: the error and the close are reported at once.
        Q_EMIT connectionError(QStringLiteral("Host not found"));
        Q_EMIT connectionClosed();
        return;
    }
    auto* socket = new QTcpSocket(this);
    socket->setProxy(QNetworkProxy::NoProxy);
    attach(socket);
    socket->connectToHost(host_, port_);
}

void ClientSocket::close() {
    if (socket_ == nullptr) {
        return;
    }
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    const bool wasConnected = socket->state() == QAbstractSocket::ConnectedState;
    watch_.release();
    socket->abort();
    socket->deleteLater();
    // Events of the closed connection that have not been delivered yet are dropped with it.
    events_.clear();
    if (wasConnected) {
        Q_EMIT connectionClosed();
    }
}

bool ClientSocket::connected() const {
    return socket_ != nullptr && socket_->state() == QAbstractSocket::ConnectedState;
}

void ClientSocket::send(const std::string& bytes) {
    if (connected()) {
        socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
}

void ClientSocket::finishSending(std::chrono::milliseconds stall) {
    while (connected() && socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(static_cast<int>(stall.count()))) {
            return;
        }
    }
}

void ClientSocket::closeOrderly(std::chrono::milliseconds drain, std::chrono::milliseconds quiet) {
    if (connected()) {
        watch_.release();
        shutDownAndDrain(socket_->socketDescriptor(), drain, quiet);
    }
    close();
}

void ClientSocket::lookupPeerName(std::function<void(const QString&)> done) {
    if (!connected()) {
        return;
    }
    const QHostAddress peer = socket_->peerAddress();
    // Connected by name rather than to a functor: Qt leaks a functor whose context object is
    // gone before the answer comes, as it is when the console ends during a lookup.
    const int id = QHostInfo::lookupHost(peer.toString(), this, SLOT(peerLookedUp(QHostInfo)));
    lookups_.emplace(id, PeerLookup{peer, std::move(done)});
}

void ClientSocket::peerLookedUp(const QHostInfo& info) {
    const auto lookup = lookups_.find(info.lookupId());
    if (lookup == lookups_.end()) {
        return;
    }
    const PeerLookup asked = std::move(lookup->second);
    lookups_.erase(lookup);
    const QString name = info.hostName();
    const QHostAddress asAddress(name);
    asked.done(info.error() != QHostInfo::NoError || asAddress == asked.peer ? QString() : name);
}

void ClientSocket::post(Event::Kind kind, std::string data) {
    events_.push_back(Event{kind, std::move(data)});
    QMetaObject::invokeMethod(this, &ClientSocket::deliverNext, Qt::QueuedConnection);
}

void ClientSocket::deliverNext() {
    if (events_.empty()) {
        return;
    }
    Event event = std::move(events_.front());
    events_.pop_front();
    switch (event.kind) {
        case Event::Connect:
            Q_EMIT connectionEstablished();
            break;
        case Event::Read:
            Q_EMIT bytesReceived(event.data);
            break;
        case Event::Disconnect:
            watch_.release();
            if (socket_ != nullptr) {
                socket_->deleteLater();
                socket_ = nullptr;
            }
            Q_EMIT connectionClosed();
            break;
        case Event::Error:
            Q_EMIT connectionError(QString::fromStdString(event.data));
            break;
    }
}

}  // namespace pallidor
