// Received bytes through framing and the dispatch table into the classroom's branches, as the
// proxy session runs them: errors leave a line and the next line is handled. Other lines open
// and close a dialog's registration over the room branch and switch locking all.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/classroom/classroom.h"
#include "core/dispatch/dispatch_table.h"
#include "protocol/errors.h"
#include "protocol/receive_buffer.h"

namespace {

class Console : public pallidor::LineSink,
                public pallidor::SettingsStore,
                public pallidor::ClassroomView,
                public pallidor::QuitRequest {
public:
    Console() : branches_(classroom_.registerBranches(table_)) {
        branches_.push_back(table_.add("authstatus", [this](const pallidor::ParamList&) {
            lockAll_ = !lockAll_;
            lockAll_ ? classroom_.lockAll() : classroom_.unlockAll();
        }));
        branches_.push_back(table_.add("configure", [this](const pallidor::ParamList&) {
            if (konfig_) {
                konfig_.reset();
            } else {
                konfig_ = table_.add("sendsubclass", [](const pallidor::ParamList&) {});
            }
        }));
    }

    void SendToProxy(const std::string& line) override {
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
            std::abort();
        }
    }
    std::string readString(const std::string&) override { return {}; }
    void writeStrings(const pallidor::SettingsValues&) override {}
    std::vector<int> selectedRows() const override { return {}; }
    void showLockAll(bool) override {}
    void requestQuit() override {}

    void treat(const std::string& line) { table_.TreatQuery(line); }

    // The rows stay sorted and their addresses unique, whatever arrived.
    void check() const {
        const pallidor::ClientRoster& roster = classroom_.roster();
        for (int row = 1; row < roster.rowCount(); ++row) {
            if (pallidor::lvwClientsCompare(roster.row(row - 1), roster.row(row)) > 0 ||
                roster.indexOf(roster.row(row).ip) != row) {
                std::abort();
            }
        }
    }

private:
    pallidor::DispatchTable table_{[] {}};
    pallidor::Classroom classroom_{*this, *this, *this, *this};
    std::vector<pallidor::DispatchTable::Registration> branches_;
    std::optional<pallidor::DispatchTable::Registration> konfig_;
    bool lockAll_ = false;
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
                console.treat(*line);
            }
        } catch (const pallidor::ConsoleError&) {
            // Shown in the error box; the remaining lines follow with the next bytes.
        }
        console.check();
    }
    return 0;
}
