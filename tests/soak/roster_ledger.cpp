#include "roster_ledger.h"

namespace soak {

std::uint64_t sequenceOf(const std::string& userName) {
    const auto mark = userName.rfind('#');
    return mark == std::string::npos ? 0 : std::stoull(userName.substr(mark + 1));
}

RosterLedger::RosterLedger(const pallidor::ClientRoster& roster, QAbstractItemModel& model)
    : roster_(roster) {
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { take(first, last); });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                take(topLeft.row(), bottomRight.row());
            });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { removed_ += last - first + 1; });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        ++resets_;
        rebase();
    });
    rebase();
}

void RosterLedger::take(int first, int last) {
    for (int row = first; row <= last; ++row) {
        const pallidor::ClientEntry& entry = roster_.row(row);
        const std::uint64_t sequence = sequenceOf(entry.userName);
        std::uint64_t& seen = lastSeen_[entry.ip];
        if (sequence <= seen) {
            fault(entry.ip + ": update #" + std::to_string(sequence) + " after #" +
                  std::to_string(seen));
        }
        seen = sequence;
        ++applied_;
    }
}

void RosterLedger::rebase() {
    for (int row = 0; row < roster_.rowCount(); ++row) {
        const pallidor::ClientEntry& entry = roster_.row(row);
        const std::uint64_t sequence = sequenceOf(entry.userName);
        std::uint64_t& seen = lastSeen_[entry.ip];
        if (sequence < seen) {
            fault(entry.ip + ": full list went back to #" + std::to_string(sequence) + " after #" +
                  std::to_string(seen));
        }
        seen = sequence;
    }
}

void RosterLedger::fault(std::string text) {
    ++faultCount_;
    if (faults_.size() < 10) {
        faults_.push_back(std::move(text));
    }
}

}  // namespace soak
