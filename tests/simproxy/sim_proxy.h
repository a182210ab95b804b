#pragma once
// A simulated classroom proxy for tests: a real TCP server on loopback that speaks the line
// protocol, answers the console's requests from a classroom it keeps, records every line the
// console sends, and pushes lines to the console on demand.
//
// One console connection at a time; a new connection replaces the old one. Everything runs on
// the thread that owns the object; the wait helpers spin a local event loop, so a console in
// the same process goes on running meanwhile.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/receive_buffer.h"
#include "proxy_responder.h"
#include "sim_classroom.h"

namespace simproxy {

class SimProxy : public QObject {
    Q_OBJECT

public:
    explicit SimProxy(SimClassroom classroom = makeClassroom(4), QObject* parent = nullptr);
    ~SimProxy() override;

    bool listen(const QHostAddress& address, quint16 port = 9101);

    // What the answers are made of: classroom, auth script, options (see ProxyState).
    // Changing it sends nothing by itself.
    ProxyState& state() { return state_; }
    SimClassroom& classroom() { return state_.classroom; }

    bool isConnected() const;
    int connectionCount() const { return connections_; }  // accepted so far

    // Every line received, in order, as raw bytes without CR LF.
    QList<QByteArray> lines() const { return lines_; }

    // Spin the event loop until `done` holds or the time is up (10 s: only a fault, not a slow
    // machine, runs past it); true when it holds.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    bool waitForConnection(int timeoutMs = 10000);
    bool waitForDisconnection(int timeoutMs = 10000);
    // The first line after the one the previous wait returned that matches; lines passed
    // over are not looked at again. Nothing when the time is up.
    std::optional<QByteArray> waitForLine(const std::function<bool(const QByteArray&)>& match,
                                          int timeoutMs = 10000);
    std::optional<QByteArray> waitForLine(const QByteArray& prefix, int timeoutMs = 10000);
    // Makes the next wait look only at lines received from now on.
    void skipReceivedLines() { cursor_ = lines_.size(); }

    // Pushing to the console; each gives false when no console is connected.
    bool sendBytes(const QByteArray& bytes);  // exactly these bytes
    bool sendLine(const QByteArray& line);    // the line, then CR LF
    bool sendRefresh();                       // the whole classroom
    // Also keeps the classroom in step: the computer is stored (by IP) or removed.
    bool sendClientUpdate(const SimComputer& computer);
    bool sendClientUpdates(const std::vector<SimComputer>& computers);  // one write
    bool sendClientDelete(const std::string& ip);
    bool sendAuthStatus(const AuthReply& reply);  // an unset user name is sent empty
    bool sendSubclass(const std::vector<std::string>& computerNames);
    bool sendStudentMessage(const std::string& ip, const std::string& text);
    bool sendProcessList(const std::vector<std::string>& processes);

    // Closes the console's connection once what was written has gone out.
    void dropConnection();
    // Writes the first half of `line` (no CR LF), then closes.
    void dropMidLine(const QByteArray& line = "action,clientdelete,ip,10.0.0.1");

Q_SIGNALS:
    void lineReceived(const QByteArray& line);
    void consoleConnected();
    void consoleDisconnected();

private:
    void acceptConnections();
    void readLines();
    bool write(const std::string& bytes);
    void storeComputer(const SimComputer& computer);

    ProxyState state_;
    QTcpServer server_;
    QPointer<QTcpSocket> socket_;
    pallidor::ReceiveBuffer buffer_;
    QList<QByteArray> lines_;
    qsizetype cursor_ = 0;
    int connections_ = 0;
};

}  // namespace simproxy
