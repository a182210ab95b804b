#pragma once
// Watches the console's client list row by row and checks that every update the proxy sent
// is applied once and in order. The proxy numbers its updates: a user name ends in
// "#<sequence>", rising with every update it sends. Each inserted or changed row must carry a
// sequence above the last one seen for its IP; a reset (a full list, or a cleared one) may
// not take any IP back to an older sequence.

#include <QAbstractItemModel>
#include <QObject>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "connection/client_roster.h"

namespace soak {

// The sequence number a user name carries, 0 for one without.
std::uint64_t sequenceOf(const std::string& userName);

class RosterLedger : public QObject {
public:
    RosterLedger(const pallidor::ClientRoster& roster, QAbstractItemModel& model);

    std::uint64_t applied() const { return applied_; }  // rows inserted or changed
    std::uint64_t removed() const { return removed_; }
    std::uint64_t resets() const { return resets_; }
    // Updates applied out of order or twice; the first few described.
    std::uint64_t faultCount() const { return faultCount_; }
    const std::vector<std::string>& faults() const { return faults_; }

private:
    void take(int first, int last);
    void rebase();
    void fault(std::string text);

    const pallidor::ClientRoster& roster_;
    std::unordered_map<std::string, std::uint64_t> lastSeen_;
    std::uint64_t applied_ = 0;
    std::uint64_t removed_ = 0;
    std::uint64_t resets_ = 0;
    std::uint64_t faultCount_ = 0;
    std::vector<std::string> faults_;
};

}  // namespace soak
