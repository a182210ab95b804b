#pragma once
// The console's TFTP endpoint for screenshots: accepts writes into memory and refuses reads.
// Transfers run on a thread of their own; the write decision and the completion are called on
// the thread of this object, the user-interface thread. Destroying the endpoint drops the
// transfers in progress without their completion.

#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <functional>
#include <string>

namespace pallidor {

class TftpWorker;

class TftpServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 9103;

    // Whether a write of fileName from peerIp (dotted IPv4 text) is accepted.
    using WriteFileHandler =
        std::function<bool(const std::string& fileName, const std::string& peerIp)>;
    // Once per accepted transfer: everything received, and whether the last block arrived.
    using TransferCompleteHandler = std::function<void(std::string bytes, bool success)>;

    explicit TftpServer(QObject* parent = nullptr);
    ~TftpServer() override;

    void setPort(quint16 port) { port_ = port; }
    // After a successful start(), the port actually bound (so 0 picks a free one).
    quint16 port() const { return port_; }
    void setBindAddress(const QHostAddress& address) { bindAddress_ = address; }
    // False when the port cannot be bound; the endpoint then stays inactive.
    bool start();

    // Without a handler every write is refused.
    WriteFileHandler onWriteFile;
    TransferCompleteHandler onTransferComplete;

private:
    void decideWrite(quint64 id, const std::string& fileName, const std::string& peerIp);

    quint16 port_ = DefaultPort;
    QHostAddress bindAddress_{QHostAddress::AnyIPv4};
    QThread thread_;
    TftpWorker* worker_;
};

}  // namespace pallidor
