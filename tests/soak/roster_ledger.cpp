/*
 * Checks that numbered updates are applied once and in order by standing between a client roster
 * and its model: the constructor makes the ledger the roster's listener, and the destructor hands
 * that role back to the model. Every report reaches the model first. Inserts and changes are then
 * checked per IP against the last sequence seen, and each reset reads the whole roster again.
 */
#include "roster_ledger.h"

namespace soak {

std::uint64_t sequenceOf(const std::string& userName) {
    const auto mark = userName.rfind('#');
    // Only the digits after the last # count: "anna#12" gives 12.
    return mark == std::string::npos ? 0 : std::stoull(userName.substr(mark + 1));
}

RosterLedger::RosterLedger(const pallidor::ClientRoster& roster, pallidor::RosterListener& model)
    : roster_(roster), model_(model) {
    roster_.setListener(this);
    rebase();
}

RosterLedger::~RosterLedger() {
    roster_.setListener(&model_);
}

void RosterLedger::rowAboutToBeInserted(int row) {
    model_.rowAboutToBeInserted(row);
    // Only this report names the row, and rowInserted takes none, so the row is kept here for
    // take.
    inserting_ = row;
}

void RosterLedger::rowInserted() {
    model_.rowInserted();
    take(inserting_);
}

void RosterLedger::rowAboutToBeMoved(int from, int to) {
    model_.rowAboutToBeMoved(from, to);
}

void RosterLedger::rowMoved() {
    model_.rowMoved();
}

void RosterLedger::rowChanged(int row) {
    model_.rowChanged(row);
    take(row);
}

void RosterLedger::rowAboutToBeRemoved(int row) {
    model_.rowAboutToBeRemoved(row);
}

void RosterLedger::rowRemoved() {
    model_.rowRemoved();
    ++removed_;
}

void RosterLedger::aboutToReset() {
    model_.aboutToReset();
}

void RosterLedger::resetDone() {
    model_.resetDone();
    ++resets_;
    rebase();
}

void RosterLedger::take(int row) {
    const pallidor::ClientEntry& entry = roster_.row(row);
    const std::uint64_t sequence = sequenceOf(entry.userName);
    std::uint64_t& seen = lastSeen_[entry.ip];
    // An equal sequence is a fault too, since it means the same update was applied twice.
    if (sequence <= seen) {
        fault(entry.ip + ": update #" + std::to_string(sequence) + " after #" +
              std::to_string(seen));
    }
    seen = sequence;
    ++applied_;
}

void RosterLedger::rebase() {
    for (int row = 0; row < roster_.rowCount(); ++row) {
        const pallidor::ClientEntry& entry = roster_.row(row);
        const std::uint64_t sequence = sequenceOf(entry.userName);
        std::uint64_t& seen = lastSeen_[entry.ip];
        // A full list may leave an IP at the sequence it already had, so only going back is a
        // fault here.
        if (sequence < seen) {
            fault(entry.ip + ": full list went back to #" + std::to_string(sequence) + " after #" +
                  std::to_string(seen));
        }
        seen = sequence;
    }
}

void RosterLedger::fault(std::string text) {
    ++faultCount_;
    // Every fault is counted, but only the first ten are kept as text.
    if (faults_.size() < 10) {
        faults_.push_back(std::move(text));
    }
}

}  // namespace soak
