// Resident memory of the running console with a large class listed: the real main window,
// offscreen, filled by one full list from the simulated proxy. Prints VmRSS before the list
// and once it is shown; PALLIDOR_MEMORY_COMPUTERS sets the class size (10,000 by default).

#include <QApplication>
#include <QElapsedTimer>
#include <iostream>

#include "console_start.h"
#include "console_support.h"
#include "resident_memory.h"

namespace {

constexpr long kLimitMb = 150;
const char* const kAddress = "127.0.0.41";

double megabytes(long kilobytes) {
    return kilobytes / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    testsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    soak::prepareApplication();

    const int computers = soak::positiveSetting("PALLIDOR_MEMORY_COMPUTERS", 10000);
    simproxy::SimProxy proxy(simproxy::makeClassroom(computers));
    // Signed in, but the list comes only when pushed below.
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
    proxy.waitUntil([] { return false; }, 500);
    const long emptyKb = soak::residentKilobytes();

    QElapsedTimer clock;
    clock.start();
    proxy.sendRefresh();
    if (!proxy.waitUntil([&] { return roster.rowCount() == computers; }, 60000)) {
        std::cerr << "the list did not fill: " << roster.rowCount() << " rows\n";
        return 1;
    }
    const qint64 listedMs = clock.elapsed();
    // Let the view lay out and paint the list before measuring.
    proxy.waitUntil([] { return false; }, 1000);
    const long listedKb = soak::residentKilobytes();

    std::cout << "console_memory: signed in, empty list: " << megabytes(emptyKb) << " MB\n"
              << "console_memory: " << computers << " computers listed (full list applied in "
              << listedMs << " ms): " << megabytes(listedKb) << " MB resident (limit " << kLimitMb
              << " MB)\n";
    return megabytes(listedKb) < kLimitMb ? 0 : 1;
}
