// Resident memory and list times of the running console with a large class listed: the real
// main window, offscreen, filled by full lists from the simulated proxy. Prints VmRSS before
// the first list and once it is shown, the peak while it is handled, and how long the first
// list after signing in takes against later ones of the same size. A console lists its first
// list once, so each figure is the median over consoles started afresh, each in a process of
// its own. The simulated proxy runs in the same process: what its classroom and lines take is
// measured apart, so that the console's own peak can be set against its own resident size.
// PALLIDOR_MEMORY_COMPUTERS sets the class size (10,000 by default), PALLIDOR_MEMORY_RUNS the
// number of consoles (7).

#include <malloc.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console_start.h"
#include "console_support.h"
#include "proxy_lines.h"
#include "resident_memory.h"
#include "setup/application_setup.h"

namespace {

constexpr long kLimitMb = 150;
constexpr int kLaterLists = 5;
const char* const kAddress = "127.0.0.41";
// Set in the environment of the process that runs one console.
const char* const kOneConsole = "PALLIDOR_MEMORY_ONE_CONSOLE";
// How one console's figures travel to the process that gathers them.
const char* const kFiguresTag = "console_memory-figures:";
constexpr int kConsoleTimeoutMs = 300000;
constexpr int kListTimeoutMs = 60000;

double megabytes(long kilobytes) {
    return kilobytes / 1024.0;
}

// A full list whose every computer shows `locked`, with its CR LF.
QByteArray listLine(std::vector<simproxy::SimComputer> computers, std::string_view locked) {
    for (simproxy::SimComputer& pc : computers) {
        pc.locked = locked;
    }
    return QByteArray::fromStdString(simproxy::refreshLine(computers) + "\r\n");
}

// Handles events until `done`, checked after every pass of the event loop, so that a list's
// time ends when the console's work on it ends rather than at a poll; false after a minute.
bool handleEventsUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kListTimeoutMs);
    // Wakes the loop to look at the deadline when nothing else does.
    QTimer wake;
    wake.start(kListTimeoutMs / 10);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One console from its start to its later lists; prints its figures on one line.
int oneConsole(int argc, char** argv) {
    testsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    pallidor::setUpApplication();

    const int computers = soak::positiveSetting("PALLIDOR_MEMORY_COMPUTERS", 10000);
    const long beforeClassroomKb = soak::residentKilobytes();
    simproxy::SimProxy proxy(simproxy::makeClassroom(computers));
    long proxyKb = soak::residentKilobytes() - beforeClassroomKb;
    // Signed in, but the lists come only when pushed below.
    proxy.state().answerRequests = false;
    soak::StartedConsole console(proxy, kAddress);
    if (!console.started()) {
        return 1;
    }
    const pallidor::ClientRoster& roster = console.window().roster();
    if (!proxy.waitForLine("action,request_auth") || !proxy.sendAuthStatus({})) {
        std::cerr << "the console did not connect\n";
        return 1;
    }
    proxy.waitForLine("action,refresh");
    malloc_trim(0);
    const long beforeLinesKb = soak::residentKilobytes();
    // The proxy's lines are made before the baseline, so that only the console's share counts.
    const QByteArray unlocked = listLine(proxy.classroom().computers, simproxy::kUnlocked);
    const QByteArray locked = listLine(proxy.classroom().computers, simproxy::kLocked);
    // What making them freed goes back to the system, as it would in a proxy of its own.
    malloc_trim(0);
    proxyKb += soak::residentKilobytes() - beforeLinesKb;
    proxy.waitUntil([] { return false; }, 500);
    const long emptyKb = soak::residentKilobytes();

    // The time from the line's write to the list standing, and the view's next pass.
    const auto listMs = [&](const QByteArray& line, std::string_view lockedValue) -> double {
        QElapsedTimer clock;
        clock.start();
        proxy.sendBytes(line);
        if (!handleEventsUntil([&] {
                return roster.rowCount() == computers && roster.row(0).locked == lockedValue;
            })) {
            std::cerr << "the list did not fill: " << roster.rowCount() << " rows\n";
            return -1;
        }
        QApplication::processEvents();
        return clock.nsecsElapsed() / 1e6;
    };

    const bool peakKnown = soak::resetPeakResident();
    const double firstMs = listMs(unlocked, simproxy::kUnlocked);
    if (firstMs < 0) {
        return 1;
    }
    const long peakKb = soak::peakResidentKilobytes();
    // Let the view lay out and paint the list before measuring.
    proxy.waitUntil([] { return false; }, 1000);
    const long listedKb = soak::residentKilobytes();

    std::vector<double> laterMs;
    for (int i = 0; i < kLaterLists; ++i) {
        const bool odd = i % 2 == 0;
        laterMs.push_back(
            listMs(odd ? locked : unlocked, odd ? simproxy::kLocked : simproxy::kUnlocked));
        if (laterMs.back() < 0) {
            return 1;
        }
        proxy.waitUntil([] { return false; }, 200);
    }
    std::sort(laterMs.begin(), laterMs.end());
    const double laterMedianMs = laterMs[laterMs.size() / 2];

    std::cout << kFiguresTag << " " << emptyKb << " " << listedKb << " "
              << (peakKnown ? peakKb : -1) << " " << firstMs << " " << laterMedianMs << " "
              << proxyKb << "\n";
    return 0;
}

struct ConsoleFigures {
    double emptyKb = 0;
    double listedKb = 0;
    double peakKb = -1;
    double firstMs = 0;
    double laterMs = 0;
    double proxyKb = 0;  // the simulated proxy's classroom and lines
};

// The figures of one console run in a process of its own, or false when it failed.
bool runConsole(ConsoleFigures& figures) {
    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kOneConsole), QStringLiteral("1"));
    console.setProcessEnvironment(environment);
    console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    console.start(QCoreApplication::applicationFilePath(), {});
    if (!console.waitForFinished(kConsoleTimeoutMs) || console.exitCode() != 0) {
        std::cerr << "a console run failed\n";
        return false;
    }
    std::istringstream output(console.readAllStandardOutput().toStdString());
    for (std::string word; output >> word;) {
        if (word == kFiguresTag) {
            return static_cast<bool>(output >> figures.emptyKb >> figures.listedKb >>
                                     figures.peakKb >> figures.firstMs >> figures.laterMs >>
                                     figures.proxyKb);
        }
    }
    std::cerr << "a console run printed no figures\n";
    return false;
}

struct Spread {
    double median;
    double least;
    double most;
};

Spread spreadOf(const std::vector<ConsoleFigures>& runs, double ConsoleFigures::*figure) {
    std::vector<double> values;
    for (const ConsoleFigures& run : runs) {
        values.push_back(run.*figure);
    }
    std::sort(values.begin(), values.end());
    return Spread{values[values.size() / 2], values.front(), values.back()};
}

std::ostream& operator<<(std::ostream& out, const Spread& spread) {
    return out << spread.median << " (" << spread.least << " to " << spread.most << ")";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kOneConsole)) {
        return oneConsole(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const int computers = soak::positiveSetting("PALLIDOR_MEMORY_COMPUTERS", 10000);
    const int consoles = soak::positiveSetting("PALLIDOR_MEMORY_RUNS", 7);
    std::vector<ConsoleFigures> runs(static_cast<std::size_t>(consoles));
    for (ConsoleFigures& run : runs) {
        if (!runConsole(run)) {
            return 1;
        }
    }
    const Spread empty = spreadOf(runs, &ConsoleFigures::emptyKb);
    const Spread listed = spreadOf(runs, &ConsoleFigures::listedKb);
    const Spread first = spreadOf(runs, &ConsoleFigures::firstMs);
    const Spread later = spreadOf(runs, &ConsoleFigures::laterMs);
    std::cout << "console_memory: medians (least to most) of " << consoles
              << " consoles, each started afresh\n"
              << "console_memory: signed in, empty list: " << megabytes(empty.median) << " MB\n"
              << "console_memory: " << computers
              << " computers listed: " << megabytes(listed.median) << " MB resident (limit "
              << kLimitMb << " MB), " << (listed.median - empty.median) * 1024.0 / computers
              << " bytes per computer\n";
    if (runs.front().peakKb >= 0) {
        const Spread peak = spreadOf(runs, &ConsoleFigures::peakKb);
        std::cout << "console_memory: peak while the first list was handled: "
                  << megabytes(peak.median) << " MB, " << peak.median / listed.median
                  << " times the resident size after it\n";
        const Spread proxy = spreadOf(runs, &ConsoleFigures::proxyKb);
        const double ownPeakKb = peak.median - proxy.median;
        const double ownListedKb = listed.median - proxy.median;
        std::cout << "console_memory: the same without the simulated proxy's "
                  << megabytes(proxy.median) << " MB: peak " << megabytes(ownPeakKb)
                  << " MB against " << megabytes(ownListedKb) << " MB, " << ownPeakKb / ownListedKb
                  << " times\n";
    }
    std::cout << "console_memory: first list after signing in " << first
              << " ms, later lists of the same size " << later << " ms (each console's median of "
              << kLaterLists << "), ratio " << first.median / later.median << "\n";
    return megabytes(listed.median) < kLimitMb ? 0 : 1;
}
