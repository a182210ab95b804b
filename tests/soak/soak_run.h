#pragma once
// The soak: a simulated proxy plays a large classroom against the real main window in this
// process. Bursts of numbered updates, deletes and re-adds go out as fast as the console
// takes them (the next burst leaves once the last one is applied), with a full list now and
// then, a dropped connection and the teacher's reconnect, and screenshots sent with curl's
// TFTP sender. Every step is checked; the first failure ends the run.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "roster_ledger.h"
#include "sim_proxy.h"
#include "stall_meter.h"

namespace pallidor {
class Console;
class TfrmMain;
}  // namespace pallidor

namespace soak {

class StartedConsole;

struct SoakPlan {
    int seconds = 150;
    int burstLines = 200;
    int refreshEveryMs = 2000;
    int reconnectEveryMs = 20000;
    int screenshotEveryMs = 5000;
    int memoryBaselineMs = 60000;  // the resident memory compared with the end
};

// The computer that screenshots are asked of: curl sends from this address.
inline constexpr const char* kScreenshotIp = "127.0.0.1";

class SoakRun {
public:
    SoakRun(StartedConsole& console, simproxy::SimProxy& proxy, StallMeter& meter);
    ~SoakRun();

    // Waits for the first sign-in and the full list; false when they do not come.
    bool signIn();
    void run(const SoakPlan& plan);
    bool passed() const { return failure_.empty(); }
    void report(std::ostream& out) const;

private:
    struct ExpectedLine {
        QByteArray text;
        bool prefix;  // the line starts with the text
    };

    bool burst(int lines, bool withRefresh);
    void sendNumberedUpdate(simproxy::SimComputer computer);
    std::size_t randomListed();
    bool reconnect(int lines);
    bool requestScreenshot();
    bool finishScreenshot();
    bool listMatchesClassroom(std::string& why) const;
    bool consoleLinesAsExpected();
    bool wait(const std::function<bool()>& done, const char* what, int timeoutMs = 20000);
    void fail(std::string why);

    pallidor::TfrmMain& window_;
    pallidor::Console& console_;
    simproxy::SimProxy& proxy_;
    StallMeter& meter_;
    std::unique_ptr<RosterLedger> ledger_;
    std::mt19937 random_{20240917};
    std::uint64_t sequence_ = 0;
    std::vector<simproxy::SimComputer> absent_;  // deleted, to be added again

    std::uint64_t expectedApplied_ = 0;
    std::uint64_t expectedRemoved_ = 0;
    std::vector<ExpectedLine> expectedLines_;
    qsizetype linesChecked_ = 0;

    QTemporaryDir files_;
    std::unique_ptr<QProcess> curl_;
    QByteArray shotBytes_;

    QElapsedTimer clock_;
    long bursts_ = 0;
    long updates_ = 0;
    long deletes_ = 0;
    long refreshes_ = 0;
    long reconnects_ = 0;
    long screenshots_ = 0;
    long rowsAfterDrops_ = 0;
    long rssBaselineKb_ = -1;
    long rssEndKb_ = -1;
    double elapsedSeconds_ = 0;
    std::string failure_;
};

}  // namespace soak
