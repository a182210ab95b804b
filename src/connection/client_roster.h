#pragma once
// The student computers of the client list, kept sorted by computer name, and the room
// filter that decides which computers are added.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

    ClientRoster();
    ~ClientRoster();
    ClientRoster(const ClientRoster&) = delete;
    ClientRoster& operator=(const ClientRoster&) = delete;

    // Null stops the reports.
    void setListener(RosterListener* listener);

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

    int rowCount() const { return static_cast<int>(rows_.size()); }
    const ClientEntry& row(int index) const {
        return rows_[static_cast<std::size_t>(index)]->entry;
    }
    // A copy of the rows in display order.
    std::vector<ClientEntry> rows() const;
    // The row of the IP in display order, or -1.
    int indexOf(std::string_view ip) const;

    void setRoomFilter(std::vector<std::string> members);
    void switchRoomFilterOff();
    bool roomFilterActive() const { return roomFilterActive_; }
    const std::vector<std::string>& roomMembers() const { return roomMembers_; }

    // Empties the list and takes the UpdateClient calls of a whole rebuild unsorted, then
    // sorts once when the scope ends: the view sees one reset, and thousands of rows cost
    // n log n. Inside the scope only UpdateClient, ClientLookup and the room filter are used.
    class Rebuild {
    public:
        explicit Rebuild(ClientRoster& roster);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

    private:
        ClientRoster& roster_;
    };

private:
    struct Row {
        ClientEntry entry;
        std::string sortKey;   // folded computer name
        std::uint64_t serial;  // insertion order, the tie-break among equal names
    };
    using RowList = std::vector<std::unique_ptr<Row>>;
    struct IpHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view ip) const {
            return std::hash<std::string_view>{}(ip);
        }
    };

    static bool before(const Row& a, const Row& b);
    RowList::const_iterator place(const Row& row) const;
    bool admits(std::string_view computerName) const;
    static void assign(Row& row, std::string_view computerName, std::string_view userName,
                       std::string_view locked);
    void updateInPlace(Row& row, std::string_view computerName, std::string_view userName,
                       std::string_view locked);
    void insert(std::unique_ptr<Row> row);
    void dropAll();

    RowList rows_;
    std::unordered_map<std::string, Row*, IpHash, std::equal_to<>> byIp_;
    std::uint64_t nextSerial_ = 0;
    bool rebuilding_ = false;
    bool roomFilterActive_ = false;
    std::vector<std::string> roomMembers_;
    std::unordered_set<std::string> foldedMembers_;
    RosterListener* listener_ = nullptr;
};

}  // namespace pallidor
