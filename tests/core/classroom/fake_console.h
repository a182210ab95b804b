#pragma once
// The console as the command line and the to-do step see it: every box, beep, sent line and
// quit request lands in one log, in order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/classroom/client_roster.h"
#include "core/classroom/command_line.h"
#include "sent_lines.h"

namespace pallidor::testing {

// The sent lines are recorded by the shared recorder, into the one log.
struct FakeConsole : CommandLinePorts, testsupport::SentLines {
    std::vector<std::string>& log = lines;
    bool failed = false;
    // Runs inside each message box, as a handler in the box's message loop would.
    std::function<void()> insideMessageBox;

    void showMessage(const std::string& text) override {
        log.push_back("message: " + text);
        if (insideMessageBox) {
            insideMessageBox();
        }
    }
    void beep() override { log.push_back("beep"); }
    void showHelpBox(const std::string& text, const std::string& caption) override {
        log.push_back("help: " + text + " / " + caption);
    }
    void hideMainWindow() override { log.push_back("hide"); }
    bool cannotGoOn() const override { return failed; }
    void requestQuit() override { log.push_back("quit"); }
};

inline ClientEntry row(const std::string& ip, const std::string& computerName) {
    ClientEntry row;
    row.ip = ip;
    row.computerName = computerName;
    return row;
}

// A roster listing `rows`, in the order of their names.
inline std::unique_ptr<ClientRoster> rosterOf(const std::vector<ClientEntry>& rows) {
    auto roster = std::make_unique<ClientRoster>();
    for (const ClientEntry& entry : rows) {
        roster->UpdateClient(entry.ip, entry.computerName, entry.userName, entry.locked);
    }
    return roster;
}

}  // namespace pallidor::testing
