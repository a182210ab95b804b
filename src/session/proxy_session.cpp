#include "session/proxy_session.h"

#include <chrono>

#include "platform/net/client_socket.h"
#include "platform/system/application.h"
#include "platform/system/freed_memory.h"
#include "platform/system/text_codec.h"
#include "platform/widgets/widget_wiring.h"

namespace pallidor {
namespace {

constexpr quint16 kProxyPort = 9101;
// How long the end of the program waits for a proxy that takes no more bytes.
constexpr std::chrono::seconds kExitSendStall{10};
// How long the end of the program takes in what the proxy still sends, waiting for its close,
// and how long a silent proxy is waited for.
constexpr std::chrono::seconds kExitDrain{2};
constexpr std::chrono::milliseconds kExitQuiet{100};
// Deepest nesting of passes over the received lines.
constexpr int kMaxLinePasses = 32;
// A line this long (a list of thousands of computers) gives back what handling it freed, so
// that the resident size follows what the console holds.
constexpr std::size_t kLongLine = 1 << 20;

}  // namespace

ProxySession::ProxySession(QObject* parent)
    : QObject(parent),
      wsck_(new ClientSocket(this)),
      table_([] { Application::processMessages(); }) {
    setObjectName(QStringLiteral("ProxySession"));
    named(wsck_, "wsck");
    connect(wsck_, &ClientSocket::connectionEstablished, this, &ProxySession::wsckConnect);
    connect(wsck_, &ClientSocket::bytesReceived, this, &ProxySession::wsckRead);
    connect(wsck_, &ClientSocket::connectionClosed, this, &ProxySession::wsckDisconnect);
    connect(wsck_, &ClientSocket::connectionError, this, &ProxySession::wsckError);
}

ProxySession::~ProxySession() {
    // The connection closes at exit without any handler running, once the lines handed to it
    // have gone out, and in order, so that the proxy reads them to the end.
    disconnect(wsck_, nullptr, this, nullptr);
    wsck_->finishSending(kExitSendStall);
    wsck_->closeOrderly(kExitDrain, kExitQuiet);
}

void ProxySession::openConnection() {
    wsck_->setHost(fromWire(proxyHost_));
    wsck_->setPort(kProxyPort);
    wsck_->open();
}

void ProxySession::reconnect() {
    if (wsck_->connected()) {
        wsck_->close();
    }
    openConnection();
}

bool ProxySession::connected() const {
    return wsck_->connected();
}

void ProxySession::lookupPeerName(std::function<void(const QString&)> done) {
    wsck_->lookupPeerName([this, done = std::move(done)](const QString& name) {
        if (wsck_->connected()) {
            done(name);
        }
    });
}

void ProxySession::SendToProxy(const std::string& line) {
    // A handler that goes on once the program is ending (its dialog or download cut short)
    // sends nothing more.
    if (Application::terminated()) {
        return;
    }
    wsck_->send(line);
}

void ProxySession::wsckConnect() {
    guarded([this] {
        connectionFailed_ = false;
        receiveBuffer_.discardIncompleteLine();
        Q_EMIT connectionEstablished();
    });
}

void ProxySession::wsckRead(std::string& bytes) {
    receiveBuffer_.append(std::move(bytes));
    // A line's dialog, error box or event pass delivers the next bytes inside it, so passes
    // nest. Past kMaxLinePasses the bytes only wait in the buffer; the innermost pass, once it
    // returns, makes one pass for each read held meanwhile, so no line is lost or reordered
    // and the stack stays bounded.
    if (linePasses_ == kMaxLinePasses) {
        ++heldReads_;
        return;
    }
    ++linePasses_;
    handOnLines();
    while (heldReads_ > 0 && !Application::terminated()) {
        --heldReads_;
        handOnLines();
    }
    --linePasses_;
}

void ProxySession::handOnLines() {
    Q_EMIT passStarted();
    // An error ends this pass; complete lines still waiting follow with the next bytes. Once
    // the program is ending (the updater started, a "/quit" run done) no further line is
    // handled, so nothing more is sent.
    guarded([this] {
        while (!Application::terminated()) {
            std::optional<std::string> line = receiveBuffer_.takeLine();
            if (!line) {
                break;
            }
            const std::size_t length = line->size();
            table_.TreatQuery(std::move(*line));
            if (length >= kLongLine) {
                returnFreedMemory();
            }
        }
    });
    Q_EMIT passFinished();
}

void ProxySession::wsckDisconnect() {
    guarded([this] {
        connectionFailed_ = true;
        wsck_->close();
        Q_EMIT connectionClosed();
    });
}

void ProxySession::wsckError() {
    guarded([this] {
        connectionFailed_ = true;
        Q_EMIT connectionError();
    });
}

}  // namespace pallidor
