// The session against a peer on a loopback address of its own, over the proxy's port: the
// framing of lines across reads, the bound on nested passes, the reconnect, and the end of the
// run, which sends what was queued and closes in order.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modal_script.h"
#include "protocol/query_line.h"
#include "session/proxy_session.h"

namespace pallidor {
namespace {

constexpr const char* kAddress = "127.0.0.70";
constexpr quint16 kProxyPort = 9101;

// Records the "text" of every "action,line" the session hands on, and the passes it makes.
class Recorded : public testing::Test {
protected:
    void SetUp() override {
        registration_ = session_.table().add("line", [this](const ParamList& line) {
            lines_.push_back(GetParamValue(line, "text"));
        });
        QObject::connect(&session_, &ProxySession::passStarted, &session_, [this] { ++passes_; });
        session_.setProxyHost(kAddress);
    }

    // Opens the session's connection and takes it at the peer's end.
    QTcpSocket* connect() {
        if (!server_.isListening()) {
            EXPECT_TRUE(server_.listen(QHostAddress(QString::fromLatin1(kAddress)), kProxyPort))
                << server_.errorString().toStdString();
        }
        session_.openConnection();
        return accept();
    }
    QTcpSocket* accept() {
        if (!testsupport::waitFor(QStringLiteral("the session's connection"), [this] {
                return server_.hasPendingConnections() && session_.connected();
            })) {
            return nullptr;
        }
        return server_.nextPendingConnection();
    }

    // Sends `bytes` and waits until the session has made its pass over them.
    bool deliver(QTcpSocket& peer, const QByteArray& bytes) {
        const int before = passes_;
        peer.write(bytes);
        return testsupport::waitFor(
            QStringLiteral("the pass over \"%1\"").arg(QString::fromLatin1(bytes)),
            [&] { return passes_ > before; });
    }

    QTcpServer server_;
    ProxySession session_;
    DispatchTable::Registration registration_;
    std::vector<std::string> lines_;
    int passes_ = 0;
};

TEST_F(Recorded, ALineIsHandedOnWhenItsEndArrivesWhereverTheReadsCut) {
    QTcpSocket* peer = connect();
    ASSERT_NE(peer, nullptr);
    struct Step {
        QByteArray read;
        std::vector<std::string> handed;  // every line handed on so far
    };
    const std::vector<Step> steps = {
        {"action,li", {}},
        // A CR at the end of a read may be the first half of the line's end.
        {"ne,text,one\r", {}},
        {"\naction,line,text,two\r\naction,line,te", {"one", "two"}},
        {"xt,three\r\n", {"one", "two", "three"}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(deliver(*peer, step.read));
        EXPECT_EQ(lines_, step.handed) << "after \"" << step.read.toStdString() << "\"";
    }
}

TEST_F(Recorded, PassesNestUpToTheBoundAndLaterReadsFollowInOrder) {
    constexpr int kBound = 32;
    constexpr int kLines = kBound + 8;
    QTcpSocket* peer = connect();
    ASSERT_NE(peer, nullptr);
    auto* socket = session_.findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    int reads = 0;
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&] { ++reads; });
    int depth = 0;
    int deepest = 0;
    QObject::connect(&session_, &ProxySession::passStarted, &session_,
                     [&] { deepest = std::max(deepest, ++depth); });
    QObject::connect(&session_, &ProxySession::passFinished, &session_, [&] { --depth; });
    // Each line's branch waits inside its pass, as a dialog does, until every line has been
    // read; meanwhile the next line arrives, one read each.
    bool flooded = false;
    const DispatchTable::Registration waiting =
        session_.table().add("wait", [&](const ParamList& line) {
            lines_.push_back(GetParamValue(line, "text"));
            testsupport::waitFor(QStringLiteral("every line to be read"), [&] { return flooded; });
        });
    int sent = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, &feeder, [&] {
        if (sent < kLines && reads == sent) {
            peer->write("action,wait,text," + QByteArray::number(sent++) + "\r\n");
        } else if (sent == kLines && reads == kLines) {
            flooded = true;
        }
    });
    feeder.start(1);
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("every line to be handed on"), [&] {
        return depth == 0 && lines_.size() == std::size_t(kLines);
    }));

    std::vector<std::string> expected;
    for (int i = 0; i < kLines; ++i) {
        expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(lines_, expected);
    EXPECT_EQ(deepest, kBound);
}

TEST_F(Recorded, AReconnectClosesFirstAndDropsThePartOfALineTheOldConnectionLeft) {
    QTcpSocket* first = connect();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(deliver(*first, "action,line,text,fir"));
    std::vector<std::string> events;
    QObject::connect(&session_, &ProxySession::connectionEstablished, &session_,
                     [&] { events.push_back("established"); });
    QObject::connect(&session_, &ProxySession::connectionClosed, &session_,
                     [&] { events.push_back("closed"); });
    QObject::connect(&session_, &ProxySession::connectionError, &session_,
                     [&] { events.push_back("error"); });

    session_.reconnect();
    EXPECT_EQ(events, std::vector<std::string>{"closed"}) << "the old connection closes at once";
    QTcpSocket* second = accept();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the new connection's event"),
                                     [&] { return events.size() == 2; }));
    ASSERT_TRUE(deliver(*second, "action,line,text,second\r\n"));

    EXPECT_EQ(events, (std::vector<std::string>{"closed", "established"}));
    EXPECT_EQ(lines_, std::vector<std::string>{"second"});
    EXPECT_FALSE(session_.connectionFailed());
}

TEST_F(Recorded, APeerThatClosesEndsTheConnectionWithTheCloseAlone) {
    QTcpSocket* peer = connect();
    ASSERT_NE(peer, nullptr);
    std::vector<std::string> events;
    QObject::connect(&session_, &ProxySession::connectionClosed, &session_,
                     [&] { events.push_back("closed"); });
    QObject::connect(&session_, &ProxySession::connectionError, &session_,
                     [&] { events.push_back("error"); });
    peer->close();
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the end of the connection"),
                                     [&] { return !events.empty(); }));
    // An event posted along with the first is delivered by the next pass.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_TRUE(session_.connectionFailed());
    EXPECT_FALSE(session_.connected());
}

// A peer on its own thread, so that it goes on while the session's end blocks: once told, it
// sends without pause, and it reads to the end of the connection.
class ThreadPeer {
public:
    ThreadPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kProxyPort);
        ::inet_pton(AF_INET, kAddress, &address.sin_addr);
        listening_ =
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(listener_, 1) == 0;
    }
    ~ThreadPeer() {
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
    }

    bool listening() const { return listening_; }
    void start() {
        thread_ = std::thread([this] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            const std::string chunk(4096, 'y');
            char buffer[65536];
            for (;;) {
                if (sending_ && ::send(connection, chunk.data(), chunk.size(),
                                       MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
                    sent_ = true;
                }
                const ssize_t got = ::recv(connection, buffer, sizeof(buffer), MSG_DONTWAIT);
                if (got > 0) {
                    received_.append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0) {
                    endedBy_ = "close";
                    break;
                } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    endedBy_ = std::string("error ") + std::to_string(errno);
                    break;
                } else {
                    pollfd readable{connection, POLLIN, 0};
                    ::poll(&readable, 1, 1);
                }
            }
            ::close(connection);
        });
    }
    // Returns once the peer's bytes are on their way.
    void startSending() {
        sending_ = true;
        while (!sent_) {
            std::this_thread::yield();
        }
    }
    // Waits for the end of the connection.
    void join() { thread_.join(); }
    const std::string& received() const { return received_; }
    const std::string& endedBy() const { return endedBy_; }

private:
    int listener_ = -1;
    bool listening_ = false;
    std::thread thread_;
    std::atomic<bool> sending_ = false;
    std::atomic<bool> sent_ = false;
    std::string received_;
    std::string endedBy_;
};

TEST(SessionEnd, SendsWhatWasQueuedAndClosesInOrderWithoutAnEvent) {
    ThreadPeer peer;
    ASSERT_TRUE(peer.listening());
    // More than the connection's buffers hold, so that the end has to wait for the peer; and a
    // peer that keeps sending, which a plain close would answer with a reset.
    const std::string queued = std::string(8 << 20, 'x') + "\r\n";
    peer.start();
    auto session = std::make_unique<ProxySession>();
    session->setProxyHost(kAddress);
    bool established = false;
    QObject::connect(session.get(), &ProxySession::connectionEstablished, session.get(),
                     [&] { established = true; });
    int events = 0;
    QObject::connect(session.get(), &ProxySession::connectionClosed, session.get(),
                     [&] { ++events; });
    QObject::connect(session.get(), &ProxySession::connectionError, session.get(),
                     [&] { ++events; });
    session->openConnection();
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the session's connection"),
                                     [&] { return established; }));

    session->SendToProxy(queued);
    peer.startSending();
    session.reset();
    peer.join();

    EXPECT_EQ(peer.received().size(), queued.size());
    EXPECT_TRUE(peer.received() == queued) << "the queued line arrives whole";
    EXPECT_EQ(peer.endedBy(), "close");
    EXPECT_EQ(events, 0) << "the closing connection runs no handler";
}

}  // namespace
}  // namespace pallidor
