// The update against a real HTTP server on loopback, signed with the publisher's tool and
// started for real: the updater is a script that records its command line.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "canned_http_server.h"
#include "core/update/update_download.h"
#include "helper_process.h"
#include "modal_script.h"
#include "platform/net/http_fetch.h"
#include "platform/system/program_start.h"

namespace pallidor {
namespace {

// The python server binds this address on port 9105, the port the download asks on, as the logic
// test's requests show; offer() hands it over as the update host.
const QString kHost = QStringLiteral("127.0.0.60");
// An update host whose every answer breaks off in the middle of the body.
const QString kCuttingHost = QStringLiteral("127.0.0.62");

// ASSERT_TRUE in a void helper returns from the helper only, so a failed open leaves the test
// running with the file unwritten, but the failure is still recorded.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Each call is one run of the publisher's tool (keygen or sign). A non-zero exit fails the test
// and shows the tool's stderr.
void runTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(PALLIDOR_SIGN_TOOL), arguments);
    ASSERT_TRUE(tool.waitForFinished(testsupport::kHelperProcessMs));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

using testsupport::waitFor;

// One HTTP server serves served_ for the whole suite. Each test has its own program folder, and
// SetUp rewrites the served update with a freshly generated key pair.
class UpdateDownloadServer : public testing::Test {
protected:
    // The URL /update/PDUpdate.exe maps to served_/update/PDUpdate.exe. With -u, python writes its
    // "Serving HTTP on " line unbuffered, which is the line startAndAwaitReady waits for.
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
    // Waiting after kill reaps the server before its QProcess is deleted.
    static void TearDownTestSuite() {
        server_->kill();
        server_->waitForFinished();
        delete server_;
        delete served_;
    }

    // The loop in AnythingButASignedUpdaterIsNeverStarted calls this again for every case, so it
    // wipes the served update folder and signs a new updater each time. program_ stays the same
    // folder across those calls.
    void SetUp() override {
        ASSERT_TRUE(program_.isValid());
        QDir(served()).removeRecursively();
        QDir().mkpath(served());
        // The publisher's key pair; the public half is installed beside the program.
        runTool({QStringLiteral("keygen"), path("secret.key"), path("PDUpdate.pub")});
        // The updater on offer is the marker script from updater(), signed into a .sig file beside
        // it with the key whose public half sits in the program folder.
        writeFile(served(QStringLiteral("PDUpdate.exe")), updater());
        runTool({QStringLiteral("sign"), path("secret.key"), served(QStringLiteral("PDUpdate.exe")),
                 served(QStringLiteral("PDUpdate.exe.sig"))});
    }

    // With no name, this gives the served update folder itself, ending in "/".
    static QString served(const QString& name = {}) {
        return served_->path() + QStringLiteral("/update/") + name;
    }
    QString path(const char* name) const { return program_.filePath(QLatin1String(name)); }
    // Every file in the program's folder with its bytes.
    std::map<std::string, std::string> programFolder() const {
        std::map<std::string, std::string> files;
        for (const QString& name : QDir(program_.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(program_.filePath(name));
            files[name.toStdString()] =
                file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
        }
        return files;
    }
    // A shell script that writes each of its arguments on its own line into "started" in the
    // program folder. The file's existence and its contents are the only trace of a start.
    QByteArray updater() const {
        return "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(path("started")) +
               "\"\n";
    }

    // The location is the program path, the folder with its trailing "/" and no data folder. The
    // quit callback only counts calls, so quits_ shows whether the run asked the program to end.
    bool offer(const QString& host = kHost) {
        const std::string folder =
            QFile::encodeName(program_.path() + QLatin1Char('/')).toStdString();
        UpdateDownload update(http_, starter_, {folder + "PDServer", folder, {}},
                              [this] { ++quits_; });
        return update.run("available", host.toStdString());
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

// The updater runs detached, so the test polls: first until "started" exists, then until it is
// non-empty, because the shell can create the file before printf writes into it. The expected text
// shows that the arguments are "server" and the program path.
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

// Nothing but a signed updater is started, and nothing else ever lies under its name: the
// program's folder keeps what it held, an updater that was there included.
TEST_F(UpdateDownloadServer, AnythingButASignedUpdaterIsNeverStarted) {
    // Announces a body of 100000 bytes and sends only a few, so the download must fail as
    // incomplete; the "cut short" case offers this host.
    const testsupport::CannedHttpServer cutting(
        QHostAddress(kCuttingHost),
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n#!/bin/sh\necho half an upd");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString host = kHost;
    };
    const std::vector<Case> cases = {
        {"tampered",
         [] { writeFile(served(QStringLiteral("PDUpdate.exe")), "#!/bin/sh\necho evil\n"); }},
        {"unsigned", [] { QFile::remove(served(QStringLiteral("PDUpdate.exe.sig"))); }},
        {"not found", [] { QFile::remove(served(QStringLiteral("PDUpdate.exe"))); }},
        // The server answers a folder's name without its final "/" with a redirect.
        {"redirect",
         [] {
             // Replacing the file with a folder of the same name makes the server answer the
             // updater's path with a redirect, pointing at a page whose body is "moved".
             QFile::remove(served(QStringLiteral("PDUpdate.exe")));
             QDir().mkpath(served(QStringLiteral("PDUpdate.exe")));
             writeFile(served(QStringLiteral("PDUpdate.exe/index.html")), "moved");
         }},
        {"cut short", [] {}, kCuttingHost},
    };
    // Ten runs: each of the five spoils, once with no updater in the program folder and once over
    // an existing one. SetUp is called by hand because each spoil damages what the server offers.
    for (const bool updaterBefore : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (updaterBefore ? ", over an updater" : ""));
            SetUp();
            // An updater left from the previous run is removed so that only this run's choice
            // decides whether one is present.
            QFile::remove(path("PDUpdate.exe"));
            if (updaterBefore) {
                writeFile(path("PDUpdate.exe"), "the updater before");
            }
            c.spoil();
            // This snapshot holds names and bytes, so the later comparison catches an overwritten
            // updater, a stray partial download or a newly written file alike.
            const auto before = programFolder();
            EXPECT_FALSE(offer(c.host));
            EXPECT_EQ(quits_, 0);
            EXPECT_FALSE(QFile::exists(path("started")));
            EXPECT_EQ(programFolder(), before);
        }
    }
}

}  // namespace
}  // namespace pallidor
