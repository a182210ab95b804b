// The endpoint against real TFTP senders (curl, tftp-hpa, atftp) and a scripted raw peer,
// with the decision and the completion on this test's own event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/tftp/tftp_transfer.h"
#include "helper_process.h"
#include "modal_script.h"
#include "platform/tftp/tftp_server.h"
#include "tftp_packets.h"

namespace pallidor {
namespace {

using namespace test;

// Pseudo-random bytes seeded by the size: a failing case repeats exactly, and reordered or
// duplicated blocks show up where a constant fill would hide them.
std::string randomBytes(std::size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// Mirrors the arguments of onTransferComplete so each completion can be checked after the sender
// has ended.
struct Completion {
    std::string bytes;
    bool success;
};

class TftpServerTest : public testing::Test {
protected:
    void SetUp() override {
        server_.setBindAddress(QHostAddress::LocalHost);
        // Port 0 lets the system choose a free port; server_.port() reports the chosen one once
        // start() succeeds.
        server_.setPort(0);
        // Grants only the exact name screenshot.jpg while grant_ holds, so a differently cased
        // name or one with a directory is refused. The thread check holds the decision to the
        // test's main thread.
        server_.onWriteFile = [this](const std::string& fileName, const std::string& peerIp) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            asked_.emplace_back(fileName, peerIp);
            return grant_ && fileName == "screenshot.jpg";
        };
        server_.onTransferComplete = [this](std::string bytes, bool success) {
            // Completions must also arrive on the main thread, so they can be collected without
            // locking.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            completions_.push_back({std::move(bytes), success});
        };
        ASSERT_TRUE(server_.start());
        ASSERT_NE(server_.port(), 0);
        ASSERT_TRUE(dir_.isValid());
    }

    // Each call overwrites the same upload.bin in the temporary directory; one test writes only
    // one file.
    QString writeFile(const std::string& bytes) {
        const QString path = dir_.filePath(QStringLiteral("upload.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Runs a sender to its end (and the completion, when one is expected) on our event loop.
    // None when the sender is not installed, else what it printed.
    std::optional<QString> runSender(const QString& program, const QStringList& arguments,
                                     bool expectCompletion) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            return std::nullopt;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(testsupport::kHelperProcessMs));
        // Closes the sender's standard input so a sender that reads it sees end of input at once.
        process.closeWriteChannel();
        // The sender can exit before its completion reaches this thread, so both conditions are
        // waited for. waitFor gives up after kHelperProcessMs.
        testsupport::waitFor(
            program + QStringLiteral(" to end") +
                (expectCompletion ? QStringLiteral(" and its transfer to complete") : QString()),
            [&] {
                return process.state() == QProcess::NotRunning &&
                       (!expectCompletion || !completions_.empty());
            },
            testsupport::kHelperProcessMs);
        // Kept so a test can tell which error a sender got from its exit code.
        exitCode_ = process.exitCode();
        return QString::fromLocal8Bit(process.readAll());
    }

    // The server's port as text, for filling a sender's {port} placeholder.
    QString port() const { return QString::number(server_.port()); }

    TftpServer server_;
    QTemporaryDir dir_;
    bool grant_ = true;
    std::vector<std::pair<std::string, std::string>> asked_;
    std::vector<Completion> completions_;
    int exitCode_ = -1;  // of the last sender run
};

// A scripted peer on a raw socket: what no real sender does on purpose.
class RawPeer {
public:
    // Port 0 gives an ephemeral local port, which the server sees as a new peer each time a
    // RawPeer is made.
    RawPeer() { socket_.bind(QHostAddress::LocalHost, 0); }

    void send(const std::string& packet, quint16 port) {
        socket_.writeDatagram(packet.data(), static_cast<qint64>(packet.size()),
                              QHostAddress::LocalHost, port);
    }
    // The next datagram and the port it came from; a failure naming `what` when none comes.
    std::pair<std::string, quint16> receive(const char* what) {
        // Returns an empty packet and port 0 when nothing arrives in time, so the caller's
        // comparison fails instead of blocking.
        if (!testsupport::waitFor(QString::fromLatin1(what),
                                  [&] { return socket_.hasPendingDatagrams(); })) {
            return {};
        }
        // The buffer is sized to the pending datagram, so readDatagram never truncates it.
        std::string packet(static_cast<std::size_t>(socket_.pendingDatagramSize()), '\0');
        quint16 port = 0;
        // Only the source port is kept: all traffic is on localhost, and the port tells the
        // listener from a transfer's own port.
        socket_.readDatagram(packet.data(), static_cast<qint64>(packet.size()), nullptr, &port);
        return {packet, port};
    }

    // The datagrams here already, each from `port` and equal to `packet`; -1 when one differs.
    int countPending(const std::string& packet, quint16 port) {
        // Drains every datagram already queued and stops at the first mismatch, leaving any later
        // ones unread.
        int count = 0;
        while (socket_.hasPendingDatagrams()) {
            const std::pair<std::string, quint16> got = receive("a pending datagram");
            if (got != std::make_pair(packet, port)) {
                return -1;
            }
            ++count;
        }
        return count;
    }

private:
    QUdpSocket socket_;
};

// How each sender is told to put a local file under a remote name: its arguments, in which
// {file}, {port} and {remote} are filled in.
struct Sender {
    const char* name;
    const char* program;
    std::vector<const char*> pattern;

    QStringList arguments(const QString& file, const QString& port, const QString& remote) const {
        QStringList out;
        // Each pattern entry becomes exactly one argument, so a value with a space such as
        // "blksize 1428" reaches atftp as a single argument.
        for (const char* argument : pattern) {
            out << QString::fromLatin1(argument)
                       .replace(QStringLiteral("{file}"), file)
                       .replace(QStringLiteral("{port}"), port)
                       .replace(QStringLiteral("{remote}"), remote);
        }
        return out;
    }
};

// The remote name is placed in the URL path, so {remote} is substituted straight into it.
const Sender kCurl{"curl", "curl", {"-sS", "-T", "{file}", "tftp://127.0.0.1:{port}/{remote}"}};
const Sender kCurlLargeBlocks{
    "curl blksize 65464",
    "curl",
    {"-sS", "--tftp-blksize", "65464", "-T", "{file}", "tftp://127.0.0.1:{port}/{remote}"}};
const Sender kTftpHpa{
    "tftp-hpa", "tftp", {"127.0.0.1", "{port}", "-m", "binary", "-c", "put", "{file}", "{remote}"}};
const Sender kAtftp{
    "atftp", "atftp", {"-p", "-l", "{file}", "-r", "{remote}", "127.0.0.1", "{port}"}};
// Asks atftp to negotiate a block size and an announced size, so its OACK path is covered besides
// the plain ACK 0 path.
const Sender kAtftpOptions{"atftp with options",
                           "atftp",
                           {"--option", "blksize 1428", "--option", "tsize", "-p", "-l", "{file}",
                            "-r", "{remote}", "127.0.0.1", "{port}"}};

struct UploadCase {
    Sender sender;
    std::size_t size;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.sender.name << ' ' << c.size;
}

class Upload : public TftpServerTest, public testing::WithParamInterface<UploadCase> {};

TEST_P(Upload, ReceivesTheFileByteForByte) {
    const auto& [sender, size] = GetParam();
    const std::string bytes = randomBytes(size);
    const QString file = writeFile(bytes);
    if (!runSender(QString::fromLatin1(sender.program),
                   sender.arguments(file, port(), QStringLiteral("screenshot.jpg")), true)) {
        GTEST_SKIP() << sender.program << " is not installed";
    }
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], std::make_pair(std::string("screenshot.jpg"), std::string("127.0.0.1")));
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_TRUE(completions_[0].success);
    // Compared with == and reported only as a size, so a mismatch of up to a megabyte does not
    // flood the log.
    EXPECT_TRUE(completions_[0].bytes == bytes) << completions_[0].bytes.size() << " bytes";
}

// 0 bytes ends with a single empty block. 512*40 and 65464*2 are exact multiples that end with an
// empty block. 1428*3+1 puts one byte in a fourth block, and the other sizes end mid-block.
INSTANTIATE_TEST_SUITE_P(Tftp, Upload,
                         testing::Values(UploadCase{kCurl, 300017}, UploadCase{kCurl, 0},
                                         UploadCase{kCurlLargeBlocks, 1000003},
                                         UploadCase{kCurlLargeBlocks, 65464 * 2},
                                         UploadCase{kTftpHpa, 512 * 40},
                                         UploadCase{kTftpHpa, 70001}, UploadCase{kAtftp, 100000},
                                         UploadCase{kAtftpOptions, 1428 * 3 + 1}));

struct RefusalCase {
    Sender sender;
    const char* remote;
    bool grant;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.sender.name << ' ' << c.remote << (c.grant ? "" : " refused");
}

class Refusal : public TftpServerTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, AnswersAccessDeniedAndCompletesNothing) {
    // Each case is refused either by name (wrong case, or a directory) or because grant_ is false,
    // so no completion may ever appear.
    const auto& [sender, remote, grantIt] = GetParam();
    grant_ = grantIt;
    const QString file = writeFile("jpeg");
    // No completion is expected, so runSender waits only for the sender to exit.
    if (!runSender(QString::fromLatin1(sender.program),
                   sender.arguments(file, port(), QString::fromLatin1(remote)), false)) {
        GTEST_SKIP() << sender.program << " is not installed";
    }
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].first, remote);
    // The endpoint answers requests in order: once a later one is answered, a completion of the
    // refused one would have been handed over already.
    RawPeer later;
    // Read request, opcode 1: any answer to it shows the endpoint has handled everything that came
    // before it.
    later.send(requestPacket(1, {"screenshot.jpg", "octet"}), server_.port());
    EXPECT_FALSE(later.receive("the answer to a later read request").first.empty());
    // Delivers any completion already posted to this thread before checking that none exists.
    QCoreApplication::processEvents();
    EXPECT_TRUE(completions_.empty());
}

INSTANTIATE_TEST_SUITE_P(Tftp, Refusal,
                         testing::Values(RefusalCase{kCurl, "Screenshot.jpg", true},
                                         RefusalCase{kTftpHpa, "shots/screenshot.jpg", true},
                                         RefusalCase{kAtftp, "screenshot.jpg", false},
                                         RefusalCase{kCurl, "screenshot.jpg", false}));

TEST_F(TftpServerTest, ReadRequestsAreRefusedWithoutAsking) {
    const QString target = dir_.filePath(QStringLiteral("got"));
    // Both senders run even when one is missing; the test is skipped only when neither is
    // installed.
    const auto curl = runSender(QStringLiteral("curl"),
                                {QStringLiteral("-sS"), QStringLiteral("-o"), target,
                                 QStringLiteral("tftp://127.0.0.1:%1/screenshot.jpg").arg(port())},
                                false);
    const auto hpa = runSender(QStringLiteral("tftp"),
                               {QStringLiteral("127.0.0.1"), port(), QStringLiteral("-c"),
                                QStringLiteral("get"), QStringLiteral("screenshot.jpg"), target},
                               false);
    if (!curl && !hpa) {
        GTEST_SKIP() << "no TFTP sender installed";
    }
    // Only tftp-hpa's printed message is checked; from curl only the absent decision and
    // completion count.
    if (hpa) {
        EXPECT_TRUE(hpa->contains(QStringLiteral("Access to screenshot.jpg denied")))
            << hpa->toStdString();
    }
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(completions_.empty());
}

// A request with an empty file name or mode is still a request, refused as every read and every
// refused write is; only what is no request at all is an illegal operation. Real senders ask to
// read the empty name (curl tells the error code by its exit code: 69 access violation, 71
// illegal operation); no sender writes an empty name or mode on purpose, so the raw peer does.
TEST_F(TftpServerTest, EmptyNamesAndModesAreDeniedAccess) {
    // Reads to the empty name are refused exactly like any other read, and the decision callback
    // is never asked.
    const QString target = dir_.filePath(QStringLiteral("got"));
    const struct {
        const char* program;
        QStringList arguments;
        int exitCode;  // -1: any
        const char* says;
    } senders[] = {
        {"curl",
         {QStringLiteral("-sS"), QStringLiteral("-o"), target,
          QStringLiteral("tftp://127.0.0.1:%1/").arg(port())},
         69,
         ""},
        {"tftp",
         {QStringLiteral("127.0.0.1"), port(), QStringLiteral("-c"), QStringLiteral("get"),
          QString(), target},
         -1,
         "Error code 2: Access to  denied"},
        {"atftp",
         {QStringLiteral("-g"), QStringLiteral("-l"), target, QStringLiteral("-r"), QString(),
          QStringLiteral("127.0.0.1"), port()},
         -1,
         "<Access to  denied>"},
    };
    for (const auto& sender : senders) {
        SCOPED_TRACE(sender.program);
        const auto output = runSender(QString::fromLatin1(sender.program), sender.arguments, false);
        // A missing sender is skipped without failing, so the remaining senders and the raw cases
        // still run.
        if (!output) {
            continue;
        }
        if (sender.exitCode != -1) {
            EXPECT_EQ(exitCode_, sender.exitCode) << output->toStdString();
        }
        EXPECT_TRUE(output->contains(QLatin1String(sender.says))) << output->toStdString();
    }
    EXPECT_TRUE(asked_.empty());

    // A write with an empty name still reaches the decision, which refuses it because the name is
    // not screenshot.jpg. An empty mode is refused without asking, and an ACK with no request is
    // an illegal operation.
    const struct {
        const char* name;
        std::string request;
        std::string answer;
        bool asked;
    } raw[] = {
        {"write of an empty name", requestPacket(2, {"", "octet"}),
         errorPacket(2, "Access to  denied"), true},
        {"write in an empty mode", requestPacket(2, {"screenshot.jpg", ""}),
         errorPacket(2, "Access to screenshot.jpg denied"), false},
        {"read in an empty mode", requestPacket(1, {"screenshot.jpg", ""}),
         errorPacket(2, "Access to screenshot.jpg denied"), false},
        {"no request at all", ackPacket(0), errorPacket(4, "Illegal TFTP operation"), false},
    };
    for (const auto& c : raw) {
        SCOPED_TRACE(c.name);
        asked_.clear();
        // A fresh RawPeer each time, so every case comes from a new port and no earlier transfer's
        // state applies.
        RawPeer peer;
        peer.send(c.request, server_.port());
        EXPECT_EQ(peer.receive("the answer to the request").first, c.answer);
        EXPECT_EQ(asked_.size(), c.asked ? 1u : 0u);
    }
    EXPECT_TRUE(completions_.empty());
}

TEST_F(TftpServerTest, FreshPortForeignPeerAndSilentSender) {
    RawPeer peer;
    RawPeer stranger;
    // The timeout option of 1 second keeps the retransmissions below short. The server answers
    // with an OACK, not ACK 0.
    const std::string request = requestPacket(2, {"screenshot.jpg", "octet", "timeout", "1"});
    peer.send(request, server_.port());
    // The same request twice from one port must start one transfer and ask one decision; any extra
    // answer would be read below in place of the block's acknowledgement.
    peer.send(request, server_.port());
    const auto [oack, transferPort] = peer.receive("the option acknowledgement");
    EXPECT_EQ(oack, oackPacket({"timeout", "1"}));
    // The transfer answers from a port of its own, not from the listener's.
    EXPECT_NE(transferPort, server_.port());
    EXPECT_EQ(asked_.size(), 1u) << "a repeated request is not asked again";

    // A datagram from another port to the transfer's port gets error 5, and the transfer goes on
    // with its own peer.
    stranger.send(dataPacket(1, "intruder"), transferPort);
    EXPECT_EQ(stranger.receive("the stranger's error").first,
              errorPacket(5, "Unknown transfer ID"));

    const std::string block(512, 's');
    peer.send(dataPacket(1, block), transferPort);
    EXPECT_EQ(peer.receive("the first block's acknowledgement"),
              std::make_pair(ackPacket(1), transferPort));
    // The sender stays silent: the endpoint repeats its acknowledgement, then gives up. The
    // repeats are counted once it has, however late the machine let each one go out.
    ASSERT_TRUE(testsupport::waitFor(
        QStringLiteral("the silent transfer to give up"), [&] { return !completions_.empty(); },
        60000));
    // Exactly kTftpMaxRetransmissions repeats of ACK 1 from the transfer's port. The completion
    // still hands over the one block received, with success false.
    EXPECT_EQ(peer.countPending(ackPacket(1), transferPort), kTftpMaxRetransmissions);
    EXPECT_FALSE(completions_[0].success);
    EXPECT_EQ(completions_[0].bytes, block);
}

TEST(TftpServerStartTest, TakenPortFailsAndDualStackServesIpv4Peers) {
    TftpServer first;
    first.setBindAddress(QHostAddress::Any);
    first.setPort(0);
    // Binding Any on port 0 fails where no dual-stack socket can be made, so the test is skipped
    // there.
    if (!first.start()) {
        GTEST_SKIP() << "no dual-stack socket here";
    }
    TftpServer second;
    second.setBindAddress(QHostAddress::Any);
    // A second server on the same port must fail to start, not share the port.
    second.setPort(first.port());
    EXPECT_FALSE(second.start());

    std::string peerIp;
    first.onWriteFile = [&](const std::string&, const std::string& ip) {
        peerIp = ip;
        return false;
    };
    RawPeer peer;
    peer.send(requestPacket(2, {"screenshot.jpg", "octet"}), first.port());
    EXPECT_EQ(peer.receive("the refusal").first, errorPacket(2, "Access to screenshot.jpg denied"));
    EXPECT_EQ(peerIp, "127.0.0.1");

    // The transfer's own port is dual-stack too, and knows the peer as the listener does.
    first.onWriteFile = [](const std::string&, const std::string&) { return true; };
    std::vector<Completion> completions;
    first.onTransferComplete = [&](std::string bytes, bool success) {
        completions.push_back({std::move(bytes), success});
    };
    // A new request from the same RawPeer port is answered with ACK 0 from a fresh transfer port,
    // which must reach the IPv4 peer too.
    peer.send(requestPacket(2, {"screenshot.jpg", "octet"}), first.port());
    const auto [ack, transferPort] = peer.receive("the acknowledgement of the request");
    EXPECT_EQ(ack, ackPacket(0));
    peer.send(dataPacket(1, "shot"), transferPort);
    EXPECT_EQ(peer.receive("the last block's acknowledgement"),
              std::make_pair(ackPacket(1), transferPort));
    // The completion arrives through this thread's events, so it is waited for after the last
    // acknowledgement.
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the dual-stack transfer to complete"),
                                     [&] { return !completions.empty(); }));
    EXPECT_TRUE(completions[0].success);
    EXPECT_EQ(completions[0].bytes, "shot");
}

}  // namespace
}  // namespace pallidor
