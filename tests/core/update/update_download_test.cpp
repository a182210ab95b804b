// The update against a real HTTP server on loopback, signed with the publisher's tool and
// started for real: the updater is a script that records its command line.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/update/update_download.h"
#include "helper_process.h"
#include "modal_script.h"
#include "platform/net/http_fetch.h"
#include "platform/system/program_start.h"

namespace pallidor {
namespace {

const QString kHost = QStringLiteral("127.0.0.60");

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void runTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(PALLIDOR_SIGN_TOOL), arguments);
    ASSERT_TRUE(tool.waitForFinished(testsupport::kHelperProcessMs));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

using testsupport::waitFor;

class UpdateDownloadServer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        served_ = new QTemporaryDir;
        ASSERT_TRUE(QDir(served_->path()).mkpath(QStringLiteral("update")));
        server_ = new QProcess;
        ASSERT_TRUE(testsupport::startAndAwaitReady(
            *server_, QStringLiteral("python3"),
            {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
             QStringLiteral("--bind"), kHost, QStringLiteral("9105"), QStringLiteral("--directory"),
             served_->path()},
            "Serving HTTP on ", QStringLiteral("the HTTP server")));
    }
    static void TearDownTestSuite() {
        server_->kill();
        server_->waitForFinished();
        delete server_;
        delete served_;
    }

    void SetUp() override {
        ASSERT_TRUE(program_.isValid());
        QDir(served()).removeRecursively();
        QDir().mkpath(served());
        // The publisher's key pair; the public half is installed beside the program.
        runTool({QStringLiteral("keygen"), path("secret.key"), path("PDUpdate.pub")});
        writeFile(served(QStringLiteral("PDUpdate.exe")), updater());
        runTool({QStringLiteral("sign"), path("secret.key"), served(QStringLiteral("PDUpdate.exe")),
                 served(QStringLiteral("PDUpdate.exe.sig"))});
    }

    static QString served(const QString& name = {}) {
        return served_->path() + QStringLiteral("/update/") + name;
    }
    QString path(const char* name) const { return program_.filePath(QLatin1String(name)); }
    QByteArray updater() const {
        return "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(path("started")) +
               "\"\n";
    }

    bool offer() {
        const std::string folder =
            QFile::encodeName(program_.path() + QLatin1Char('/')).toStdString();
        UpdateDownload update(http_, starter_, {folder + "PDServer", folder, {}},
                              [this] { ++quits_; });
        return update.run("available", kHost.toStdString());
    }

    static QTemporaryDir* served_;
    static QProcess* server_;
    QTemporaryDir program_;
    HttpFetch http_;
    DetachedStarter starter_;
    int quits_ = 0;
};

QTemporaryDir* UpdateDownloadServer::served_ = nullptr;
QProcess* UpdateDownloadServer::server_ = nullptr;

TEST_F(UpdateDownloadServer, ASignedUpdaterIsStartedWithServerAndTheProgramPath) {
    ASSERT_TRUE(offer());
    EXPECT_EQ(quits_, 1);
    ASSERT_TRUE(waitFor(QStringLiteral("the updater's mark"),
                        [this] { return QFile::exists(path("started")); }));
    ASSERT_TRUE(waitFor(QStringLiteral("the updater's mark to be written"),
                        [this] { return QFileInfo(path("started")).size() > 0; }));
    QFile marker(path("started"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), "server\n" + QFile::encodeName(path("PDServer")) + "\n");
}

TEST_F(UpdateDownloadServer, AnythingButASignedUpdaterIsNeverStarted) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"tampered",
         [] { writeFile(served(QStringLiteral("PDUpdate.exe")), "#!/bin/sh\necho evil\n"); }},
        {"unsigned", [] { QFile::remove(served(QStringLiteral("PDUpdate.exe.sig"))); }},
        {"not found", [] { QFile::remove(served(QStringLiteral("PDUpdate.exe"))); }},
        // The server answers a folder's name without its final "/" with a redirect.
        {"redirect",
         [] {
             QFile::remove(served(QStringLiteral("PDUpdate.exe")));
             QDir().mkpath(served(QStringLiteral("PDUpdate.exe")));
             writeFile(served(QStringLiteral("PDUpdate.exe/index.html")), "moved");
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.spoil();
        EXPECT_FALSE(offer()) << c.name;
        EXPECT_EQ(quits_, 0) << c.name;
        EXPECT_FALSE(QFile::exists(path("started"))) << c.name;
    }
}

}  // namespace
}  // namespace pallidor
