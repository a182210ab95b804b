// Runs of the program itself: the command line as typed, rows that cannot be named in a line,
// a run without window whose connection or sign-in goes nowhere, and the end of the program
// with a proxy that takes the last line late, that keeps sending, or a termination signal.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <QElapsedTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "console_program.h"
#include "helper_process.h"
#include "modal_script.h"
#include "protocol/query_line.h"
#include "proxy_lines.h"
#include "sim_proxy.h"
#include "vnc_keyboard.h"

namespace {

constexpr const char* kAddress = "127.0.0.25";
constexpr quint16 kVncPort = 5925;
const QStringList kLockAllAndQuit = {QStringLiteral("/lock"), QStringLiteral("all"),
                                     QStringLiteral("/quit")};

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

TEST_F(QuitRun, EndsWhenTheProxyClosesBeforeTheFirstList) {
    proxy_.state().answerRequests = false;
    QObject::connect(&proxy_, &simproxy::SimProxy::lineReceived, &proxy_,
                     [&](const QByteArray& line) {
                         if (line.startsWith("action,request_auth")) {
                             proxy_.dropConnection();
                         }
                     });
    EXPECT_EQ(runConsole(kLockAllAndQuit), 0);
    EXPECT_EQ(sent(), QList<QByteArray>{});
}

TEST_F(QuitRun, EndsWhenTheLoginDialogIsCancelled) {
    simproxy::AuthReply refused;
    refused.authstatus = "0";
    proxy_.state().authScript = {refused};
    e2e::ConsoleProcess console(QStringLiteral(PALLIDOR_CONSOLE), QString::fromLatin1(kAddress),
                                kLockAllAndQuit, kVncPort);
    e2e::VncKeyboard keyboard;
    ASSERT_TRUE(keyboard.connect(kVncPort));
    // The dialog opens once the refusal has come: Escape, again as long as the program runs.
    QElapsedTimer sincePress;
    testsupport::waitFor(
        QStringLiteral("the console to end after Escape in its login dialog"),
        [&] {
            if (!sincePress.isValid() || sincePress.elapsed() > 200) {
                keyboard.press(e2e::kEscape);
                sincePress.start();
            }
            return !console.running();
        },
        testsupport::kHelperProcessMs);
    EXPECT_EQ(console.waitForExit(), 0);
    EXPECT_EQ(sent(), QList<QByteArray>{});
}

// A proxy on a socket of its own, served by a thread of its own: one connection, with a small
// receive buffer, so that the console's long lines wait in its own buffers.
class RawProxy {
public:
    // What the proxy saw of the console once the connection ended.
    struct Seen {
        std::string received;
        bool reset = false;  // the connection ended in a reset, not in the console's close
    };

    explicit RawProxy(std::function<void(int peer, Seen& seen)> serve) {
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
            thread_ = std::thread([this, serve = std::move(serve)] {
                const int peer = ::accept(listener_, nullptr, nullptr);
                if (peer >= 0) {
                    serve(peer, seen_);
                    ::close(peer);
                }
            });
        }
    }
    ~RawProxy() {
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
    }
    bool listening() const { return listening_; }
    // What was seen, once the connection has ended.
    Seen seen() {
        thread_.join();
        return seen_;
    }

    static void sendAll(int peer, const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t sent = ::send(peer, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (sent <= 0) {
                break;
            }
            at += static_cast<std::size_t>(sent);
        }
    }
    // One read into `seen`; false once the connection has ended, by the console's close or
    // by a reset.
    static bool readSome(int peer, Seen& seen) {
        char chunk[65536];
        const ssize_t got = ::recv(peer, chunk, sizeof(chunk), 0);
        if (got > 0) {
            seen.received.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        seen.reset = got < 0 && errno == ECONNRESET;
        return false;
    }
    static void readToEnd(int peer, Seen& seen) {
        while (readSome(peer, seen)) {
        }
    }

private:
    int listener_ = -1;
    bool listening_ = false;
    std::thread thread_;
    Seen seen_;
};

// Until much more than the short lines waits and has not grown for half a second.
void waitForStall(int peer) {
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

const std::string kSignedIn = "action,authstatus,authstatus,2\r\n";

TEST(LateProxy, TheLastLineArrivesWholeAfterTheRunEnded) {
    // Every listed computer gets the text twice as long in hex: a line of about 17 MB, far
    // more than the system buffers hold.
    constexpr int kComputers = 100'000;
    // It takes nothing more once the console's lines fill its buffer and stop, and only then
    // reads everything to the end.
    RawProxy proxy([](int peer, RawProxy::Seen& seen) {
        RawProxy::sendAll(
            peer, kSignedIn + simproxy::refreshLine(simproxy::makeClassroom(kComputers).computers));
        waitForStall(peer);
        RawProxy::readToEnd(peer, seen);
    });
    ASSERT_TRUE(proxy.listening());
    EXPECT_EQ(runConsole({QStringLiteral("/message"), QStringLiteral("all"), QString(60, u'x'),
                          QStringLiteral("/quit")}),
              0);
    const std::string received = proxy.seen().received;
    const std::size_t lock = received.find("action,toclient,");
    ASSERT_NE(lock, std::string::npos) << received.size() << " bytes, no message line";
    const std::string end = ",ClientCount," + std::to_string(kComputers) + "\r\n";
    EXPECT_TRUE(received.ends_with(end))
        << (received.size() - lock) << " bytes of the message line arrived";
}

// Lines for a listed computer, sent without pause until the console's close arrives.
void keepSendingUntilTheEnd(int peer, RawProxy::Seen& seen, const std::string& lines) {
    for (;;) {
        pollfd watched{peer, POLLIN | POLLOUT, 0};
        ::poll(&watched, 1, 1000);
        if ((watched.revents & (POLLIN | POLLERR | POLLHUP)) != 0 &&
            !RawProxy::readSome(peer, seen)) {
            return;
        }
        if ((watched.revents & POLLOUT) != 0 &&
            ::send(peer, lines.data(), lines.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
            errno != EAGAIN && errno != EWOULDBLOCK) {
            seen.reset = true;
            return;
        }
    }
}

TEST(OrderlyEnd, AProxyThatKeepsSendingReadsTheLastLineThenTheClose) {
    // A reset comes only when the proxy's lines are still unread as the console closes, so
    // the run is repeated.
    constexpr int kRuns = 10;
    const std::vector<simproxy::SimComputer> computers = simproxy::makeClassroom(3).computers;
    std::string updates;
    while (updates.size() < 8192) {
        updates += simproxy::clientUpdateLine(computers[0]);
    }
    for (int run = 0; run < kRuns; ++run) {
        RawProxy proxy([&](int peer, RawProxy::Seen& seen) {
            RawProxy::sendAll(peer, kSignedIn + simproxy::refreshLine(computers));
            keepSendingUntilTheEnd(peer, seen, updates);
        });
        ASSERT_TRUE(proxy.listening());
        EXPECT_EQ(runConsole(kLockAllAndQuit), 0) << "run " << run;
        const RawProxy::Seen seen = proxy.seen();
        EXPECT_FALSE(seen.reset) << "run " << run << " ended in a reset";
        EXPECT_TRUE(
            seen.received.ends_with("action,toclient,ClientDst0,10.0.0.1,ClientData0,"
                                    "action|lock,ClientDst1,10.0.0.2,ClientData1,"
                                    "action|lock,ClientDst2,10.0.0.3,ClientData2,"
                                    "action|lock,ClientCount,3\r\n"))
            << "run " << run << " received: " << seen.received;
    }
}

TEST(OrderlyEnd, ATerminationSignalEndsTheConsoleWithTheLastLineWhole) {
    // The lock line of a large class, far more than the system buffers hold.
    constexpr int kComputers = 50'000;
    const std::string classroom =
        kSignedIn + simproxy::refreshLine(simproxy::makeClassroom(kComputers).computers);
    struct Case {
        int signal;
        const char* name;
        QStringList arguments;
    };
    const Case cases[] = {
        {SIGTERM, "SIGTERM, run without window", kLockAllAndQuit},
        {SIGINT, "SIGINT, run without window", kLockAllAndQuit},
        {SIGHUP, "SIGHUP, run without window", kLockAllAndQuit},
        {SIGTERM, "SIGTERM, window shown", {QStringLiteral("/lock"), QStringLiteral("all")}},
        {SIGINT, "SIGINT, window shown", {QStringLiteral("/lock"), QStringLiteral("all")}},
        {SIGHUP, "SIGHUP, window shown", {QStringLiteral("/lock"), QStringLiteral("all")}},
    };
    for (const Case& c : cases) {
        std::atomic<bool> lineBegun{false};
        std::atomic<bool> signalled{false};
        // It stops reading once the lock line has begun, and goes on after the signal.
        RawProxy proxy([&](int peer, RawProxy::Seen& seen) {
            RawProxy::sendAll(peer, classroom);
            while (seen.received.find("action,toclient,") == std::string::npos &&
                   RawProxy::readSome(peer, seen)) {
            }
            lineBegun = true;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!signalled && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            RawProxy::readToEnd(peer, seen);
        });
        ASSERT_TRUE(proxy.listening());
        e2e::ConsoleProcess console(QStringLiteral(PALLIDOR_CONSOLE), QString::fromLatin1(kAddress),
                                    c.arguments);
        ASSERT_TRUE(testsupport::waitFor(
            QStringLiteral("the lock line to begin at the proxy"), [&] { return lineBegun.load(); },
            testsupport::kHelperProcessMs))
            << c.name;
        ::kill(static_cast<pid_t>(console.pid()), c.signal);
        signalled = true;
        EXPECT_EQ(console.waitForExit(), 0) << c.name;
        const RawProxy::Seen seen = proxy.seen();
        EXPECT_FALSE(seen.reset) << c.name << ": the connection ended in a reset";
        const std::size_t lock = seen.received.find("action,toclient,");
        EXPECT_TRUE(seen.received.ends_with(",ClientCount," + std::to_string(kComputers) + "\r\n"))
            << c.name << ": " << (seen.received.size() - lock) << " bytes of the lock line arrived";
    }
}

}  // namespace
