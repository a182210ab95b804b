// What a TFTP sender hears back on its request: the console's decision before any size limit,
// and an answer at once to a request that follows a finished transfer from the same port.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "core/tftp/tftp_options.h"
#include "helper_process.h"
#include "modal_script.h"
#include "platform/tftp/tftp_server.h"

namespace pallidor {
namespace {

struct Completion {
    std::string bytes;
    bool success;
};

class TftpDecisions : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        server_.setBindAddress(QHostAddress::LocalHost);
        server_.setPort(0);
        server_.onWriteFile = [this](const std::string& fileName, const std::string&) {
            asked_.push_back(fileName);
            return fileName == "screenshot.jpg" && grant_;
        };
        server_.onTransferComplete = [this](std::string bytes, bool success) {
            completions_.push_back({std::move(bytes), success});
        };
        ASSERT_TRUE(server_.start());
    }

    // Runs program to its end, and until `completed` transfers have completed; what it printed.
    QString run(const QString& program, const QStringList& arguments, std::size_t completed,
                const QByteArray& input = {}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.write(input);  // kept until the program runs
        process.closeWriteChannel();
        testsupport::waitFor(
            program + QStringLiteral(" to end after its transfers"),
            [&] {
                return process.state() == QProcess::NotRunning && completions_.size() >= completed;
            },
            testsupport::kHelperProcessMs);
        exitCode_ = process.exitCode();
        return QString::fromLocal8Bit(process.readAll());
    }

    QString file(const QString& name, qint64 size) {
        QFile out(dir_.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(out.resize(size));  // sparse: no bytes are written for a large one
        return out.fileName();
    }

    QString url(const char* remote) const {
        return QStringLiteral("tftp://127.0.0.1:%1/%2")
            .arg(server_.port())
            .arg(QLatin1String(remote));
    }

    TftpServer server_;
    QTemporaryDir dir_;
    bool grant_ = true;
    std::vector<std::string> asked_;
    std::vector<Completion> completions_;
    int exitCode_ = -1;
};

// curl announces the size of its file in "tsize"; its exit code tells which error it got.
constexpr int kCurlAccessViolation = 69;
constexpr int kCurlDiskFull = 70;

TEST_F(TftpDecisions, AnOversizedWriteHearsTheDecisionBeforeItsSize) {
    const QString big = file(QStringLiteral("big.jpg"), qint64{kTftpSizeCap} + 1);
    const struct {
        const char* name;
        const char* remote;
        bool grant;
        int exitCode;
        std::size_t completions;
    } cases[] = {
        {"never asked for", "screenshot.jpg", false, kCurlAccessViolation, 0},
        {"another name", "Screenshot.jpg", true, kCurlAccessViolation, 0},
        {"granted", "screenshot.jpg", true, kCurlDiskFull, 1},
    };
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        GTEST_SKIP() << "curl is not installed";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grant_ = c.grant;
        asked_.clear();
        completions_.clear();
        const auto output =
            run(QStringLiteral("curl"),
                {QStringLiteral("-sS"), QStringLiteral("-T"), big, url(c.remote)}, c.completions);
        EXPECT_EQ(exitCode_, c.exitCode) << output.toStdString();
        EXPECT_EQ(asked_, std::vector<std::string>{c.remote});
        ASSERT_EQ(completions_.size(), c.completions);
        if (c.completions != 0) {
            EXPECT_FALSE(completions_[0].success);
            EXPECT_TRUE(completions_[0].bytes.empty());
        }
    }
}

// tftp-hpa puts twice in one session, from one port, while the first transfer still lingers
// for a repeat of its last block. Its trace lists every request it sent: one per put means
// the second was answered at once, not after a retransmission.
TEST_F(TftpDecisions, ARequestAfterAFinishedTransferIsAnsweredAtOnce) {
    const QString shot = file(QStringLiteral("shot.jpg"), 700);
    const struct {
        const char* name;
        const char* second;
        std::size_t completions;
        const char* answer;  // what the sender prints on the answer it waits for
        qsizetype answers;
    } cases[] = {
        {"granted again", "screenshot.jpg", 2, "received ACK <block=0>", 2},
        {"refused", "Screenshot.jpg", 1, "Error code 2: Access to Screenshot.jpg denied", 1},
    };
    if (QStandardPaths::findExecutable(QStringLiteral("tftp")).isEmpty()) {
        GTEST_SKIP() << "tftp-hpa is not installed";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked_.clear();
        completions_.clear();
        const QByteArray commands = "binary\ntrace\nput " + QFile::encodeName(shot) +
                                    " screenshot.jpg\nput " + QFile::encodeName(shot) + ' ' +
                                    c.second + "\nquit\n";
        const auto output = run(QStringLiteral("tftp"),
                                {QStringLiteral("127.0.0.1"), QString::number(server_.port())},
                                c.completions, commands);
        EXPECT_EQ(output.count(QStringLiteral("sent WRQ")), 2) << output.toStdString();
        EXPECT_EQ(output.count(QLatin1String(c.answer)), c.answers) << output.toStdString();
        EXPECT_EQ(asked_, (std::vector<std::string>{"screenshot.jpg", c.second}));
        EXPECT_EQ(completions_.size(), c.completions);
    }
}

}  // namespace
}  // namespace pallidor
