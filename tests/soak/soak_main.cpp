// The console's soak run: the real main window and a simulated proxy in one process, on the
// user-interface thread both, so every stall measured is the console's or, at worst, the
// proxy's on top of it. PALLIDOR_SOAK_SECONDS sets the duration (150 s by default).

#include <QApplication>
#include <iostream>

#include "console_start.h"
#include "console_support.h"
#include "setup/application_setup.h"
#include "soak_run.h"

namespace {

constexpr int kComputers = 2000;
const char* const kAddress = "127.0.0.40";

simproxy::SimClassroom soakClassroom() {
    simproxy::SimClassroom classroom = simproxy::makeClassroom(kComputers);
    classroom.computers.push_back({soak::kScreenshotIp, "PC0000", "schueler0000", "false"});
    return classroom;
}

}  // namespace

int main(int argc, char** argv) {
    testsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    pallidor::setUpApplication();

    simproxy::SimProxy proxy(soakClassroom());
    soak::StartedConsole console(proxy, kAddress);
    if (!console.started()) {
        return 1;
    }
    soak::StallMeter meter;
    soak::SoakPlan plan;
    plan.seconds = soak::positiveSetting("PALLIDOR_SOAK_SECONDS", 150);
    soak::SoakRun run(console, proxy, meter);
    if (run.signIn()) {
        meter.start();
        run.run(plan);
    }
    run.report(std::cout);
    return run.passed() ? 0 : 1;
}
