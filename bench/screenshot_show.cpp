// A student's 1920 x 1080 screen through the real console on an X display ($DISPLAY, or an
// Xvfb server of its own): curl's TFTP sender writes it through a relay that notes when the
// last DATA packet passed, and the time runs until the screenshot window has painted the new
// picture and sent it to the display. Each setting of "screenshotresize" is measured over a
// series of shots after one to warm up; prints the medians. Argument: the shots per series (15).

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

#include "console_start.h"
#include "named_child.h"
#include "platform/tftp/tftp_server.h"
#include "setup/application_setup.h"
#include "synthetic_screen.h"
#include "tftp_relay.h"
#include "virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kAddress = "127.0.0.43";
constexpr int kShotTimeoutMs = 20000;

// Pages this process has touched for the first time so far.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Ends `loop` once the screenshot window has painted after the completion of a transfer was
// handled; the lowest priority puts the end after the paint's own flush to the display.
class ShownWatch : public QObject {
public:
    ShownWatch(QWidget& picture, QEventLoop& loop) : picture_(picture), loop_(loop) {
        picture_.installEventFilter(this);
    }
    ~ShownWatch() override { picture_.removeEventFilter(this); }

    bool completed = false;
    long faultsAtCompletion = 0;
    long faultsWhenShown = 0;
    Clock::time_point completionArrived;
    Clock::time_point completionHandled;
    Clock::time_point shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &picture_ && event->type() == QEvent::Paint && completed && !painted_) {
            painted_ = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User),
                                        std::numeric_limits<int>::min());
        }
        return false;
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        shown = Clock::now();
        faultsWhenShown = minorFaults();
        loop_.quit();
        return true;
    }

private:
    QWidget& picture_;
    QEventLoop& loop_;
    bool painted_ = false;
};

struct Shot {
    double toCompletion = 0;  // last DATA packet to the completion on the user-interface thread
    double toHandled = 0;     // to the completion handled: window shown, picture decoded
    double toShown = 0;       // to the picture painted
    double freshPages = 0;    // touched from the completion to the painting
};

class ScreenshotRun {
public:
    ScreenshotRun(simproxy::SimProxy& proxy, soak::StartedConsole& console)
        : proxy_(proxy), console_(console) {}

    // One shot of `file`: the request from the window, the transfer, the painting.
    std::optional<Shot> shoot(const QString& file) {
        pallidor::TfrmMain& window = console_.window();
        proxy_.skipReceivedLines();
        testsupport::namedChild<QToolButton>(window, "tlbScreenshot")->click();
        if (!proxy_.waitForLine("action,toclient")) {
            std::cerr << "timed out waiting for the screenshot request\n";
            return std::nullopt;
        }
        auto* server =
            testsupport::namedChild<pallidor::TftpServer>(console_.console(), "tftpscreenshot");
        const bench::TftpRelay relay(server->port());
        QEventLoop loop;
        ShownWatch watch(*testsupport::namedChild<QWidget>(window, "imgScreen"), loop);
        const pallidor::TftpServer::TransferCompleteHandler handler = server->onTransferComplete;
        server->onTransferComplete = [&](std::string bytes, bool success) {
            watch.completionArrived = Clock::now();
            watch.faultsAtCompletion = minorFaults();
            handler(std::move(bytes), success);
            watch.completionHandled = Clock::now();
            watch.completed = true;
        };
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-T"), file,
                    QStringLiteral("tftp://127.0.0.1:%1/screenshot.jpg").arg(relay.port())});
        QTimer::singleShot(kShotTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        server->onTransferComplete = handler;
        curl.waitForFinished(kShotTimeoutMs);
        if (!watch.completed || watch.shown == Clock::time_point()) {
            std::cerr << "timed out waiting for the screenshot to be shown\n";
            return std::nullopt;
        }
        const Clock::time_point lastData = relay.lastDataSent();
        return Shot{msBetween(lastData, watch.completionArrived),
                    msBetween(lastData, watch.completionHandled), msBetween(lastData, watch.shown),
                    static_cast<double>(watch.faultsWhenShown - watch.faultsAtCompletion)};
    }

private:
    simproxy::SimProxy& proxy_;
    soak::StartedConsole& console_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int shots = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const bench::VirtualDisplay display;
    if (!display.ready()) {
        return 1;
    }
    QApplication app(argc, argv);
    pallidor::setUpApplication();

    QTemporaryDir dir;
    std::vector<QString> files;
    for (int variant = 0; variant < 2; ++variant) {
        files.push_back(dir.filePath(QStringLiteral("shot%1.jpg").arg(variant)));
        QFile file(files.back());
        const std::string bytes = bench::syntheticScreenJpeg(variant);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size())) {
            std::cerr << "cannot write " << files.back().toStdString() << "\n";
            return 1;
        }
    }

    // The student computer sends from 127.0.0.1, the relay's address.
    simproxy::SimClassroom classroom;
    classroom.computers = {{"127.0.0.1", "PC00", "schueler00", "false"}};
    classroom.accounts = simproxy::makeClassroom(0).accounts;
    simproxy::SimProxy proxy(classroom);
    soak::StartedConsole console(proxy, kAddress);
    if (!console.started()) {
        return 1;
    }
    if (!proxy.waitUntil([&] { return console.window().roster().rowCount() == 1; })) {
        std::cerr << "timed out waiting for the class list\n";
        return 1;
    }
    auto* list = testsupport::namedChild<QTreeView>(console.window(), "lvwClients");
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect);

    std::printf("%-34s %14s %14s %14s %12s\n", "1920 x 1080, median of shots", "to completion",
                "to handled", "to shown (ms)", "fresh pages");
    ScreenshotRun run(proxy, console);
    bool ok = true;
    for (const char* resize : {"no", "yes"}) {
        console.settings().values["screenshotresize"] = resize;
        std::vector<double> completion;
        std::vector<double> handled;
        std::vector<double> shown;
        std::vector<double> pages;
        for (int shot = 0; shot <= shots && ok; ++shot) {
            const std::optional<Shot> result = run.shoot(files[shot % files.size()]);
            ok = result.has_value();
            if (ok && shot > 0) {
                completion.push_back(result->toCompletion);
                handled.push_back(result->toHandled);
                shown.push_back(result->toShown);
                pages.push_back(result->freshPages);
            }
        }
        if (!ok) {
            break;
        }
        std::printf("screenshotresize=%-17s %14.2f %14.2f %14.2f %12.0f\n", resize,
                    median(completion), median(handled), median(shown), median(pages));
    }
    return ok ? 0 : 1;
}
