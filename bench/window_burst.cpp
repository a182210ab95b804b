// Bursts of "clientupdate" lines through the real main window on an X display (the cost is
// painting): $DISPLAY, or an Xvfb server of its own. For each class size, one burst changes
// every listed row's "Gesperrt" column, one repeats every row's values, and one as long
// changes the rows on screen in turn; each is timed from the write of its bytes until the view
// has been told of its last line and has painted what that asked for. Arguments: the class
// sizes (2000 20000 50000 100000 by default). Prints a table; ends with 1 when a burst is not
// shown in full.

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
#include <string>
#include <unordered_map>
#include <vector>

#include "console_start.h"
#include "named_child.h"
#include "proxy_lines.h"
#include "setup/application_setup.h"
#include "virtual_display.h"

namespace {

constexpr int kShownTimeoutMs = 120000;
const char* const kAddress = "127.0.0.42";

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
    const bench::VirtualDisplay display;
    if (!display.ready()) {
        return 1;
    }
    QApplication app(argc, argv);
    pallidor::setUpApplication();

    std::printf("%9s  %-34s %10s %12s %8s\n", "computers", "burst", "ms", "us per line", "paints");
    bool ok = true;
    for (const int computers : sizes) {
        ok = runClass(computers) && ok;
    }
    return ok ? 0 : 1;
}
