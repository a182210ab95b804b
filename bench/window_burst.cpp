// Bursts of "clientupdate" lines through the real main window on an X display: the cost is
// painting, so it runs on $DISPLAY with the xcb platform, or on an Xvfb display of its own when
// none is set. For each class size, one burst changes every listed row's "Gesperrt" column and
// one repeats every row's values, and one as long changes the rows on screen in turn; each is timed
// from the write of its bytes until the view has been told of its last line and has painted what
// that asked for. Arguments: the class sizes (2000 20000 50000 100000 by default). Prints a table;
// ends with 1 when a burst is not shown in full.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "console_start.h"
#include "named_child.h"
#include "proxy_lines.h"

extern char** environ;

namespace {

constexpr int kShownTimeoutMs = 120000;
const char* const kAddress = "127.0.0.42";

// An Xvfb server of this program's own; it ends with the object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        const std::string fd = std::to_string(pipeEnds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",   fd,          "-screen",
                                         "0",    "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (!spawned) {
            pid_ = -1;
            close(pipeEnds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(pipeEnds[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when Xvfb did not start within 10 s.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Counts the list's paints.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& viewport) : viewport_(viewport) {
        viewport_.installEventFilter(this);
    }
    ~PaintCount() override { viewport_.removeEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += watched == &viewport_ && event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget& viewport_;
};

// Ends `loop` once the view has been told of the change `handled` waits for, and the paint
// that asked for (an update the view posts, at a higher priority than ours) has been drawn and
// sent to the display.
class ShownWatch : public QObject {
public:
    ShownWatch(const QAbstractItemModel& model, std::function<bool()> handled, QEventLoop& loop)
        : handled_(std::move(handled)), loop_(loop) {
        connect(&model, &QAbstractItemModel::dataChanged, this, [this] {
            if (!told_ && handled_()) {
                told_ = true;
                QCoreApplication::postEvent(this, new QEvent(QEvent::User),
                                            std::numeric_limits<int>::min());
            }
        });
    }

    bool shown = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        shown = true;
        loop_.quit();
        return true;
    }

private:
    std::function<bool()> handled_;
    QEventLoop& loop_;
    bool told_ = false;
};

struct BurstResult {
    double ms = 0;
    int paints = 0;
    bool ok = false;
};

// Sends `computers` as one write of clientupdate lines and waits until the list has been
// painted with the last of them; then checks every row against `computers`.
BurstResult timeBurst(simproxy::SimProxy& proxy, pallidor::TfrmMain& window,
                      const std::vector<simproxy::SimComputer>& computers) {
    std::string bytes;
    for (const simproxy::SimComputer& computer : computers) {
        bytes += simproxy::clientUpdateLine(computer);
    }
    const QByteArray written = QByteArray::fromStdString(bytes);
    const pallidor::ClientRoster& roster = window.roster();
    const simproxy::SimComputer& last = computers.back();
    const auto handled = [&] {
        const int row = roster.indexOf(last.ip);
        return row >= 0 && roster.row(row).locked == last.locked &&
               roster.row(row).computerName == last.computerName;
    };
    auto* view = testsupport::namedChild<QTreeView>(window, "lvwClients");
    QEventLoop loop;
    const PaintCount count(*view->viewport());
    const ShownWatch watch(*view->model(), handled, loop);
    QTimer::singleShot(kShownTimeoutMs, &loop, &QEventLoop::quit);

    BurstResult result;
    QElapsedTimer clock;
    clock.start();
    proxy.sendBytes(written);
    loop.exec();
    result.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    result.paints = count.paints;
    if (!watch.shown) {
        std::cerr << "window_burst: timed out waiting for the list to be told of the last of the "
                  << computers.size() << " lines\n";
        return result;
    }
    // The last line for an IP is the state it shows.
    std::unordered_map<std::string, std::string> expected;
    for (const simproxy::SimComputer& computer : computers) {
        expected[computer.ip] = computer.locked;
    }
    const QAbstractItemModel& model = *view->model();
    for (const auto& [ip, locked] : expected) {
        const int row = roster.indexOf(ip);
        if (row < 0 || model.data(model.index(row, 3)).toString().toStdString() != locked) {
            std::cerr << "window_burst: " << ip << " does not show its new state\n";
            return result;
        }
    }
    result.ok = true;
    return result;
}

void printRow(int computers, const char* burst, const BurstResult& result) {
    std::printf("%9d  %-34s %10.1f %12.2f %8d\n", computers, burst, result.ms,
                result.ms * 1000.0 / computers, result.paints);
}

// Runs both bursts over a class of `computers`; false when one is not shown in full.
bool runClass(int computers) {
    simproxy::SimProxy proxy(simproxy::makeClassroom(computers));
    soak::StartedConsole console(proxy, kAddress);
    if (!console.started()) {
        return false;
    }
    const pallidor::ClientRoster& roster = console.window().roster();
    if (!proxy.waitUntil([&] { return roster.rowCount() == computers; }, 60000)) {
        std::cerr << "window_burst: timed out waiting for the first list of " << computers
                  << " computers\n";
        return false;
    }
    // The window laid out, mapped and painted before the first burst.
    proxy.waitUntil([] { return false; }, 1000);

    std::vector<simproxy::SimComputer> changed = proxy.classroom().computers;
    for (simproxy::SimComputer& computer : changed) {
        computer.locked = simproxy::kLocked;
    }
    const BurstResult change = timeBurst(proxy, console.window(), changed);
    printRow(computers, "each line changes its row", change);

    // The same values again; the last line changes its row back, so that its paint can be seen.
    std::vector<simproxy::SimComputer> repeated = changed;
    repeated.push_back(changed.back());
    repeated.back().locked = simproxy::kUnlocked;
    const BurstResult repeat = timeBurst(proxy, console.window(), repeated);
    printRow(computers, "each line repeats its row's values", repeat);

    // As many lines, each changing one of the rows on screen, in turn.
    auto* view = testsupport::namedChild<QTreeView>(console.window(), "lvwClients");
    const int onScreen =
        std::max(1, view->viewport()->height() / std::max(1, view->sizeHintForRow(0)));
    std::vector<simproxy::SimComputer> visible;
    for (int line = 0; line < computers; ++line) {
        const pallidor::ClientEntry& row = roster.row(line % onScreen);
        visible.push_back({row.ip, row.computerName, row.userName, std::to_string(line)});
    }
    const BurstResult screen = timeBurst(proxy, console.window(), visible);
    printRow(computers, "each line changes a row on screen", screen);
    return change.ok && repeat.ok && screen.ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {2000, 20000, 50000, 100000};
    }
    std::unique_ptr<VirtualDisplay> display;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        display = std::make_unique<VirtualDisplay>();
        if (display->name().empty()) {
            std::cerr << "window_burst: timed out waiting for Xvfb to start\n";
            return 1;
        }
        qputenv("DISPLAY", QByteArray::fromStdString(display->name()));
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    soak::prepareApplication();

    std::printf("%9s  %-34s %10s %12s %8s\n", "computers", "burst", "ms", "us per line", "paints");
    bool ok = true;
    for (const int computers : sizes) {
        ok = runClass(computers) && ok;
    }
    return ok ? 0 : 1;
}
