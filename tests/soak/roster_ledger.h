#pragma once
// Watches the console's client list update by update and checks that every update the proxy sent
// is applied once and in order. The proxy numbers its updates: a user name ends in
// "#<sequence>", rising with every update it sends. Each inserted or changed row must carry a
// sequence above the last one seen for its IP; a reset (a full list, or a cleared one) may
// not take any IP back to an older sequence.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/classroom/client_roster.h"

namespace soak {

// The sequence number a user name carries, 0 for one without.
std::uint64_t sequenceOf(const std::string& userName);

// Sits between the roster and the list's model, passing every report on: the model tells the
// view a pass's changed rows together, the ledger sees each update as the roster applies it.
class RosterLedger : private pallidor::RosterListener {
public:
    RosterLedger(const pallidor::ClientRoster& roster, pallidor::RosterListener& model);
    // The model hears the roster directly again.
    ~RosterLedger();
    RosterLedger(const RosterLedger&) = delete;
    RosterLedger& operator=(const RosterLedger&) = delete;

    std::uint64_t applied() const { return applied_; }  // rows inserted or changed
    std::uint64_t removed() const { return removed_; }
    std::uint64_t resets() const { return resets_; }
    // Updates applied out of order or twice; the first few described.
    std::uint64_t faultCount() const { return faultCount_; }
    const std::vector<std::string>& faults() const { return faults_; }

private:
    void rowAboutToBeInserted(int row) override;
    void rowInserted() override;
    void rowAboutToBeMoved(int from, int to) override;
    void rowMoved() override;
    void rowChanged(int row) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved() override;
    void aboutToReset() override;
    void resetDone() override;

    void take(int row);
    void rebase();
    void fault(std::string text);

    const pallidor::ClientRoster& roster_;
    pallidor::RosterListener& model_;
    int inserting_ = -1;
    std::unordered_map<std::string, std::uint64_t> lastSeen_;
    std::uint64_t applied_ = 0;
    std::uint64_t removed_ = 0;
    std::uint64_t resets_ = 0;
    std::uint64_t faultCount_ = 0;
    std::vector<std::string> faults_;
};

}  // namespace soak
