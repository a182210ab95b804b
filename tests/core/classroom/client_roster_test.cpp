/*
 * Checks the client roster against its rules for order and change. lvwClientsCompare folds only
 * ASCII letters, orders the other bytes unsigned and puts a prefix first. The roster keeps rows in
 * that order, puts a new row after its equals, moves a renamed row to its new place under the same
 * IP, lets the room filter decide only inserts, and matches IPs exactly in lookup and delete. A
 * Rebuild empties the roster when it is made, and when it ends the rows stand in the order that
 * single inserts would give. PlainRoster, a vector sorted stably on demand, is the model that
 * seeded changes and rebuilds are compared against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/classroom/client_roster.h"

namespace pallidor {
namespace {

// The rows in display order.
std::vector<ClientEntry> rowsOf(const ClientRoster& roster) {
    // Reads rows through row(index) from 0 up to rowCount, so the result shows the display order
    // the roster keeps, not the order of arrival.
    std::vector<ClientEntry> rows;
    for (int index = 0; index < roster.rowCount(); ++index) {
        rows.push_back(roster.row(index));
    }
    return rows;
}

std::vector<std::string> names(const ClientRoster& roster) {
    std::vector<std::string> names;
    for (const ClientEntry& row : rowsOf(roster)) {
        names.push_back(row.computerName);
    }
    return names;
}

std::vector<std::string> ips(const ClientRoster& roster) {
    std::vector<std::string> ips;
    for (const ClientEntry& row : rowsOf(roster)) {
        ips.push_back(row.ip);
    }
    return ips;
}

// Two names and the exact value lvwClientsCompare must return for them.
struct CompareCase {
    std::string name1;
    std::string name2;
    int expected;
};

TEST(ClientsCompare, FoldsAsciiOnlyAndOrdersUnsignedBytes) {
    const std::vector<CompareCase> cases = {
        {"pc10", "PC2", -1},         // no numeric ordering
        {"Labor", "labor2", -1},     // a prefix is the smaller
        {"Raum-PC", "raum-pc", 0},   // ASCII letters fold
        {"\xE4pfel", "zebra", 1},    // a byte above 127 after every ASCII letter
        {"PC-\xC4", "pc-\xE4", -1},  // umlauts do not fold
        {"", "a", -1},
        {"[", "a", -1},  // '[' (0x5B) below 'a', although above 'A'
    };
    for (const CompareCase& c : cases) {
        // The other fields differ, yet the folded-equal pair must give 0, so only the name may
        // decide.
        const ClientEntry row1{"1", c.name1, "x", "y"};
        const ClientEntry row2{"2", c.name2, "z", "w"};
        EXPECT_EQ(lvwClientsCompare(row1, row2), c.expected) << c.name1 << " / " << c.name2;
        // Swapping the rows must negate the result exactly, which also holds the compare to -1, 0
        // and 1 rather than any sign.
        EXPECT_EQ(lvwClientsCompare(row2, row1), -c.expected) << c.name2 << " / " << c.name1;
    }
}

TEST(ClientRoster, InsertsKeepSortOrderWithNewRowsAfterTheirEquals) {
    ClientRoster roster;
    for (const auto& [ip, name] :
         std::vector<std::pair<std::string, std::string>>{{"1", "PC2"},
                                                          {"2", "raum-pc"},
                                                          {"3", "\xC4rger"},
                                                          {"4", "pc10"},
                                                          {"5", "Raum-PC"},
                                                          {"6", "labor2"},
                                                          {"7", "Labor"},
                                                          {"8", "RAUM-pc"}}) {
        EXPECT_EQ(roster.UpdateClient(ip, name, "", ""), ClientRoster::Update::Inserted);
    }
    // Traced: Labor comes before labor2 as its prefix, pc10 before PC2 since '1' is below '2', the
    // three spellings of raum-pc tie and keep arrival order 2, 5, 8, and the byte 0xC4 sorts after
    // every ASCII letter.
    EXPECT_EQ(names(roster), (std::vector<std::string>{"Labor", "labor2", "pc10", "PC2", "raum-pc",
                                                       "Raum-PC", "RAUM-pc", "\xC4rger"}));
    // IP 5 is the second of the tied rows, at index 5; an IP that is not listed gives -1.
    EXPECT_EQ(roster.indexOf("5"), 5);
    EXPECT_EQ(roster.indexOf("9"), -1);
}

TEST(ClientRoster, UpdateInPlaceMovesTheRowAndKeepsItsIp) {
    ClientRoster roster;
    for (const char* name : {"b", "d", "f", "h"}) {
        roster.UpdateClient(name, name, "", "");
    }
    // From b, d, f, h: renaming b to g moves it between f and h, h to a moves it to the front, d
    // to e leaves it where it is, and h to z sends it to the back.
    EXPECT_EQ(roster.UpdateClient("b", "g", "anna", "1"), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"d", "f", "b", "h"}));
    EXPECT_EQ(roster.UpdateClient("h", "a", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"h", "d", "f", "b"}));
    EXPECT_EQ(roster.UpdateClient("d", "e", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"h", "d", "f", "b"}));
    EXPECT_EQ(roster.UpdateClient("h", "z", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"d", "f", "b", "h"}));

    // Row 2 is still IP b and carries all three new fields, so an in-place update replaces name,
    // user and lock state together.
    const ClientEntry& moved = roster.row(2);
    EXPECT_EQ(moved.ip, "b");
    EXPECT_EQ(moved.computerName, "g");
    EXPECT_EQ(moved.userName, "anna");
    EXPECT_EQ(moved.locked, "1");
    EXPECT_EQ(roster.rowCount(), 4);
}

struct MemberCase {
    std::vector<std::string> members;
    std::string computerName;
    bool admitted;
};

TEST(ClientRoster, RoomFilterAdmitsMembersAfterAsciiFolding) {
    // A repeated member still admits the name once, an empty member list admits nothing, and an
    // empty member admits an empty name.
    const std::vector<MemberCase> cases = {
        {{"pc01"}, "PC01", true},
        {{"pc-b\xE4r"}, "PC-B\xC4R", false},  // umlauts are not folded
        {{"pc-b\xE4r"}, "PC-B\xE4R", true},
        {{" pc01"}, "pc01", false},  // nothing is trimmed
        {{"x", "pc01", "pc01"}, "Pc01", true},
        {{}, "pc01", false},
        {{""}, "", true},
    };
    for (const MemberCase& c : cases) {
        ClientRoster roster;
        roster.setRoomFilter(c.members);
        // A fresh roster each time, so an admitted name is always an insert and a rejected one is
        // reported KeptOut and leaves no row.
        const auto update = roster.UpdateClient("10.0.0.1", c.computerName, "", "");
        EXPECT_EQ(update == ClientRoster::Update::Inserted, c.admitted) << c.computerName;
        EXPECT_EQ(roster.rowCount(), c.admitted ? 1 : 0) << c.computerName;
        EXPECT_EQ(update == ClientRoster::Update::KeptOut, !c.admitted) << c.computerName;
    }
}

TEST(ClientRoster, RoomFilterDecidesOnlyInserts) {
    ClientRoster roster;
    roster.UpdateClient("1", "pc01", "", "");
    roster.setRoomFilter({"pc02"});
    EXPECT_TRUE(roster.roomFilterActive());
    EXPECT_EQ(roster.rowCount(), 1);  // rows already listed stay
    // An update to a listed IP is not checked against the room, so it may take a name from outside
    // it.
    EXPECT_EQ(roster.UpdateClient("1", "fremd", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(roster.ClientLookup("1"), "fremd");
    EXPECT_EQ(roster.UpdateClient("2", "pc03", "", ""), ClientRoster::Update::KeptOut);
    // IP 2 was kept out and so is not listed, and lookup falls back to returning the IP itself.
    EXPECT_EQ(roster.ClientLookup("2"), "2");

    roster.switchRoomFilterOff();
    EXPECT_FALSE(roster.roomFilterActive());
    EXPECT_EQ(roster.UpdateClient("2", "pc03", "", ""), ClientRoster::Update::Inserted);
}

TEST(ClientRoster, DeleteAndLookupCompareIpsExactly) {
    ClientRoster roster;
    // Rows with an empty IP or an empty name are listed like any other.
    roster.UpdateClient("", "ohne-ip", "", "");
    roster.UpdateClient("10.0.0.1", "a", "", "");
    roster.UpdateClient("10.0.0.2", "", "", "");
    roster.UpdateClient("host", "b", "", "");

    EXPECT_EQ(roster.ClientLookup("10.0.0.1"), "a");
    EXPECT_EQ(roster.ClientLookup("10.0.0.2"), "");  // listed with an empty name
    EXPECT_EQ(roster.ClientLookup("10.0.0.9"), "10.0.0.9");
    EXPECT_EQ(roster.ClientLookup("HOST"), "HOST");  // case-sensitive
    // Lookup with an empty IP finds the row listed under it, unlike delete below.
    EXPECT_EQ(roster.ClientLookup(""), "ohne-ip");

    roster.DeleteClient("");  // removes nothing, not even the row without IP
    roster.DeleteClient("10.0.0.9");
    roster.DeleteClient("HOST");
    EXPECT_EQ(roster.rowCount(), 4);

    roster.DeleteClient("10.0.0.1");
    // Sorted by name: the empty name first, then b, then ohne-ip, so host moves up to index 1.
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"10.0.0.2", "host", ""}));
    EXPECT_EQ(roster.indexOf("host"), 1);

    roster.clear();
    EXPECT_EQ(roster.rowCount(), 0);
    EXPECT_EQ(roster.ClientLookup("host"), "host");
}

TEST(ClientRoster, RebuildSortsOnceAndMatchesSingleInserts) {
    // Traced: IP 1 is renamed to pc0 and IP 2 to pc3 in place, leaving pc0 (1), pc1 (3), Pc1 (4),
    // pc3 (2), with 3 before 4 as the earlier of the tied names.
    const std::vector<ClientEntry> entries = {
        {"1", "pc2", "a", "0"}, {"2", "PC1", "b", "0"},
        {"3", "pc1", "c", "1"}, {"1", "pc0", "d", "1"},  // the same IP again: updated in place
        {"4", "Pc1", "e", "0"}, {"2", "pc3", "f", "0"},
    };
    ClientRoster single;
    for (const ClientEntry& e : entries) {
        single.UpdateClient(e.ip, e.computerName, e.userName, e.locked);
    }
    ClientRoster rebuilt;
    rebuilt.UpdateClient("9", "alt", "", "");
    {
        // Making the Rebuild empties the roster at once; its scope ends at the closing brace, so
        // the checks on order come after it.
        const ClientRoster::Rebuild rebuild(rebuilt);
        EXPECT_EQ(rebuilt.rowCount(), 0);
        for (const ClientEntry& e : entries) {
            rebuilt.UpdateClient(e.ip, e.computerName, e.userName, e.locked);
        }
    }
    EXPECT_EQ(ips(rebuilt), (std::vector<std::string>{"1", "3", "4", "2"}));
    EXPECT_EQ(ips(rebuilt), ips(single));
    EXPECT_EQ(names(rebuilt), names(single));
    // Row 0 is IP 1 carrying the later update's user name.
    EXPECT_EQ(rebuilt.row(0).userName, "d");
    EXPECT_EQ(rebuilt.indexOf("2"), 3);
    EXPECT_EQ(rebuilt.indexOf("9"), -1);
}

// The plain form of the list: rows in insertion order, the display order found by a stable
// sort by the rule, every lookup a scan. Seeded updates, inserts and deletes over a few
// hundred IPs (a table that grows, entries moved back on delete) and names that tie in their
// first sixteen bytes, longer ones and ones with NUL bytes, in single steps and in rebuilds.
class PlainRoster {
public:
    // A known IP keeps its slot and an unknown one goes to the back, so the vector order is the
    // insertion rank that breaks ties.
    void update(const ClientEntry& entry) {
        const auto found = std::find_if(rows_.begin(), rows_.end(),
                                        [&](const ClientEntry& row) { return row.ip == entry.ip; });
        if (found != rows_.end()) {
            // An update keeps the row's place among equals: its insertion rank stays.
            *found = entry;
        } else {
            rows_.push_back(entry);
        }
    }
    // Erasing closes the gap, so an IP deleted and then added again ranks after the equals it once
    // came before.
    void erase(const std::string& ip) {
        std::erase_if(rows_, [&](const ClientEntry& row) { return row.ip == ip; });
    }
    void clear() { rows_.clear(); }
    std::string lookup(const std::string& ip) const {
        const auto found = std::find_if(rows_.begin(), rows_.end(),
                                        [&](const ClientEntry& row) { return row.ip == ip; });
        return found != rows_.end() ? found->computerName : ip;
    }
    // stable_sort keeps insertion order among names that compare equal, the roster's rule of new
    // rows after their equals.
    std::vector<ClientEntry> sorted() const {
        std::vector<ClientEntry> order = rows_;
        std::stable_sort(
            order.begin(), order.end(),
            [](const ClientEntry& a, const ClientEntry& b) { return lvwClientsCompare(a, b) < 0; });
        return order;
    }

private:
    std::vector<ClientEntry> rows_;
};

// Joins the four fields with '|' so a mismatch shows every field of each row.
std::vector<std::string> described(const std::vector<ClientEntry>& rows) {
    std::vector<std::string> lines;
    for (const ClientEntry& row : rows) {
        lines.push_back(row.ip + "|" + row.computerName + "|" + row.userName + "|" + row.locked);
    }
    return lines;
}

TEST(ClientRoster, MatchesThePlainListOverSeededChanges) {
    const std::vector<std::string> names = {"pc1",
                                            "PC1",
                                            "pc10",
                                            "Raum-1-PC-0001-Fenster",
                                            "raum-1-pc-0001-fenster",
                                            "raum-1-pc-0001-T",
                                            "raum-1-pc-0001",
                                            std::string("raum-1-pc-0001\0", 15),
                                            std::string("ab\0", 3),
                                            "ab",
                                            "AB",
                                            "",
                                            "\xC4rger",
                                            "[",
                                            "a"};
    std::mt19937 random(20);
    ClientRoster roster;
    PlainRoster plain;
    // Each step draws an IP from 300 values; a draw of 0 to 5 out of 10 updates, 6 to 8 deletes
    // and 9 rebuilds.
    for (int step = 0; step < 4000; ++step) {
        const std::string ip = "10.0." + std::to_string(random() % 300);
        const ClientEntry entry{ip, names[random() % names.size()], std::to_string(step),
                                std::to_string(step % 2)};
        const unsigned what = random() % 10;
        if (what < 6) {
            roster.UpdateClient(entry.ip, entry.computerName, entry.userName, entry.locked);
            plain.update(entry);
        } else if (what < 9) {
            roster.DeleteClient(ip);
            plain.erase(ip);
        } else {
            // A rebuild from a list of its own, which may name an IP twice.
            const ClientRoster::Rebuild rebuild(roster);
            plain.clear();
            // Between 0 and 399 entries, so a rebuild may also leave the roster empty.
            for (int i = static_cast<int>(random() % 400); i > 0; --i) {
                const ClientEntry listed{"10.0." + std::to_string(random() % 300),
                                         names[random() % names.size()], "r", "0"};
                roster.UpdateClient(listed.ip, listed.computerName, listed.userName, listed.locked);
                plain.update(listed);
            }
        }
        // The full order and every indexOf are compared every 50 steps and after each rebuild;
        // lookup is compared on every step.
        if (step % 50 == 0 || what == 9) {
            const std::vector<ClientEntry> expected = plain.sorted();
            ASSERT_EQ(described(rowsOf(roster)), described(expected)) << "after step " << step;
            for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
                ASSERT_EQ(roster.indexOf(expected[static_cast<std::size_t>(row)].ip), row);
            }
        }
        ASSERT_EQ(roster.ClientLookup(ip), plain.lookup(ip)) << "after step " << step;
    }
}

// Names that differ in any of their bytes, before and past the sixteenth, from bytes that
// fold, sort around the letters or are NUL, in rebuilds of every size up to a few thousand.
TEST(ClientRoster, RebuildOrdersArbitraryNamesAsThePlainList) {
    // A NUL written inside the literal would end the string the constructor reads, so it is
    // appended as a char.
    const std::string bytes = std::string("aAzZ09[@-\x80\xFF") + '\0';
    const std::vector<std::string> prefixes = {"", "R", "raum-12-pc-0001-",
                                               "Raum-12-PC-0001-Fenster"};
    std::mt19937 random(21);
    ClientRoster roster;
    // One roster is rebuilt for each size in turn, so each rebuild also drops the previous rows;
    // the IPs within a size are distinct, so every entry is an insert.
    for (const int size : {0, 1, 2, 3, 40, 700, 3000}) {
        PlainRoster plain;
        {
            const ClientRoster::Rebuild rebuild(roster);
            for (int i = 0; i < size; ++i) {
                std::string name = prefixes[random() % prefixes.size()];
                // Each name is one of the prefixes followed by 0 to 20 random bytes.
                for (unsigned length = random() % 21; length > 0; --length) {
                    name += bytes[random() % bytes.size()];
                }
                const ClientEntry entry{"10.1." + std::to_string(i), name, "u", "0"};
                roster.UpdateClient(entry.ip, entry.computerName, entry.userName, entry.locked);
                plain.update(entry);
            }
        }
        ASSERT_EQ(described(rowsOf(roster)), described(plain.sorted())) << size << " rows";
    }
}

}  // namespace
}  // namespace pallidor
