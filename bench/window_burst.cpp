// Bursts of "clientupdate" and "clientdelete" lines through the real main window on an X
// display (the cost is painting): $DISPLAY, or an Xvfb server of its own. For each class size,
// one burst changes every listed row's "Gesperrt" column, one repeats every row's values, and
// one as long changes the rows on screen in turn; then, in the proxy's order, which is not the
// list's: computers coming online into an empty list and into a list of 100,000, going off out
// of a list twice as long, changes spread over the sorted list, and a mixture of the three.
// Each is timed from the write of its bytes until the view has been told of its last line and
// has painted what that asked for; the kinds in the proxy's order also arrive a few lines per
// read, timed as the window thread's processor time per line. Arguments: the class sizes (2000
// 20000 50000 100000 by default). Prints a table; ends with 1 when a burst is not shown in full.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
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
// that asked for has been drawn and sent to the display: for changed rows, an update the view
// posts at a higher priority than ours; for inserted, removed or moved rows, the paint after
// the layout that the view makes on its next pass.
class ShownWatch : public QObject {
public:
    ShownWatch(const QAbstractItemModel& model, QWidget& viewport, std::function<bool()> handled,
               QEventLoop& loop)
        : viewport_(viewport), handled_(std::move(handled)), loop_(loop) {
        const auto check = [this](bool laidOut) {
            if (!told_ && handled_()) {
                told_ = true;
                if (laidOut) {
                    viewport_.installEventFilter(this);
                } else {
                    postShown();
                }
            }
        };
        connect(&model, &QAbstractItemModel::dataChanged, this, [check] { check(false); });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [check] { check(true); });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [check] { check(true); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [check] { check(true); });
    }
    ~ShownWatch() override { viewport_.removeEventFilter(this); }

    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &viewport_ && event->type() == QEvent::Paint) {
            viewport_.removeEventFilter(this);
            postShown();
        }
        return false;
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        shown = true;
        loop_.quit();
        return true;
    }

private:
    void postShown() {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User),
                                    std::numeric_limits<int>::min());
    }

    QWidget& viewport_;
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
    const ShownWatch watch(*view->model(), *view->viewport(), handled, loop);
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

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Lines of the proxy and the list they leave.
struct Burst {
    std::vector<std::string> lines;
    std::unordered_map<std::string, simproxy::SimComputer> after;  // by IP
    std::string lastIp;                                            // the computer of the last line
};

// Stands up `list` with a full list, then sends `burst`: in one write, or `perRead` lines per
// write a millisecond apart (then `ms` is the window thread's processor time). Waits until the
// list has been painted with the last line, then checks that every row shows the state the
// lines leave, in the list's order.
BurstResult timeLines(simproxy::SimProxy& proxy, pallidor::TfrmMain& window,
                      const std::vector<simproxy::SimComputer>& list, const Burst& burst,
                      int perRead) {
    BurstResult result;
    const pallidor::ClientRoster& roster = window.roster();
    proxy.classroom().computers = list;
    proxy.sendRefresh();
    if (!proxy.waitUntil([&] { return roster.rowCount() == int(list.size()); }, 60000)) {
        std::cerr << "window_burst: timed out waiting for a list of " << list.size() << "\n";
        return result;
    }
    proxy.waitUntil([] { return false; }, 300);
    const auto lastShown = burst.after.find(burst.lastIp);
    const auto handled = [&] {
        if (roster.rowCount() != int(burst.after.size())) {
            return false;
        }
        const int row = roster.indexOf(burst.lastIp);
        return lastShown == burst.after.end()
                   ? row < 0
                   : row >= 0 && roster.row(row).locked == lastShown->second.locked;
    };
    auto* view = testsupport::namedChild<QTreeView>(window, "lvwClients");
    QEventLoop loop;
    const PaintCount count(*view->viewport());
    const ShownWatch watch(*view->model(), *view->viewport(), handled, loop);
    QTimer::singleShot(kShownTimeoutMs, &loop, &QEventLoop::quit);
    std::vector<QByteArray> writes;
    const std::size_t step = perRead > 0 ? std::size_t(perRead) : burst.lines.size();
    for (std::size_t first = 0; first < burst.lines.size(); first += step) {
        std::string bytes;
        for (std::size_t i = first; i < std::min(first + step, burst.lines.size()); ++i) {
            bytes += burst.lines[i];
        }
        writes.push_back(QByteArray::fromStdString(bytes));
    }
    std::size_t written = 0;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (written < writes.size()) {
            proxy.sendBytes(writes[written++]);
        }
    });

    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    proxy.sendBytes(writes[written++]);
    pace.start(1);
    loop.exec();
    result.ms =
        perRead > 0 ? threadCpuMs() - cpuStart : static_cast<double>(clock.nsecsElapsed()) / 1e6;
    result.paints = count.paints;
    if (!watch.shown) {
        std::cerr << "window_burst: timed out waiting for the last of " << burst.lines.size()
                  << " lines\n";
        return result;
    }
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < roster.rowCount(); ++row) {
        const std::string ip = model.data(model.index(row, 0)).toString().toStdString();
        const auto expected = burst.after.find(ip);
        if (expected == burst.after.end() ||
            model.data(model.index(row, 3)).toString().toStdString() != expected->second.locked ||
            (row > 0 && pallidor::lvwClientsCompare(roster.row(row - 1), roster.row(row)) > 0)) {
            std::cerr << "window_burst: row " << row << " (" << ip << ") is not as sent\n";
            return result;
        }
    }
    result.ok = true;
    return result;
}

// Computers named to fall between the rows of a list named as makeClassroom names them.
std::vector<simproxy::SimComputer> newcomers(const std::vector<simproxy::SimComputer>& list,
                                             int count, std::mt19937& random) {
    std::vector<simproxy::SimComputer> made;
    for (int k = 0; k < count; ++k) {
        const std::string after = list.empty() ? "PC" : list[random() % list.size()].computerName;
        made.push_back({"10.1." + std::to_string(k / 254) + "." + std::to_string(k % 254 + 1),
                        after + "-" + std::to_string(random() % 100000), "neu",
                        std::string(simproxy::kUnlocked)});
    }
    return made;
}

Burst startingFrom(const std::vector<simproxy::SimComputer>& list) {
    Burst burst;
    for (const simproxy::SimComputer& computer : list) {
        burst.after[computer.ip] = computer;
    }
    return burst;
}

void update(Burst& burst, const simproxy::SimComputer& computer) {
    burst.lines.push_back(simproxy::clientUpdateLine(computer));
    burst.after[computer.ip] = computer;
    burst.lastIp = computer.ip;
}

void remove(Burst& burst, const std::string& ip) {
    burst.lines.push_back(simproxy::clientDeleteLine(ip));
    burst.after.erase(ip);
    burst.lastIp = ip;
}

// The kinds in the proxy's order over `computers` lines, each in one write and a few lines per
// read; false when one is not shown in full.
bool runProxyOrder(simproxy::SimProxy& proxy, pallidor::TfrmMain& window, int computers) {
    std::mt19937 random(20261216);
    struct Kind {
        const char* name;
        std::vector<simproxy::SimComputer> list;
        Burst burst;
    };
    std::vector<Kind> kinds;
    {
        Kind online{"online, into an empty list", {}, {}};
        for (const auto& computer : newcomers({}, computers, random)) {
            update(online.burst, computer);
        }
        kinds.push_back(std::move(online));
    }
    if (computers <= 2000) {
        Kind online{
            "online, into a list of 100,000", simproxy::makeClassroom(100000).computers, {}};
        online.burst = startingFrom(online.list);
        for (const auto& computer : newcomers(online.list, computers, random)) {
            update(online.burst, computer);
        }
        kinds.push_back(std::move(online));
    }
    {
        Kind off{"off, out of a list twice as long",
                 simproxy::makeClassroom(2 * computers).computers,
                 {}};
        off.burst = startingFrom(off.list);
        std::vector<simproxy::SimComputer> leaving = off.list;
        std::shuffle(leaving.begin(), leaving.end(), random);
        leaving.resize(std::size_t(computers));
        for (const auto& computer : leaving) {
            remove(off.burst, computer.ip);
        }
        kinds.push_back(std::move(off));
    }
    {
        Kind spread{
            "changes spread over the list", simproxy::makeClassroom(computers).computers, {}};
        spread.burst = startingFrom(spread.list);
        std::vector<simproxy::SimComputer> changed = spread.list;
        std::shuffle(changed.begin(), changed.end(), random);
        for (simproxy::SimComputer& computer : changed) {
            computer.locked = simproxy::kLocked;
            update(spread.burst, computer);
        }
        kinds.push_back(std::move(spread));
    }
    {
        // A third each: newcomers, departures and changes, interleaved.
        Kind mixed{"a mixture of the three", simproxy::makeClassroom(computers).computers, {}};
        mixed.burst = startingFrom(mixed.list);
        std::vector<simproxy::SimComputer> listed = mixed.list;
        std::shuffle(listed.begin(), listed.end(), random);
        const auto coming = newcomers(mixed.list, computers / 3, random);
        for (int k = 0; k < computers / 3; ++k) {
            update(mixed.burst, coming[std::size_t(k)]);
            remove(mixed.burst, listed[std::size_t(2 * k)].ip);
            simproxy::SimComputer changed = listed[std::size_t(2 * k + 1)];
            changed.locked = simproxy::kLocked;
            update(mixed.burst, changed);
        }
        kinds.push_back(std::move(mixed));
    }
    bool ok = true;
    for (const Kind& kind : kinds) {
        const int lines = int(kind.burst.lines.size());
        const BurstResult once = timeLines(proxy, window, kind.list, kind.burst, 0);
        printRow(lines, kind.name, once);
        const BurstResult few = timeLines(proxy, window, kind.list, kind.burst, 4);
        std::printf("%9d  %-34s %10.1f %12.2f %8d  (4 lines a read, processor time)\n", lines,
                    kind.name, few.ms, few.ms * 1000.0 / lines, few.paints);
        ok = ok && once.ok && few.ok;
    }
    return ok;
}

// Runs every burst over a class of `computers`; false when one is not shown in full.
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
    const bool inOrder = runProxyOrder(proxy, console.window(), computers);
    return change.ok && repeat.ok && screen.ok && inOrder;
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
