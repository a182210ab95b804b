// Receiving a 10 MB upload from curl over loopback: our endpoint next to tftp-hpa's in.tftpd,
// with the default and the largest block size, and ours again while the user-interface
// thread is blocked for 200 ms at a time.
//
//   tftp_bench [runs]     (default 5; the table shows the median and the fastest run)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/tftp/tftp_server.h"

namespace {

constexpr std::size_t kFileSize = 10'000'000;
const QString kTftpd = QStringLiteral("/usr/sbin/in.tftpd");

struct Series {
    std::vector<double> ms;
    double median() const {
        auto sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double fastest() const { return *std::min_element(ms.begin(), ms.end()); }
};

quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Far above what a start takes on a crowded machine.
constexpr int kHelperStartMs = 240000;

// Until in.tftpd answers on its port: it says it serves with the error packet for a read
// request of a file it does not have. False when it ends first or the bound passes.
bool awaitTftpdAnswer(QProcess& tftpd, quint16 port) {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    const QByteArray request(
        "\0\x01"
        "absent\0octet\0",
        15);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kHelperStartMs) {
        socket.writeDatagram(request, QHostAddress::LocalHost, port);
        // A refusal from a port not yet bound ends the first wait at once.
        if (socket.waitForReadyRead(500) || tftpd.waitForFinished(50)) {
            return socket.hasPendingDatagrams();
        }
    }
    return false;
}

// One curl upload, timed until curl has ended and done() holds. With a busy user interface,
// this thread sleeps 200 ms between its passes over the pending events.
double timeUpload(const QString& file, quint16 port, int blockSize,
                  const std::function<bool()>& done, bool busyUserInterface) {
    QStringList arguments{QStringLiteral("-sS"), QStringLiteral("-T"), file};
    if (blockSize != 512) {
        arguments << QStringLiteral("--tftp-blksize") << QString::number(blockSize);
    }
    arguments << QStringLiteral("tftp://127.0.0.1:%1/screenshot.jpg").arg(port);
    QProcess curl;
    QEventLoop loop;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), arguments);
    if (busyUserInterface) {
        while (curl.state() != QProcess::NotRunning || !done()) {
            QThread::msleep(200);
            QCoreApplication::processEvents();
        }
    } else {
        loop.exec();
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir work;
    const QString upload = work.filePath(QStringLiteral("upload.bin"));
    {
        std::string bytes(kFileSize, '\0');
        std::mt19937 random(7);
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        QFile file(upload);
        file.open(QIODevice::WriteOnly);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    pallidor::TftpServer ours;
    ours.setBindAddress(QHostAddress::LocalHost);
    ours.setPort(0);
    std::size_t received = 0;
    bool completed = false;
    ours.onWriteFile = [](const std::string&, const std::string&) { return true; };
    ours.onTransferComplete = [&](std::string bytes, bool success) {
        received = success ? bytes.size() : 0;
        completed = true;
    };
    if (!ours.start()) {
        std::fprintf(stderr, "cannot bind our endpoint\n");
        return 1;
    }

    // in.tftpd as root changes to the user nobody, which must be able to write the folder.
    const QString served = work.filePath(QStringLiteral("tftpd"));
    QDir().mkpath(served);
    QFile::setPermissions(served, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile::setPermissions(work.path(), QFile::permissions(work.path()) | QFileDevice::ExeOther);
    const quint16 tftpdPort = freeUdpPort();
    QProcess tftpd;
    tftpd.start(kTftpd, {QStringLiteral("-L"), QStringLiteral("-c"), QStringLiteral("-p"),
                         QStringLiteral("-a"), QStringLiteral("127.0.0.1:%1").arg(tftpdPort),
                         QStringLiteral("-s"), served});
    if (!tftpd.waitForStarted(kHelperStartMs) || !awaitTftpdAnswer(tftpd, tftpdPort)) {
        std::fprintf(stderr, "%s did not start to serve\n", qPrintable(kTftpd));
        return 1;
    }
    const QString tftpdFile = QDir(served).filePath(QStringLiteral("screenshot.jpg"));

    const auto oursRun = [&](int blockSize, bool busyUserInterface) {
        completed = false;
        const double ms = timeUpload(
            upload, ours.port(), blockSize, [&] { return completed; }, busyUserInterface);
        if (received != kFileSize) {
            std::fprintf(stderr, "ours received %zu bytes\n", received);
        }
        return ms;
    };
    const auto theirsRun = [&](int blockSize) {
        QFile::remove(tftpdFile);
        const double ms = timeUpload(
            upload, tftpdPort, blockSize, [] { return true; }, false);
        if (QFileInfo(tftpdFile).size() != static_cast<qint64>(kFileSize)) {
            std::fprintf(stderr, "in.tftpd stored %lld bytes\n", QFileInfo(tftpdFile).size());
        }
        return ms;
    };

    Series ours512, theirs512, ours64k, theirs64k, busy512;
    for (int i = 0; i < runs; ++i) {
        ours512.ms.push_back(oursRun(512, false));
        theirs512.ms.push_back(theirsRun(512));
        ours64k.ms.push_back(oursRun(65464, false));
        theirs64k.ms.push_back(theirsRun(65464));
        busy512.ms.push_back(oursRun(512, true));
    }
    tftpd.terminate();
    tftpd.waitForFinished();

    const auto row = [](const char* name, const Series& s) {
        std::printf("%-40s %10.1f %10.1f %10.1f\n", name, s.median(), s.fastest(),
                    static_cast<double>(kFileSize) / 1e3 / s.median());
    };
    std::printf("10 MB upload by curl over loopback, %d runs\n", runs);
    std::printf("%-40s %10s %10s %10s\n", "", "median ms", "best ms", "MB/s");
    row("ours, blksize 512", ours512);
    row("in.tftpd, blksize 512", theirs512);
    row("ours, blksize 65464", ours64k);
    row("in.tftpd, blksize 65464", theirs64k);
    row("ours, blksize 512, UI blocked 200 ms", busy512);
    std::printf("ratio ours / in.tftpd, blksize 512:    %.2f\n",
                ours512.median() / theirs512.median());
    std::printf("ratio ours / in.tftpd, blksize 65464:  %.2f\n",
                ours64k.median() / theirs64k.median());
    std::printf("ours, blksize 512 / blksize 65464:     %.1fx\n",
                ours512.median() / ours64k.median());
    std::printf("ours, UI blocked / UI free (512):      %.2f\n",
                busy512.median() / ours512.median());
    return 0;
}
