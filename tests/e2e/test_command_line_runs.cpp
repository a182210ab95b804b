// "/quit" runs of the program itself: the command line as typed, rows that cannot be named in
// a line, and a proxy that takes the last line late.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <QElapsedTimer>
#include <chrono>
#include <string>
#include <thread>

#include "console_program.h"
#include "modal_script.h"
#include "protocol/query_line.h"
#include "proxy_lines.h"
#include "sim_proxy.h"

namespace {

constexpr const char* kAddress = "127.0.0.25";

int runConsole(const QStringList& arguments) {
    return e2e::runConsoleProgram(QStringLiteral(PALLIDOR_CONSOLE), QString::fromLatin1(kAddress),
                                  arguments);
}

class QuitRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(proxy_.listen(QHostAddress(QString::fromLatin1(kAddress))));
    }
    // What the console sent after announcing itself.
    QList<QByteArray> sent() const { return proxy_.lines().mid(1); }

    simproxy::SimProxy proxy_;
};

TEST_F(QuitRun, ValuesThatLookLikeQtOptionsAreOrdinaryValues) {
    proxy_.classroom() = simproxy::makeClassroom(1);
    EXPECT_EQ(
        runConsole({QStringLiteral("/message"), QStringLiteral("all"), QStringLiteral("-reverse"),
                    QStringLiteral("/lock"), QStringLiteral("-style"), QStringLiteral("/quit")}),
        0);
    // "-reverse" is the message ("2D72657665727365"); "-style" names no listed computer.
    EXPECT_EQ(sent(), (QList<QByteArray>{"action,refresh",
                                         "action,toclient,ClientDst0,10.0.0.1,ClientData0,"
                                         "action|message|message|2D72657665727365,ClientCount,1"}));
}

TEST_F(QuitRun, RowWithALineBreakInItsAddressIsLeftOutAndTheRunEnds) {
    proxy_.state().answerRequests = false;
    QObject::connect(&proxy_, &simproxy::SimProxy::lineReceived, &proxy_,
                     [&](const QByteArray& line) {
                         if (line.startsWith("action,request_auth")) {
                             proxy_.sendLine(
                                 "action,refresh,clientcount,3,ip0,10.0.0.1,"
                                 "ip1,\"10.0.0.2\nx\",ip2,10.0.0.3");
                         }
                     });
    EXPECT_EQ(runConsole({QStringLiteral("/lock"), QStringLiteral("all"), QStringLiteral("/quit")}),
              0);
    EXPECT_EQ(sent(), (QList<QByteArray>{"action,toclient,ClientDst0,10.0.0.1,ClientData0,"
                                         "action|lock,ClientDst1,10.0.0.3,ClientData1,"
                                         "action|lock,ClientCount,2"}));
}

// A proxy on a socket of its own with a small receive buffer, which takes nothing more once
// the console's lines fill it and stop, and only then reads everything to the end.
class LateReader {
public:
    explicit LateReader(std::string toSend) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        const int small = 4096;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(9101);
        ::inet_pton(AF_INET, kAddress, &address.sin_addr);
        listening_ =
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(listener_, 1) == 0;
        if (listening_) {
            thread_ = std::thread([this, toSend = std::move(toSend)] { serve(toSend); });
        }
    }
    ~LateReader() {
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
    }
    bool listening() const { return listening_; }
    // Everything received, once the console has closed the connection.
    std::string received() {
        thread_.join();
        return received_;
    }

private:
    void serve(const std::string& toSend) {
        const int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0) {
            return;
        }
        for (std::size_t at = 0; at < toSend.size();) {
            const ssize_t sent = ::send(peer, toSend.data() + at, toSend.size() - at, 0);
            if (sent <= 0) {
                break;
            }
            at += static_cast<std::size_t>(sent);
        }
        waitForStall(peer);
        char chunk[65536];
        for (ssize_t got; (got = ::recv(peer, chunk, sizeof(chunk), 0)) > 0;) {
            received_.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(peer);
    }
    // Until much more than the short lines waits and has not grown for half a second.
    static void waitForStall(int peer) {
        using namespace std::chrono_literals;
        int last = -1;
        auto unchangedSince = std::chrono::steady_clock::now();
        const auto giveUp = unchangedSince + 60s;
        while (std::chrono::steady_clock::now() < giveUp) {
            int waiting = 0;
            ::ioctl(peer, FIONREAD, &waiting);
            const auto now = std::chrono::steady_clock::now();
            if (waiting != last) {
                last = waiting;
                unchangedSince = now;
            } else if (waiting > 1000 && now - unchangedSince > 500ms) {
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    int listener_ = -1;
    bool listening_ = false;
    std::thread thread_;
    std::string received_;
};

TEST(LateProxy, TheLastLineArrivesWholeAfterTheRunEnded) {
    // Every listed computer gets the text twice as long in hex: a line of about 17 MB, far
    // more than the system buffers hold.
    constexpr int kComputers = 100'000;
    LateReader proxy("action,authstatus,authstatus,2\r\n" +
                     simproxy::refreshLine(simproxy::makeClassroom(kComputers).computers));
    ASSERT_TRUE(proxy.listening());
    EXPECT_EQ(runConsole({QStringLiteral("/message"), QStringLiteral("all"), QString(60, u'x'),
                          QStringLiteral("/quit")}),
              0);
    const std::string received = proxy.received();
    const std::size_t lock = received.find("action,toclient,");
    ASSERT_NE(lock, std::string::npos) << received.size() << " bytes, no message line";
    const std::string end = ",ClientCount," + std::to_string(kComputers) + "\r\n";
    EXPECT_TRUE(received.ends_with(end))
        << (received.size() - lock) << " bytes of the message line arrived";
}

}  // namespace
