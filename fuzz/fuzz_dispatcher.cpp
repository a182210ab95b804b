// Received bytes through framing and the dispatcher into the client list's branches, as the
// main window runs them: errors leave a line and the next line is handled.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "connection/dispatcher.h"
#include "connection/roster_branches.h"
#include "protocol/errors.h"
#include "protocol/receive_buffer.h"

namespace {

class Console : public pallidor::DispatchTarget, public pallidor::LineSink {
public:
    pallidor::ClientRoster roster;
    bool lockAll = false;
    bool konfigOpen = false;

    void SendToProxy(const std::string& line) override {
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
            std::abort();
        }
    }
    bool KonfigOpen() const override { return konfigOpen; }
    bool DetailsOpen() const override { return false; }
    void OnRefresh(const pallidor::ParamList& line) override {
        pallidor::RefreshBranch(context(), line);
    }
    pallidor::LineEnd OnAuthStatus(const pallidor::ParamList&) override {
        lockAll = !lockAll;
        roster.clear();
        return pallidor::LineEnd::ProcessEvents;
    }
    void OnClientUpdate(const pallidor::ParamList& line) override {
        pallidor::ClientUpdateBranch(context(), line);
    }
    void OnClientDelete(const pallidor::ParamList& line) override {
        pallidor::ClientDeleteBranch(roster, line);
    }
    void OnStudentMessage(const pallidor::ParamList&) override {}
    void OnProcessList(const pallidor::ParamList&) override {}
    void OnRoomListForKonfig(const pallidor::ParamList&) override {}
    void OnRoomForKonfig(const pallidor::ParamList&) override {}
    void OnRoomForFilter(const pallidor::ParamList& line) override {
        pallidor::SendSubclassBranch(roster, *this, line);
    }
    void OnUsers(const pallidor::ParamList&) override {}
    void OnSettings(const pallidor::ParamList&) override {}
    void OnUserDetail(const pallidor::ParamList&) override { konfigOpen = !konfigOpen; }
    void ProcessMessages() override {}

    // The rows stay sorted and their addresses unique, whatever arrived.
    void check() const {
        for (int row = 1; row < roster.rowCount(); ++row) {
            if (pallidor::lvwClientsCompare(roster.row(row - 1), roster.row(row)) > 0 ||
                roster.indexOf(roster.row(row).ip) != row) {
                std::abort();
            }
        }
    }

private:
    pallidor::RosterContext context() {
        return pallidor::RosterContext{roster, *this, [this] { return lockAll; }};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Console console;
    pallidor::ReceiveBuffer buffer;
    while (input.remaining_bytes() > 0) {
        buffer.append(input.ConsumeRandomLengthString(512));
        try {
            while (std::optional<std::string> line = buffer.takeLine()) {
                pallidor::TreatQuery(*line, console);
            }
        } catch (const pallidor::ConsoleError&) {
            // Shown in the error box; the remaining lines follow with the next bytes.
        }
        console.check();
    }
    return 0;
}
