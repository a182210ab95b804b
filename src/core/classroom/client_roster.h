#pragma once
// The student computers of the client list, kept sorted by computer name, and the room
// filter that decides which computers are added.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/classroom/row_order.h"

namespace pallidor {

// One row of the client list; all texts are wire bytes.
struct ClientEntry {
    std::string ip;
    std::string computerName;
    std::string userName;
    std::string locked;
};

// The sort rule of the list: computer names with A-Z folded, compared as unsigned bytes,
// a prefix before the longer name. Gives -1, 0 or 1.
int lvwClientsCompare(const ClientEntry& row1, const ClientEntry& row2);

// Told of every change of the rows, before and after, so that a view can follow row by row.
class RosterListener {
public:
    virtual void rowAboutToBeInserted(int row) = 0;
    virtual void rowInserted() = 0;
    // `to` is the row's index once it has moved.
    virtual void rowAboutToBeMoved(int from, int to) = 0;
    virtual void rowMoved() = 0;
    virtual void rowChanged(int row) = 0;
    virtual void rowAboutToBeRemoved(int row) = 0;
    virtual void rowRemoved() = 0;
    virtual void aboutToReset() = 0;
    virtual void resetDone() = 0;

protected:
    ~RosterListener() = default;
};

class ClientRoster {
public:
    enum class Update { InPlace, Inserted, KeptOut };
    // Names a listed row for as long as it stays listed, through moves; a key freed by a
    // removal may name a row added later.
    using RowKey = std::uint32_t;

    ClientRoster();
    ~ClientRoster();
    ClientRoster(const ClientRoster&) = delete;
    ClientRoster& operator=(const ClientRoster&) = delete;

    // Listening changes no row, so whoever may read the rows may listen; the one listener
    // set last hears every change. Null stops the reports.
    void setListener(RosterListener* listener) const;

    // A listed IP is updated in place and moves to its sorted place; an unlisted one is
    // added unless the room filter keeps it out. Equal names keep their order; a new row
    // goes after its equals.
    Update UpdateClient(std::string_view ip, std::string_view computerName,
                        std::string_view userName, std::string_view locked);
    // An empty IP removes nothing.
    void DeleteClient(std::string_view ip);
    // The computer name listed for the IP, else the IP itself.
    std::string ClientLookup(std::string_view ip) const;
    void clear();
    // Room for `rows` rows, so that a list of known size is built without moving them.
    void reserve(int rows);
    // Says that UpdateClient for `ip` follows soon: its entry of the table of IPs is fetched
    // into the cache meanwhile, so that a long list does not wait on each row's lookup.
    void expect(std::string_view ip) const;

    int rowCount() const { return static_cast<int>(order_.size()); }
    const ClientEntry& row(int index) const {
        return slots_[order_[static_cast<std::size_t>(index)]].entry;
    }
    // The row of the IP in display order, or -1.
    int indexOf(std::string_view ip) const;
    RowKey keyAt(int index) const { return order_[static_cast<std::size_t>(index)]; }
    // The keys of the rows in display order.
    const RowOrder& keys() const { return order_; }
    // The row of a listed key.
    int indexOfKey(RowKey key) const;

    void setRoomFilter(std::vector<std::string> members);
    void switchRoomFilterOff();
    bool roomFilterActive() const { return roomFilterActive_; }
    const std::vector<std::string>& roomMembers() const { return roomMembers_; }

    // Empties the list and takes the UpdateClient calls of a whole rebuild unsorted, then
    // sorts once when the scope ends: the view sees one reset, and thousands of rows cost
    // n log n. Inside the scope only UpdateClient, reserve, expect, ClientLookup and the room
    // filter are used.
    class Rebuild {
    public:
        explicit Rebuild(ClientRoster& roster);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;
        // Drops the rows taken so far, for a rebuild that starts over.
        void restart();

    private:
        ClientRoster& roster_;
    };

private:
    // Rows stay in their slot for as long as they are listed; the display order is a list of
    // slots, so that moving a row moves one number.
    using Slot = RowOrder::Slot;
    struct Row {
        ClientEntry entry;
        std::uint64_t serial;  // insertion order, the tie-break among equal names
    };
    // One entry of the table of IPs, open addressing over a power-of-two size.
    struct IpEntry {
        Slot slotPlusOne = 0;  // 0 for an empty entry
        std::uint32_t hash = 0;
    };

    bool before(Slot a, Slot b) const;
    // The index of a listed slot in display order, or where an unlisted one belongs.
    std::size_t place(Slot slot) const;
    bool admits(std::string_view computerName) const;
    void assign(Row& row, std::string_view computerName, std::string_view userName,
                std::string_view locked);
    void updateInPlace(Slot slot, std::string_view computerName, std::string_view userName,
                       std::string_view locked);
    Slot addRow(std::string_view ip, std::uint32_t hash, std::string_view computerName,
                std::string_view userName, std::string_view locked);
    // Unlists every row; the rows stay in their slots to be written over by the next ones, so
    // that a rebuild writes each row once instead of freeing and building it anew.
    void dropAll();
    // Frees the rows that dropAll left and no row has taken again.
    void releaseSpareRows();
    void sortAll();

    // The table position of `ip`: its entry, or the empty one where it belongs.
    std::size_t ipPosition(std::string_view ip, std::uint32_t hash) const;
    static constexpr Slot kNoSlot = ~Slot{0};
    // The slot listed for `ip` of that hash, or kNoSlot.
    Slot slotOf(std::string_view ip, std::uint32_t hash) const;
    void indexIp(Slot slot, std::uint32_t hash);
    void unindexIp(std::size_t position);
    void growIpTable(std::size_t rows);

    std::vector<Row> slots_;
    std::size_t slotsInUse_ = 0;  // slots_ beyond are spare rows, listed nowhere
    std::vector<Slot> freeSlots_;
    RowOrder order_;  // slots in display order
    std::vector<IpEntry> ipTable_;
    std::size_t ipCount_ = 0;
    std::uint64_t nextSerial_ = 0;
    bool rebuilding_ = false;
    bool roomFilterActive_ = false;
    std::vector<std::string> roomMembers_;
    std::unordered_set<std::string> foldedMembers_;
    mutable RosterListener* listener_ = nullptr;
};

}  // namespace pallidor
