#include "connection/client_roster.h"

#include <algorithm>

#include "protocol/query_line.h"

namespace pallidor {

namespace {

class SilentListener final : public RosterListener {
public:
    void rowAboutToBeInserted(int) override {}
    void rowInserted() override {}
    void rowAboutToBeMoved(int, int) override {}
    void rowMoved() override {}
    void rowChanged(int) override {}
    void rowAboutToBeRemoved(int) override {}
    void rowRemoved() override {}
    void aboutToReset() override {}
    void resetDone() override {}
};

SilentListener silentListener;

int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int lvwClientsCompare(const ClientEntry& row1, const ClientEntry& row2) {
    // std::string::compare orders bytes as unsigned char and a prefix first.
    return sign(asciiLower(row1.computerName).compare(asciiLower(row2.computerName)));
}

ClientRoster::ClientRoster() : listener_(&silentListener) {}

ClientRoster::~ClientRoster() = default;

void ClientRoster::setListener(RosterListener* listener) {
    listener_ = listener != nullptr ? listener : &silentListener;
}

bool ClientRoster::before(const Row& a, const Row& b) {
    const int order = a.sortKey.compare(b.sortKey);
    return order != 0 ? order < 0 : a.serial < b.serial;
}

ClientRoster::RowList::const_iterator ClientRoster::place(const Row& row) const {
    return std::lower_bound(
        rows_.begin(), rows_.end(), row,
        [](const std::unique_ptr<Row>& a, const Row& b) { return before(*a, b); });
}

std::vector<ClientEntry> ClientRoster::rows() const {
    std::vector<ClientEntry> entries;
    entries.reserve(rows_.size());
    for (const auto& row : rows_) {
        entries.push_back(row->entry);
    }
    return entries;
}

int ClientRoster::indexOf(std::string_view ip) const {
    const auto found = byIp_.find(ip);
    if (found == byIp_.end()) {
        return -1;
    }
    return static_cast<int>(place(*found->second) - rows_.begin());
}

bool ClientRoster::admits(std::string_view computerName) const {
    return !roomFilterActive_ || foldedMembers_.contains(asciiLower(computerName));
}

ClientRoster::Update ClientRoster::UpdateClient(std::string_view ip, std::string_view computerName,
                                                std::string_view userName,
                                                std::string_view locked) {
    if (const auto found = byIp_.find(ip); found != byIp_.end()) {
        updateInPlace(*found->second, computerName, userName, locked);
        return Update::InPlace;
    }
    if (!admits(computerName)) {
        return Update::KeptOut;
    }
    auto row = std::make_unique<Row>(Row{ClientEntry{std::string(ip), std::string(computerName),
                                                     std::string(userName), std::string(locked)},
                                         asciiLower(computerName), nextSerial_++});
    insert(std::move(row));
    return Update::Inserted;
}

void ClientRoster::assign(Row& row, std::string_view computerName, std::string_view userName,
                          std::string_view locked) {
    row.entry.computerName = computerName;
    row.entry.userName = userName;
    row.entry.locked = locked;
    row.sortKey = asciiLower(computerName);
}

void ClientRoster::updateInPlace(Row& row, std::string_view computerName, std::string_view userName,
                                 std::string_view locked) {
    if (rebuilding_) {
        assign(row, computerName, userName, locked);
        return;
    }
    const auto from = static_cast<std::size_t>(place(row) - rows_.begin());
    assign(row, computerName, userName, locked);
    // Only this row may be out of order now: search the rows on the side it has to go to.
    const auto first = rows_.begin();
    const auto at = first + static_cast<std::ptrdiff_t>(from);
    const auto less = [](const std::unique_ptr<Row>& a, const Row& b) { return before(*a, b); };
    std::size_t to = from;
    if (from > 0 && before(row, *rows_[from - 1])) {
        to = static_cast<std::size_t>(std::lower_bound(first, at, row, less) - first);
    } else if (from + 1 < rows_.size() && before(*rows_[from + 1], row)) {
        to = static_cast<std::size_t>(std::lower_bound(at + 1, rows_.end(), row, less) - first) - 1;
    }
    if (to != from) {
        listener_->rowAboutToBeMoved(static_cast<int>(from), static_cast<int>(to));
        if (to < from) {
            std::rotate(first + static_cast<std::ptrdiff_t>(to), at, at + 1);
        } else {
            std::rotate(at, at + 1, first + static_cast<std::ptrdiff_t>(to) + 1);
        }
        listener_->rowMoved();
    }
    listener_->rowChanged(static_cast<int>(to));
}

void ClientRoster::insert(std::unique_ptr<Row> row) {
    byIp_.emplace(row->entry.ip, row.get());
    if (rebuilding_) {
        rows_.push_back(std::move(row));
        return;
    }
    const auto at = place(*row);
    const int index = static_cast<int>(at - rows_.begin());
    listener_->rowAboutToBeInserted(index);
    rows_.insert(at, std::move(row));
    listener_->rowInserted();
}

void ClientRoster::DeleteClient(std::string_view ip) {
    if (ip.empty()) {
        return;
    }
    const auto found = byIp_.find(ip);
    if (found == byIp_.end()) {
        return;
    }
    const auto at = place(*found->second);
    listener_->rowAboutToBeRemoved(static_cast<int>(at - rows_.begin()));
    byIp_.erase(found);
    rows_.erase(at);
    listener_->rowRemoved();
}

std::string ClientRoster::ClientLookup(std::string_view ip) const {
    const auto found = byIp_.find(ip);
    return found != byIp_.end() ? found->second->entry.computerName : std::string(ip);
}

void ClientRoster::dropAll() {
    byIp_.clear();
    rows_.clear();
}

void ClientRoster::clear() {
    listener_->aboutToReset();
    dropAll();
    listener_->resetDone();
}

void ClientRoster::setRoomFilter(std::vector<std::string> members) {
    foldedMembers_.clear();
    for (const std::string& member : members) {
        foldedMembers_.insert(asciiLower(member));
    }
    roomMembers_ = std::move(members);
    roomFilterActive_ = true;
}

void ClientRoster::switchRoomFilterOff() {
    roomFilterActive_ = false;
    roomMembers_.clear();
    foldedMembers_.clear();
}

ClientRoster::Rebuild::Rebuild(ClientRoster& roster) : roster_(roster) {
    roster_.listener_->aboutToReset();
    roster_.dropAll();
    roster_.rebuilding_ = true;
}

ClientRoster::Rebuild::~Rebuild() {
    std::sort(roster_.rows_.begin(), roster_.rows_.end(),
              [](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
                  return before(*a, *b);
              });
    roster_.rebuilding_ = false;
    roster_.listener_->resetDone();
}

}  // namespace pallidor
