// Resident memory and list times of the running console with a large class listed: the real
// main window, offscreen, filled by full lists from the simulated proxy. Prints VmRSS before
// the first list and once it is shown, the peak while it is handled, and how long the first
// list after signing in takes against later ones of the same size.
// PALLIDOR_MEMORY_COMPUTERS sets the class size (10,000 by default).

#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <iostream>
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

}  // namespace

int main(int argc, char** argv) {
    testsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    pallidor::setUpApplication();

    const int computers = soak::positiveSetting("PALLIDOR_MEMORY_COMPUTERS", 10000);
    simproxy::SimProxy proxy(simproxy::makeClassroom(computers));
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
    // The proxy's lines are made before the baseline, so that only the console's share counts.
    const QByteArray unlocked = listLine(proxy.classroom().computers, simproxy::kUnlocked);
    const QByteArray locked = listLine(proxy.classroom().computers, simproxy::kLocked);
    // What making them freed goes back to the system, as it would in a proxy of its own.
    malloc_trim(0);
    proxy.waitUntil([] { return false; }, 500);
    const long emptyKb = soak::residentKilobytes();

    // The time from the line's write to the list standing, and the view's next pass.
    const auto listMs = [&](const QByteArray& line, std::string_view lockedValue) -> double {
        QElapsedTimer clock;
        clock.start();
        proxy.sendBytes(line);
        if (!proxy.waitUntil(
                [&] {
                    return roster.rowCount() == computers && roster.row(0).locked == lockedValue;
                },
                60000)) {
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

    std::cout << "console_memory: signed in, empty list: " << megabytes(emptyKb) << " MB\n"
              << "console_memory: " << computers << " computers listed: " << megabytes(listedKb)
              << " MB resident (limit " << kLimitMb << " MB), "
              << (listedKb - emptyKb) * 1024.0 / computers << " bytes per computer\n";
    if (peakKnown) {
        std::cout << "console_memory: peak while the first list was handled: " << megabytes(peakKb)
                  << " MB, " << static_cast<double>(peakKb) / listedKb
                  << " times the resident size after it\n";
    }
    std::cout << "console_memory: first list after signing in " << firstMs
              << " ms, later lists of the same size " << laterMedianMs << " ms (median of "
              << kLaterLists << "), ratio " << firstMs / laterMedianMs << "\n";
    return megabytes(listedKb) < kLimitMb ? 0 : 1;
}
