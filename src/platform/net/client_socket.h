#pragma once
// The proxy connection: a non-blocking TCP client whose four events (connected, data, closed,
// error) reach the console on the user-interface thread, one at a time and in the order they
// happened. Events are delivered from a queue rather than from inside Qt's own signals, so a
// handler may run a nested event loop in which later events are delivered.

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/net/socket_watch.h"

namespace pallidor {

class ClientSocket : public QObject {
    Q_OBJECT
public:
    explicit ClientSocket(QObject* parent = nullptr);

    void setHost(const QString& host) { host_ = host; }
    void setPort(quint16 port) { port_ = port; }
    QString host() const { return host_; }
    quint16 port() const { return port_; }

    // Starts an asynchronous open; an empty host fails at once, before this returns.
    void open();
    // Closing an established connection delivers the disconnect event before it returns.
    void close();
    bool connected() const;
    void send(const std::string& bytes);
    // Blocks until what `send` queued has gone to the system, giving up once `stall` passes
    // without progress; for the end of the program, when no event loop writes it any more.
    void finishSending(std::chrono::milliseconds stall);
    // Closes as `close` does, in order: our end is sent after what was written, and what
    // still arrives is read and dropped (shutDownAndDrain), so that the close is no reset.
    void closeOrderly(std::chrono::milliseconds drain, std::chrono::milliseconds quiet);

    // The peer's host name by reverse lookup, or empty when it has none; asked for once the
    // connection stands, answered on the user-interface thread.
    void lookupPeerName(std::function<void(const QString&)> done);

Q_SIGNALS:
    void connectionEstablished();
    // The bytes of one read, for the one receiver to take (move from): a long list arrives
    // in reads of megabytes, which are handed on rather than copied.
    void bytesReceived(std::string& bytes);
    void connectionClosed();
    void connectionError(const QString& message);

private:
    struct Event {
        enum Kind { Connect, Read, Disconnect, Error } kind;
        std::string data;
    };
    void post(Event::Kind kind, std::string data = {});
    void deliverNext();
    void attach(QTcpSocket* socket);

private Q_SLOTS:
    void peerLookedUp(const QHostInfo& info);

private:
    struct PeerLookup {
        QHostAddress peer;
        std::function<void(const QString&)> done;
    };

    QString host_;
    quint16 port_ = 0;
    QTcpSocket* socket_ = nullptr;
    SocketWatch watch_;  // tells a reset from a regular close
    std::deque<Event> events_;
    bool errorReported_ = false;
    std::map<int, PeerLookup> lookups_;  // by lookup id
};

}  // namespace pallidor
