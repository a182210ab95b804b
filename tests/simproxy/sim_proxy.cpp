/*
 * SimProxy serves one console at a time on a QTcpServer. acceptConnections keeps only the newest
 * socket. readLines buffers incoming bytes, splits them into lines, records and signals each line,
 * and writes answerLine's reply. Tests wait synchronously through waitUntil and its wrappers,
 * which spin a local event loop until a condition holds or time runs out. The send methods push
 * lines the console did not ask for and update state_ where the line reports a change. lines_
 * keeps every received line, and cursor_ marks how far waitForLine has consumed them.
 */
#include "sim_proxy.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "proxy_lines.h"

namespace simproxy {

SimProxy::SimProxy(SimClassroom classroom, QObject* parent) : QObject(parent) {
    state_.classroom = std::move(classroom);
    connect(&server_, &QTcpServer::newConnection, this, &SimProxy::acceptConnections);
}

SimProxy::~SimProxy() {
    // abort drops the connection at once and discards any bytes not yet sent.
    if (socket_)
        socket_->abort();
}

bool SimProxy::listen(const QHostAddress& address, quint16 port) {
    return server_.listen(address, port);
}

bool SimProxy::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void SimProxy::acceptConnections() {
    while (QTcpSocket* next = server_.nextPendingConnection()) {
        if (QTcpSocket* old = socket_.data()) {
            // socket_ is cleared and the old socket's signals to this object are cut before the
            // abort. That way its disconnected handler cannot emit a second consoleDisconnected
            // for the replaced console.
            socket_ = nullptr;
            old->disconnect(this);
            old->abort();
            old->deleteLater();
            Q_EMIT consoleDisconnected();
        }
        socket_ = next;
        // Clearing the buffer keeps a partial line from the old console from joining the new
        // console's bytes.
        buffer_ = {};
        ++connections_;
        connect(next, &QTcpSocket::readyRead, this, &SimProxy::readLines);
        connect(next, &QTcpSocket::disconnected, this, [this, next] {
            next->deleteLater();
            // A socket that was already replaced is only deleted; the signal is emitted only for
            // the current console.
            if (socket_ == next) {
                socket_ = nullptr;
                Q_EMIT consoleDisconnected();
            }
        });
        Q_EMIT consoleConnected();
    }
}

void SimProxy::readLines() {
    if (!socket_)
        return;
    const QByteArray bytes = socket_->readAll();
    buffer_.append(bytes.toStdString());
    // Each complete line is handled in arrival order, and a trailing partial line stays in buffer_
    // until more bytes arrive.
    while (std::optional<std::string> line = buffer_.takeLine()) {
        const QByteArray raw(line->data(), static_cast<qsizetype>(line->size()));
        lines_.append(raw);
        Q_EMIT lineReceived(raw);
        // When the console is gone by now, write returns false and the answer is dropped.
        write(answerLine(state_, *line));
    }
}

bool SimProxy::write(const std::string& bytes) {
    return sendBytes(QByteArray::fromStdString(bytes));
}

bool SimProxy::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Checking first means a condition that already holds returns without spinning an event loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    // The 5 ms poll catches the deadline and any change that none of the three connected signals
    // reports.
    poll.setInterval(5);
    auto check = [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    };
    connect(&poll, &QTimer::timeout, &loop, check);
    connect(this, &SimProxy::lineReceived, &loop, check);
    connect(this, &SimProxy::consoleConnected, &loop, check);
    connect(this, &SimProxy::consoleDisconnected, &loop, check);
    poll.start();
    loop.exec();
    // The result comes from evaluating done() again, not from why the loop quit, so a condition
    // met just at the deadline still counts as success.
    return done();
}

bool SimProxy::waitForConnection(int timeoutMs) {
    return waitUntil([this] { return isConnected(); }, timeoutMs);
}

bool SimProxy::waitForDisconnection(int timeoutMs) {
    return waitUntil([this] { return !socket_; }, timeoutMs);
}

std::optional<QByteArray> SimProxy::waitForLine(const std::function<bool(const QByteArray&)>& match,
                                                int timeoutMs) {
    std::optional<QByteArray> found;
    waitUntil(
        [&] {
            // cursor_ moves past every line examined, matching or not, including the matched one.
            // A later wait therefore never sees a line an earlier wait skipped.
            for (; !found && cursor_ < lines_.size(); ++cursor_)
                if (match(lines_[cursor_]))
                    found = lines_[cursor_];
            return found.has_value();
        },
        timeoutMs);
    return found;
}

std::optional<QByteArray> SimProxy::waitForLine(const QByteArray& prefix, int timeoutMs) {
    return waitForLine([&](const QByteArray& line) { return line.startsWith(prefix); }, timeoutMs);
}

// The socket shares the bytes rather than copying them, so a long line is held once.
bool SimProxy::sendBytes(const QByteArray& bytes) {
    if (!isConnected())
        return false;
    // Empty bytes, such as an empty answer, send nothing yet count as success while connected.
    if (!bytes.isEmpty())
        socket_->write(bytes);
    return true;
}

bool SimProxy::sendLine(const QByteArray& line) {
    // The line is given without its terminator, and CR LF is appended here.
    return sendBytes(line + "\r\n");
}

bool SimProxy::sendRefresh() {
    return write(refreshLine(state_.classroom.computers));
}

void SimProxy::storeComputer(const SimComputer& computer) {
    // Computers are matched by ip: a known ip is overwritten, and a new ip is appended.
    if (SimComputer* known = state_.classroom.findByIp(computer.ip))
        *known = computer;
    else
        state_.classroom.computers.push_back(computer);
}

bool SimProxy::sendClientUpdate(const SimComputer& computer) {
    return sendClientUpdates({computer});
}

bool SimProxy::sendClientUpdates(const std::vector<SimComputer>& computers) {
    std::string lines;
    for (const SimComputer& computer : computers) {
        // State is stored before the write, so it changes even when no console is connected and
        // the call returns false.
        storeComputer(computer);
        lines += clientUpdateLine(computer);
    }
    return write(lines);
}

bool SimProxy::sendClientDelete(const std::string& ip) {
    std::erase_if(state_.classroom.computers, [&](const SimComputer& c) { return c.ip == ip; });
    return write(clientDeleteLine(ip));
}

bool SimProxy::sendAuthStatus(const AuthReply& reply) {
    // An unset userName sends an empty name here, unlike signIn, which falls back to the signed-in
    // name.
    return write(authStatusLine(reply.authstatus, reply.newversion, reply.userName.value_or("")));
}

bool SimProxy::sendSubclass(const std::vector<std::string>& computerNames) {
    return write(subclassLine("sendsubclass", computerNames));
}

bool SimProxy::sendStudentMessage(const std::string& ip, const std::string& text) {
    return write(studentMessageLine(ip, text));
}

bool SimProxy::sendProcessList(const std::vector<std::string>& processes) {
    return write(processListLine(processes));
}

void SimProxy::dropConnection() {
    // This closes gracefully. socket_ is cleared later by the disconnected handler, which
    // waitForDisconnection waits for.
    if (socket_)
        socket_->disconnectFromHost();
}

void SimProxy::dropMidLine(const QByteArray& line) {
    // Sends the first half by integer division, for example 5 bytes of an 11-byte line, then
    // closes, leaving the console with an unfinished line.
    sendBytes(line.left(line.size() / 2));
    dropConnection();
}

}  // namespace simproxy
