/*
 * Runs a soak test against the console's real main window. After signIn installs a RosterLedger,
 * run loops until the planned time is up, sending random bursts of numbered client updates and
 * deletes through the simulated proxy, with full lists, dropped connections and screenshot uploads
 * over curl and TFTP mixed in. After each step it checks three things: the ledger saw every line
 * applied once and in order, the list matches the proxy's classroom, and the console sent exactly
 * the lines expected. The first failure is kept and ends the loop; report then prints the
 * counters, stall times and memory.
 */
#include "soak_run.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <map>

#include "console_start.h"
#include "named_child.h"
#include "platform/tftp/tftp_server.h"
#include "resident_memory.h"
#include "ui/main/uniMain.h"
#include "ui/screenshots/uniScreenCapture.h"

namespace soak {
namespace {

const QByteArray kRefreshRequest = "action,refresh";
// Only the start of the sign-in line is checked, since more fields follow it; the other requests
// must match exactly.
const QByteArray kSignInRequest = "action,request_auth,";
const QByteArray kScreenshotRequest =
    "action,toclient,clientcount,1,clientdst0,127.0.0.1,clientdata0,action|sendscreenshot";
// The list stays between these sizes while computers leave and come back.
constexpr std::size_t kFewestListed = 1800;
// Only a blocking call or an unbounded loop keeps the thread from its loop this long; shorter
// gaps are the machine's scheduling and are reported, not judged.
constexpr double kLongestStallMs = 2000;
// The longest time a burst may take to be applied before the run fails.
constexpr int kBurstTimeoutMs = 20000;

std::string baseName(const std::string& userName) {
    // Strips the sequence suffix so a name is renumbered rather than extended: "schueler01#5"
    // becomes "schueler01", and a name without # stays whole because rfind gives npos.
    return userName.substr(0, userName.rfind('#'));
}

// A picture of its own for every shot, so the window can be checked for the right one.
QByteArray shotPicture(long shot) {
    QImage picture(320, 240, QImage::Format_RGB32);
    // Each channel has its own multiplier, so neighbouring shots differ in colour: shot 1 is (37,
    // 91, 13), shot 2 is (74, 182, 26).
    picture.fill(qRgb(int(shot * 37 % 256), int(shot * 91 % 256), int(shot * 13 % 256)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // finishScreenshot compares the saved file byte for byte with this encoding, not pixel by
    // pixel.
    picture.save(&buffer, "JPG", 80);
    return bytes;
}

}  // namespace

SoakRun::SoakRun(StartedConsole& console, simproxy::SimProxy& proxy, StallMeter& meter)
    : window_(console.window()), console_(console.console()), proxy_(proxy), meter_(meter) {}

SoakRun::~SoakRun() {
    // A curl still running at the end is killed and waited for before the process object goes
    // away.
    if (curl_ && curl_->state() != QProcess::NotRunning) {
        curl_->kill();
        curl_->waitForFinished();
    }
}

bool SoakRun::wait(const std::function<bool()>& done, const char* what, int timeoutMs) {
    // The wait runs through the proxy's waitUntil, so the console and the proxy both keep running;
    // a timeout becomes the run's failure.
    if (proxy_.waitUntil(done, timeoutMs)) {
        return true;
    }
    fail(std::string("timed out waiting for ") + what);
    return false;
}

void SoakRun::fail(std::string why) {
    // Only the first reason is kept, so the report names what went wrong first.
    if (failure_.empty()) {
        failure_ = std::move(why);
    }
}

bool SoakRun::signIn() {
    expectedLines_.push_back({kSignInRequest, true});
    expectedLines_.push_back({kRefreshRequest, false});
    const auto listed = [this] {
        return window_.roster().rowCount() == int(proxy_.classroom().computers.size());
    };
    // The ledger is installed only after the first full list, so its initial rebase records the
    // classroom as the list shows it.
    if (!wait(listed, "the first full list") || !consoleLinesAsExpected()) {
        return false;
    }
    // The ledger takes the roster's reports before the list's model does: it is the roster's
    // listener for the run.
    auto* model = qobject_cast<pallidor::ClientListModel*>(
        testsupport::namedChild<QTreeView>(window_, "lvwClients")->model());
    // From here on the ledger, not the model, is the roster's listener, and it passes every report
    // on to the model.
    ledger_ = std::make_unique<RosterLedger>(window_.roster(), *model);
    return true;
}

void SoakRun::run(const SoakPlan& plan) {
    clock_.start();
    // Each periodic step is due once the elapsed time passes its mark, and is then rescheduled
    // from now, so a slow step delays the next one instead of letting them pile up.
    qint64 nextRefresh = plan.refreshEveryMs;
    qint64 nextReconnect = plan.reconnectEveryMs;
    qint64 nextScreenshot = plan.screenshotEveryMs;
    const qint64 end = qint64(plan.seconds) * 1000;
    while (passed() && clock_.elapsed() < end) {
        const qint64 now = clock_.elapsed();
        // The baseline is read once, on the first pass after memoryBaselineMs; a negative value
        // means it has not been taken yet.
        if (rssBaselineKb_ < 0 && now >= plan.memoryBaselineMs) {
            rssBaselineKb_ = residentKilobytes();
        }
        // A finished curl is handled before a new request is made, and a new one starts only while
        // curl_ is empty, so only one upload is in flight at a time.
        if (curl_ && curl_->state() == QProcess::NotRunning && !finishScreenshot()) {
            break;
        }
        if (!curl_ && now >= nextScreenshot) {
            nextScreenshot = now + plan.screenshotEveryMs;
            if (!requestScreenshot()) {
                break;
            }
        }
        if (now >= nextReconnect) {
            nextReconnect = now + plan.reconnectEveryMs;
            if (!reconnect(plan.burstLines)) {
                break;
            }
        }
        const bool withRefresh = now >= nextRefresh;
        if (withRefresh) {
            nextRefresh = now + plan.refreshEveryMs;
        }
        // A burst runs on every pass; when it fails, the loop condition sees that through
        // passed().
        burst(plan.burstLines, withRefresh);
    }
    if (passed() && curl_) {
        meter_.setPhase("last screenshot");
        wait([this] { return curl_->state() == QProcess::NotRunning; }, "curl");
        finishScreenshot();
    }
    // One more update after everything sent: once it is applied, every line before it was
    // handled, and a doubled one shows in the counts the burst compares.
    if (passed()) {
        burst(1, false);
    }
    elapsedSeconds_ = clock_.elapsed() / 1000.0;
    rssEndKb_ = residentKilobytes();
    // A run that ends before the baseline time uses its end value as the baseline, so the growth
    // check cannot fire.
    if (rssBaselineKb_ < 0) {
        rssBaselineKb_ = rssEndKb_;
    }
    if (meter_.longestMs() > kLongestStallMs) {
        fail("the UI thread was kept from its loop for " + std::to_string(meter_.longestMs()) +
             " ms");
    }
    // Growth is the fault looked for; memory handed back is not.
    if (rssEndKb_ > rssBaselineKb_ + rssBaselineKb_ / 10) {
        fail("resident memory grew by more than 10% after the first minute");
    }
}

std::size_t SoakRun::randomListed() {
    const auto& computers = proxy_.classroom().computers;
    while (true) {
        // Draws again until the pick is not the screenshot computer, so that row is never deleted
        // or renumbered.
        const std::size_t at = random_() % computers.size();
        if (computers[at].ip != kScreenshotIp) {
            return at;
        }
    }
}

void SoakRun::sendNumberedUpdate(simproxy::SimComputer computer) {
    // Each update carries the next sequence number and flips the lock, so it always changes the
    // row; sendClientUpdate also stores it in the classroom by IP.
    computer.userName = baseName(computer.userName) + "#" + std::to_string(++sequence_);
    computer.locked =
        computer.locked == simproxy::kLocked ? simproxy::kUnlocked : simproxy::kLocked;
    proxy_.sendClientUpdate(computer);
    // One applied row is expected per update, whether the update inserts a returning computer or
    // changes a listed one.
    ++expectedApplied_;
    ++updates_;
}

bool SoakRun::burst(int lines, bool withRefresh) {
    meter_.setPhase(withRefresh ? "burst with full list" : "burst");
    // With a full list, it goes out at a random position in the burst, just before that line's
    // update; lines must then be positive.
    const int refreshAt = withRefresh ? int(random_() % unsigned(lines)) : -1;
    const std::uint64_t resetsBefore = ledger_->resets();
    auto& computers = proxy_.classroom().computers;
    for (int line = 0; line < lines; ++line) {
        if (line == refreshAt) {
            proxy_.sendRefresh();
            ++refreshes_;
        }
        const unsigned kind = random_() % 10;
        // One draw in ten deletes a computer while more than kFewestListed remain, and one in ten
        // brings a deleted one back as an update. Every other draw, and any draw whose condition
        // fails, updates a listed computer.
        if (kind == 0 && computers.size() > kFewestListed) {
            // Copied, because the delete removes the computer from the classroom a reference would
            // point into.
            const simproxy::SimComputer leaving = computers[randomListed()];
            proxy_.sendClientDelete(leaving.ip);
            absent_.push_back(leaving);
            ++expectedRemoved_;
            ++deletes_;
        } else if (kind == 1 && !absent_.empty()) {
            const std::size_t at = random_() % absent_.size();
            // Copied before the erase for the same reason.
            const simproxy::SimComputer back = absent_[at];
            absent_.erase(absent_.begin() + std::ptrdiff_t(at));
            sendNumberedUpdate(back);
        } else {
            sendNumberedUpdate(computers[randomListed()]);
        }
    }
    ++bursts_;
    // The wait uses >= so that a doubled application still ends it, and the exact comparison below
    // reports it. With a full list sent, a reset must also have been seen since the burst began.
    const bool applied = proxy_.waitUntil(
        [&] {
            return ledger_->applied() >= expectedApplied_ &&
                   ledger_->removed() >= expectedRemoved_ &&
                   (!withRefresh || ledger_->resets() > resetsBefore);
        },
        kBurstTimeoutMs);
    if (!applied) {
        fail("burst " + std::to_string(bursts_) + ": " + std::to_string(ledger_->applied()) +
             " of " + std::to_string(expectedApplied_) + " updates and " +
             std::to_string(ledger_->removed()) + " of " + std::to_string(expectedRemoved_) +
             " deletes applied");
        return false;
    }
    std::string why;
    if (ledger_->applied() != expectedApplied_ || ledger_->removed() != expectedRemoved_) {
        fail("burst " + std::to_string(bursts_) + ": more rows changed than lines were sent");
    } else if (ledger_->faultCount() != 0) {
        fail("burst " + std::to_string(bursts_) + ": " + ledger_->faults().front());
    } else if (!listMatchesClassroom(why)) {
        fail("burst " + std::to_string(bursts_) + ": " + why);
    }
    // Any line the console sent during the burst that was not queued in expectedLines_ fails the
    // run.
    return passed() && consoleLinesAsExpected();
}

bool SoakRun::reconnect(int lines) {
    meter_.setPhase("reconnect");
    // The proxy closes while a burst is still on its way: every line that arrived before the
    // close is handled all the same. Updates only, so that each line changes one row whether
    // it is handled before or after the list is emptied.
    for (int line = 0; line < lines; ++line) {
        sendNumberedUpdate(proxy_.classroom().computers[randomListed()]);
    }
    // The proxy closes only after the burst has gone out, so the console may handle some of those
    // lines after its list has been emptied.
    proxy_.dropConnection();
    const bool down = wait(
        [this] {
            // The status label showing "Nicht verbunden" confirms that the console noticed the
            // drop.
            return !proxy_.isConnected() && ledger_->applied() >= expectedApplied_ &&
                   testsupport::namedChild<QLabel>(window_, "status2")->text() ==
                       QStringLiteral("Nicht verbunden");
        },
        "the console to handle the last burst and the dropped connection");
    if (!down) {
        return false;
    }
    if (ledger_->applied() != expectedApplied_ || ledger_->faultCount() != 0) {
        fail("around the drop: " + (ledger_->faultCount() != 0
                                        ? ledger_->faults().front()
                                        : std::string("more rows changed than lines were sent")));
        return false;
    }
    // Lines handled after the close land in the emptied list until the next sign-in.
    rowsAfterDrops_ += window_.roster().rowCount();
    // Counting connections before the menu action lets the wait require a new connection, not the
    // old one.
    const int connections = proxy_.connectionCount();
    testsupport::namedChild<QAction>(window_, "mnuDateiConnect")->trigger();
    // Queued after the trigger; consoleLinesAsExpected waits until the lines have arrived.
    expectedLines_.push_back({kSignInRequest, true});
    expectedLines_.push_back({kRefreshRequest, false});
    const bool listed = wait(
        [&] {
            return proxy_.connectionCount() > connections &&
                   window_.roster().rowCount() == int(proxy_.classroom().computers.size());
        },
        "the list after the reconnect");
    std::string why;
    if (listed && !listMatchesClassroom(why)) {
        fail("after reconnect " + std::to_string(reconnects_ + 1) + ": " + why);
    }
    // Counted even when the reconnect failed, so the report numbers the attempt.
    ++reconnects_;
    return passed() && consoleLinesAsExpected();
}

bool SoakRun::requestScreenshot() {
    meter_.setPhase("screenshot request");
    // The row the list shows it on, as the teacher would pick it: while rows that came or
    // went wait for the frame, that is not its row of the roster.
    QAbstractItemModel* model = testsupport::namedChild<QTreeView>(window_, "lvwClients")->model();
    const QModelIndexList shown =
        model->match(model->index(0, 0), Qt::DisplayRole, QString::fromLatin1(kScreenshotIp), 1,
                     Qt::MatchExactly);
    if (shown.isEmpty()) {
        fail("the screenshot computer is not listed");
        return false;
    }
    const int row = shown.front().row();
    testsupport::namedChild<QTreeView>(window_, "lvwClients")
        ->selectionModel()
        ->setCurrentIndex(model->index(row, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    testsupport::namedChild<QToolButton>(window_, "tlbScreenshot")->click();
    // The click must make the console send exactly this request, and that is checked before the
    // upload starts.
    expectedLines_.push_back({kScreenshotRequest, false});
    if (!consoleLinesAsExpected()) {
        return false;
    }
    // The picture is chosen by the count of shots shown so far, so consecutive successful shots
    // differ.
    shotBytes_ = shotPicture(screenshots_);
    const QString file = files_.filePath(QStringLiteral("shot.jpg"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(shotBytes_) != shotBytes_.size()) {
        fail("cannot write the screenshot file");
        return false;
    }
    out.close();
    // curl uploads the file to the console's TFTP server on the port it took; run checks its state
    // on each pass instead of blocking on it.
    curl_ = std::make_unique<QProcess>();
    curl_->start(QStringLiteral("curl"),
                 {QStringLiteral("-s"), QStringLiteral("-T"), file,
                  QStringLiteral("tftp://127.0.0.1:%1/screenshot.jpg")
                      .arg(testsupport::namedChild<pallidor::TftpServer>(console_, "tftpscreenshot")
                               ->port())});
    return true;
}

bool SoakRun::finishScreenshot() {
    meter_.setPhase("screenshot shown");
    // Taking ownership empties curl_, so a later pass may request the next shot; the process
    // object is destroyed on return.
    const std::unique_ptr<QProcess> curl = std::move(curl_);
    if (curl->exitStatus() != QProcess::NormalExit || curl->exitCode() != 0) {
        fail("curl's TFTP upload failed with exit code " + std::to_string(curl->exitCode()) +
             (curl->error() == QProcess::FailedToStart ? " (curl did not start)" : ""));
        return false;
    }
    // The window shows the picture it saves: saved unchanged, it is this shot's.
    const QString saved = files_.filePath(QStringLiteral("saved.jpg"));
    auto* screenCapture =
        testsupport::namedChild<pallidor::TfrmScreenCapture>(window_, "frmScreenCapture");
    // The file name prompt is replaced by a fixed path, so mnuSaveImageClick writes there without
    // asking.
    screenCapture->askSaveFileName = [saved] { return saved; };
    const auto savedBytes = [&] {
        // Each poll removes the last save first, so an earlier poll's file cannot match.
        QFile::remove(saved);
        screenCapture->mnuSaveImageClick();
        QFile file(saved);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const bool shown =
        wait([&] { return screenCapture->isVisible() && savedBytes() == shotBytes_; },
             "the screenshot in its window", 5000);
    // The bool adds 1 for a shot shown and 0 otherwise.
    screenshots_ += shown;
    return shown;
}

bool SoakRun::listMatchesClassroom(std::string& why) const {
    std::map<std::string, const simproxy::SimComputer*> wanted;
    for (const simproxy::SimComputer& computer : proxy_.classroom().computers) {
        wanted[computer.ip] = &computer;
    }
    const pallidor::ClientRoster& roster = window_.roster();
    // Equal counts, with every row found in the map and matching its computer, are taken as the
    // list matching the classroom.
    if (roster.rowCount() != int(wanted.size())) {
        why = std::to_string(roster.rowCount()) + " rows listed, the proxy has " +
              std::to_string(wanted.size());
        return false;
    }
    for (int row = 0; row < roster.rowCount(); ++row) {
        const pallidor::ClientEntry& entry = roster.row(row);
        const auto found = wanted.find(entry.ip);
        if (found == wanted.end()) {
            why = entry.ip + " is listed, the proxy does not have it";
            return false;
        }
        const simproxy::SimComputer& computer = *found->second;
        // Names, user name (with its sequence) and lock state must all match what the proxy last
        // sent for that IP.
        if (entry.computerName != computer.computerName || entry.userName != computer.userName ||
            entry.locked != computer.locked) {
            why = entry.ip + " shows " + entry.userName + "/" + entry.locked + ", the proxy has " +
                  computer.userName + "/" + computer.locked;
            return false;
        }
    }
    return true;
}

bool SoakRun::consoleLinesAsExpected() {
    const auto arrived = [this] {
        // Every line queued so far must have arrived; a line beyond them counts as extra only if
        // it has arrived by then.
        return proxy_.lines().size() >= qsizetype(expectedLines_.size());
    };
    if (!wait(arrived, "the console's lines to the proxy", 5000)) {
        return false;
    }
    const QList<QByteArray> lines = proxy_.lines();
    // linesChecked_ is kept between calls, so each call checks only the lines not checked before.
    for (; linesChecked_ < lines.size(); ++linesChecked_) {
        const QByteArray& line = lines[linesChecked_];
        if (linesChecked_ >= qsizetype(expectedLines_.size())) {
            fail("the console sent an extra line: " + line.toStdString());
            return false;
        }
        const ExpectedLine& expected = expectedLines_[std::size_t(linesChecked_)];
        // Prefix entries need only the same start; all others must match byte for byte.
        if (expected.prefix ? !line.startsWith(expected.text) : line != expected.text) {
            fail("the console sent " + line.toStdString() + " where " +
                 expected.text.toStdString() + " was due");
            return false;
        }
    }
    return true;
}

void SoakRun::report(std::ostream& out) const {
    // The counters are printed even for a run that never signed in; without a ledger the row
    // counts read 0.
    out << "soak: " << elapsedSeconds_ << " s, " << window_.roster().rowCount()
        << " computers listed at the end\n"
        << "soak: " << bursts_ << " bursts, " << updates_ << " updates, " << deletes_
        << " deletes, " << refreshes_ << " full lists, " << reconnects_ << " reconnects, "
        << screenshots_ << " screenshots\n"
        << "soak: rows checked: " << (ledger_ ? ledger_->applied() : 0)
        << " updates applied in order, " << (ledger_ ? ledger_->removed() : 0)
        << " removed; console lines to the proxy: " << linesChecked_ << " of "
        << expectedLines_.size() << " as due\n"
        << "soak: rows listed after the " << reconnects_ << " drops: " << rowsAfterDrops_ << "\n"
        << "soak: UI thread: longest gap between 10 ms ticks " << meter_.longestMs() << " ms (in "
        << meter_.longestPhase() << "), " << meter_.ticks()
        << " ticks, gaps over 50/100/200 ms: " << meter_.gapsOver(50) << "/" << meter_.gapsOver(100)
        << "/" << meter_.gapsOver(200) << "\n"
        << "soak: resident memory after the first minute " << rssBaselineKb_ / 1024.0
        << " MB, at the end " << rssEndKb_ / 1024.0 << " MB\n";
    // The failure line comes last and only when a failure was recorded.
    if (!failure_.empty()) {
        out << "soak: FAILED: " << failure_ << "\n";
    }
}

}  // namespace soak
