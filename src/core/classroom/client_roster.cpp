#include "core/classroom/client_roster.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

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

// A folded byte as the unsigned number names are ordered by.
unsigned char foldByte(char c) {
    return static_cast<unsigned char>(foldAscii(c));
}

// Names with A-Z folded, as unsigned bytes, a prefix before the longer name.
int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = foldByte(a[i]);
        const unsigned char y = foldByte(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The sort key of a row: the first sixteen folded bytes of its name, zero-padded, as two
// numbers that order as compareFolded does wherever they differ, and the name's length. A
// name that fits in them is ordered by them and its length alone; longer names that share
// their first sixteen bytes need the whole name.
struct SortKey {
    static constexpr std::size_t kBytes = 16;
    // Up to one past kBytes: beyond that only "does not fit" counts.
    static constexpr std::uint32_t kLongest = kBytes + 1;

    SortKey(std::string_view name, std::uint32_t slot)
        : length(static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), kLongest))),
          slot(slot) {
        for (std::size_t i = 0; i < kBytes; ++i) {
            std::uint64_t& half = i < 8 ? high : low;
            half = half << 8 | (i < name.size() ? foldByte(name[i]) : 0);
        }
    }
    bool fits() const { return length <= kBytes; }
    bool sameName(const SortKey& other) const {
        return high == other.high && low == other.low && length == other.length;
    }

    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint32_t length;
    std::uint32_t slot;
};

// The byte digits of a key from the least significant: the length, then the sixteen name
// bytes from the last.
constexpr std::size_t kDigits = 1 + SortKey::kBytes;

unsigned digit(const SortKey& key, std::size_t which) {
    if (which == 0) {
        return key.length;
    }
    const std::uint64_t half = which <= 8 ? key.low : key.high;
    return static_cast<unsigned>(half >> (8 * ((which - 1) % 8)) & 0xFF);
}

// A stable sort by name key, one counting pass per digit: its cost per key does not grow
// with the list as a comparison sort's does. Digits that all keys share (the padding of
// short names, a common prefix) cost no pass.
void radixSort(std::vector<SortKey>& keys) {
    std::vector<std::array<std::uint32_t, 256>> counts(kDigits);
    for (const SortKey& key : keys) {
        for (std::size_t which = 0; which < kDigits; ++which) {
            ++counts[which][digit(key, which)];
        }
    }
    std::vector<SortKey> spare(keys.size(), SortKey({}, 0));
    for (std::size_t which = 0; which < kDigits; ++which) {
        std::array<std::uint32_t, 256>& count = counts[which];
        if (std::find(count.begin(), count.end(), keys.size()) != count.end()) {
            continue;
        }
        std::uint32_t start = 0;
        for (std::uint32_t& bucket : count) {
            start += std::exchange(bucket, start);
        }
        for (const SortKey& key : keys) {
            spare[count[digit(key, which)]++] = key;
        }
        keys.swap(spare);
    }
}

std::uint32_t hashIp(std::string_view ip) {
    const std::size_t hash = std::hash<std::string_view>{}(ip);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

int lvwClientsCompare(const ClientEntry& row1, const ClientEntry& row2) {
    return compareFolded(row1.computerName, row2.computerName);
}

ClientRoster::ClientRoster() : listener_(&silentListener) {}

ClientRoster::~ClientRoster() = default;

void ClientRoster::setListener(RosterListener* listener) const {
    listener_ = listener != nullptr ? listener : &silentListener;
}

bool ClientRoster::before(Slot a, Slot b) const {
    const Row& rowA = slots_[a];
    const Row& rowB = slots_[b];
    const int order = compareFolded(rowA.entry.computerName, rowB.entry.computerName);
    return order != 0 ? order < 0 : rowA.serial < rowB.serial;
}

std::size_t ClientRoster::place(Slot slot) const {
    return order_.lowerBound(slot, [this](Slot a, Slot b) { return before(a, b); });
}

int ClientRoster::indexOf(std::string_view ip) const {
    const Slot slot = slotOf(ip, hashIp(ip));
    return slot == kNoSlot ? -1 : indexOfKey(slot);
}

int ClientRoster::indexOfKey(RowKey key) const {
    return static_cast<int>(place(key));
}

bool ClientRoster::admits(std::string_view computerName) const {
    return !roomFilterActive_ || foldedMembers_.contains(asciiLower(computerName));
}

ClientRoster::Update ClientRoster::UpdateClient(std::string_view ip, std::string_view computerName,
                                                std::string_view userName,
                                                std::string_view locked) {
    const std::uint32_t hash = hashIp(ip);
    if (const Slot slot = slotOf(ip, hash); slot != kNoSlot) {
        updateInPlace(slot, computerName, userName, locked);
        return Update::InPlace;
    }
    if (!admits(computerName)) {
        return Update::KeptOut;
    }
    const Slot slot = addRow(ip, hash, computerName, userName, locked);
    if (rebuilding_) {
        order_.append(slot);  // sorted once the rebuild ends
        return Update::Inserted;
    }
    const std::size_t at = place(slot);
    listener_->rowAboutToBeInserted(static_cast<int>(at));
    order_.insert(at, slot);
    listener_->rowInserted();
    return Update::Inserted;
}

void ClientRoster::assign(Row& row, std::string_view computerName, std::string_view userName,
                          std::string_view locked) {
    row.entry.computerName = computerName;
    row.entry.userName = userName;
    row.entry.locked = locked;
}

ClientRoster::Slot ClientRoster::addRow(std::string_view ip, std::uint32_t hash,
                                        std::string_view computerName, std::string_view userName,
                                        std::string_view locked) {
    Slot slot;
    if (freeSlots_.empty()) {
        slot = static_cast<Slot>(slotsInUse_++);
        if (slot == slots_.size()) {
            slots_.emplace_back();
        }
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Row& row = slots_[slot];
    row.entry.ip = ip;
    assign(row, computerName, userName, locked);
    row.serial = nextSerial_++;
    growIpTable(ipCount_ + 1);
    indexIp(slot, hash);
    return slot;
}

void ClientRoster::updateInPlace(Slot slot, std::string_view computerName,
                                 std::string_view userName, std::string_view locked) {
    if (rebuilding_) {
        assign(slots_[slot], computerName, userName, locked);
        return;
    }
    const std::size_t from = place(slot);
    assign(slots_[slot], computerName, userName, locked);
    // Only this row may be out of order now. The search for its new place passes over its
    // old one as if the row stood on the side it leaves.
    std::size_t to = from;
    const bool up = from > 0 && before(slot, order_[from - 1]);
    const bool down = !up && from + 1 < order_.size() && before(order_[from + 1], slot);
    if (up || down) {
        const std::size_t at = order_.lowerBound(
            slot, [this, slot, down](Slot a, Slot b) { return a == slot ? down : before(a, b); });
        to = down ? at - 1 : at;
        listener_->rowAboutToBeMoved(static_cast<int>(from), static_cast<int>(to));
        order_.erase(from);
        order_.insert(to, slot);
        listener_->rowMoved();
    }
    listener_->rowChanged(static_cast<int>(to));
}

void ClientRoster::DeleteClient(std::string_view ip) {
    if (ip.empty()) {
        return;
    }
    const std::size_t position = ipPosition(ip, hashIp(ip));
    if (ipTable_.empty() || ipTable_[position].slotPlusOne == 0) {
        return;
    }
    const Slot slot = ipTable_[position].slotPlusOne - 1;
    const std::size_t at = place(slot);
    listener_->rowAboutToBeRemoved(static_cast<int>(at));
    unindexIp(position);
    order_.erase(at);
    slots_[slot].entry = ClientEntry{};
    freeSlots_.push_back(slot);
    listener_->rowRemoved();
}

std::string ClientRoster::ClientLookup(std::string_view ip) const {
    const Slot slot = slotOf(ip, hashIp(ip));
    return slot != kNoSlot ? slots_[slot].entry.computerName : std::string(ip);
}

void ClientRoster::reserve(int rows) {
    const auto count = static_cast<std::size_t>(std::max(rows, 0));
    slots_.reserve(count);
    order_.reserve(count);
    growIpTable(count);
}

void ClientRoster::expect(std::string_view ip) const {
    if (!ipTable_.empty()) {
        __builtin_prefetch(&ipTable_[hashIp(ip) & (ipTable_.size() - 1)]);
    }
}

void ClientRoster::dropAll() {
    slotsInUse_ = 0;
    freeSlots_.clear();
    order_.clear();
    std::fill(ipTable_.begin(), ipTable_.end(), IpEntry{});
    ipCount_ = 0;
}

void ClientRoster::releaseSpareRows() {
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(slotsInUse_), slots_.end());
}

void ClientRoster::clear() {
    listener_->aboutToReset();
    dropAll();
    releaseSpareRows();
    listener_->resetDone();
}

std::size_t ClientRoster::ipPosition(std::string_view ip, std::uint32_t hash) const {
    if (ipTable_.empty()) {
        return 0;
    }
    const std::size_t mask = ipTable_.size() - 1;
    std::size_t at = hash & mask;
    while (ipTable_[at].slotPlusOne != 0 &&
           (ipTable_[at].hash != hash || slots_[ipTable_[at].slotPlusOne - 1].entry.ip != ip)) {
        at = (at + 1) & mask;
    }
    return at;
}

ClientRoster::Slot ClientRoster::slotOf(std::string_view ip, std::uint32_t hash) const {
    if (ipTable_.empty()) {
        return kNoSlot;
    }
    const IpEntry& entry = ipTable_[ipPosition(ip, hash)];
    return entry.slotPlusOne != 0 ? entry.slotPlusOne - 1 : kNoSlot;
}

void ClientRoster::indexIp(Slot slot, std::uint32_t hash) {
    const std::size_t mask = ipTable_.size() - 1;
    std::size_t at = hash & mask;
    while (ipTable_[at].slotPlusOne != 0) {
        at = (at + 1) & mask;
    }
    ipTable_[at] = IpEntry{slot + 1, hash};
    ++ipCount_;
}

void ClientRoster::unindexIp(std::size_t position) {
    // Entries after the gap that could not take their own place move back into it, so that
    // every search still meets its entry before an empty one.
    const std::size_t mask = ipTable_.size() - 1;
    std::size_t gap = position;
    for (std::size_t at = (gap + 1) & mask; ipTable_[at].slotPlusOne != 0; at = (at + 1) & mask) {
        const std::size_t home = ipTable_[at].hash & mask;
        if (((at - home) & mask) >= ((at - gap) & mask)) {
            ipTable_[gap] = ipTable_[at];
            gap = at;
        }
    }
    ipTable_[gap] = IpEntry{};
    --ipCount_;
}

void ClientRoster::growIpTable(std::size_t rows) {
    // At most half of the entries are used.
    std::size_t size = std::max<std::size_t>(ipTable_.size(), 16);
    while (size < 2 * rows) {
        size *= 2;
    }
    if (size == ipTable_.size()) {
        return;
    }
    std::vector<IpEntry> old = std::exchange(ipTable_, std::vector<IpEntry>(size));
    ipCount_ = 0;
    for (const IpEntry& entry : old) {
        if (entry.slotPlusOne != 0) {
            indexIp(entry.slotPlusOne - 1, entry.hash);
        }
    }
}

void ClientRoster::sortAll() {
    // Sorted as keys in one array, so that most keys read no row. A rebuild starts from no
    // rows and removes none, so slots follow the insertion order as serials do, and the
    // stable sort keeps equal names in that order.
    std::vector<SortKey> keys;
    keys.reserve(order_.size());
    // Rows are read a few ahead: a long list's rows are no longer in the cache.
    constexpr std::size_t kAhead = 8;
    auto ahead = order_.begin();
    for (std::size_t i = 0; i < kAhead && ahead != order_.end(); ++i) {
        ++ahead;
    }
    for (const Slot slot : order_) {
        if (ahead != order_.end()) {
            __builtin_prefetch(&slots_[*ahead++].entry.computerName);
        }
        keys.emplace_back(slots_[slot].entry.computerName, slot);
    }
    radixSort(keys);
    const auto byName = [this](const SortKey& a, const SortKey& b) {
        return before(a.slot, b.slot);
    };
    for (auto run = keys.begin(); run != keys.end();) {
        const auto end = std::find_if(run + 1, keys.end(),
                                      [&](const SortKey& key) { return !key.sameName(*run); });
        if (!run->fits() && end - run > 1) {
            std::sort(run, end, byName);
        }
        run = end;
    }
    order_.clear();
    for (const SortKey& key : keys) {
        order_.append(key.slot);
    }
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

void ClientRoster::Rebuild::restart() {
    roster_.dropAll();
}

ClientRoster::Rebuild::~Rebuild() {
    roster_.releaseSpareRows();
    roster_.sortAll();
    roster_.rebuilding_ = false;
    roster_.listener_->resetDone();
}

}  // namespace pallidor
