// A peer that trickles its response never falls silent long enough for the read time-out; the
// bound on the whole transfer still ends the download as failed.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "platform/net/http_fetch.h"

namespace pallidor {
namespace {

// A loopback address of this test's own, listening on the port the update download uses.
const QHostAddress kAddress(QStringLiteral("127.0.0.63"));
constexpr int kBodyBytes = 400;

// Answers 200 with a body of kBodyBytes, one byte every 50 ms.
class TricklingServer {
public:
    TricklingServer() {
        EXPECT_TRUE(server_.listen(kAddress, kUpdatePort)) << server_.errorString().toStdString();
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { trickle(); });
    }

private:
    void accept() {
        socket_ = server_.nextPendingConnection();
        QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [this] {
            request_ += socket_->readAll();
            // The headers are sent once, as soon as the request's blank line has arrived; the
            // timer check keeps later reads from sending them again.
            if (request_.contains("\r\n\r\n") && !timer_.isActive()) {
                socket_->write("HTTP/1.1 200 OK\r\nContent-Length: " +
                               QByteArray::number(kBodyBytes) + "\r\n\r\n");
                // One byte every 50 ms stretches the 400-byte body over about 20 seconds.
                timer_.start(50);
            }
        });
    }
    void trickle() {
        if (socket_ != nullptr && sent_ < kBodyBytes) {
            socket_->write("x");
            ++sent_;
        }
    }

    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
    QByteArray request_;
    QTimer timer_;
    int sent_ = 0;
};

TEST(HttpDeadline, TricklingResponseFailsOnceTheWholeTransferTakesTooLong) {
    TricklingServer server;
    using std::chrono::milliseconds;
    // Gaps of 50 ms stay shorter than each of these three durations, so only a bound on the whole
    // transfer can fail the download long before the body ends.
    HttpFetch http(milliseconds(5000), milliseconds(2000), milliseconds(1500));
    std::size_t received = 0;
    const bool ok = http.get(kAddress.toString().toStdString(), kUpdatePort, "/update/PDUpdate.exe",
                             [&](std::string_view chunk) {
                                 received += chunk.size();
                                 return true;
                             });
    EXPECT_FALSE(ok);
    // Some bytes must arrive and not all of them, so the failure comes mid-body and not from
    // connecting or from a complete body.
    EXPECT_GT(received, 0u) << "the body was arriving when the deadline ended it";
    EXPECT_LT(received, std::size_t{kBodyBytes});
}

}  // namespace
}  // namespace pallidor
