#pragma once
// The session with the proxy: the connection, the received bytes and their framing into
// lines, the dispatch table the lines go through, and SendToProxy. It holds no widgets; the
// window hears of the connection's events and shows them.

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <utility>

#include "core/dispatch/dispatch_table.h"
#include "core/dispatch/line_sink.h"
#include "core/dispatch/proxy_connection.h"
#include "protocol/receive_buffer.h"

namespace pallidor {

class ClientSocket;

class ProxySession : public QObject, public LineSink, public ProxyConnection {
    Q_OBJECT
public:
    explicit ProxySession(QObject* parent = nullptr);
    ~ProxySession() override;

    DispatchTable& table() { return table_; }
    const std::string& ProxyHost() const override { return proxyHost_; }
    void setProxyHost(std::string host) override { proxyHost_ = std::move(host); }

    // Opens the connection to ProxyHost; "Erneut verbinden" closes an open one first.
    void openConnection();
    void reconnect();
    bool connected() const override;
    // Whether the connection's error or close event came since it was last established.
    bool connectionFailed() const { return connectionFailed_; }
    void lookupPeerName(std::function<void(const QString& name)> done);

    void SendToProxy(const std::string& line) override;

Q_SIGNALS:
    // The connection's events, after the session's own part; on a close the connection is
    // already closed.
    void connectionEstablished();
    void connectionClosed();
    void connectionError();
    // Before and after every pass over the received lines (passes nest), so that what a pass
    // changes can be shown together rather than line by line.
    void passStarted();
    void passFinished();

private:
    void wsckConnect();
    void wsckRead(std::string& bytes);
    // One pass over the complete lines in the receive buffer.
    void handOnLines();
    void wsckDisconnect();
    void wsckError();

    ClientSocket* wsck_;
    DispatchTable table_;
    ReceiveBuffer receiveBuffer_;  // received text not yet cut into lines
    std::string proxyHost_;
    bool connectionFailed_ = false;
    int linePasses_ = 0;  // passes over the received lines running, nested
    int heldReads_ = 0;   // reads that came while the nesting was at its bound
};

}  // namespace pallidor
