/*
 * Tests lvwClientsCompare and the ClientRoster that keeps its rows in that order. Comparison folds
 * only ASCII letters and orders the remaining bytes as unsigned. The roster puts a new row after
 * rows whose names compare equal, and moves a row when its name changes. A room filter decides
 * only new rows, and IP lookups and deletes match exactly. A Rebuild scope empties the roster and
 * must end in the same order that single inserts give.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/client_roster.h"

namespace pallidor {
namespace {

// Names are collected in row order, so comparing them checks the sort.
std::vector<std::string> names(const ClientRoster& roster) {
    std::vector<std::string> names;
    for (const ClientEntry& row : roster.rows()) {
        names.push_back(row.computerName);
    }
    return names;
}

// IPs are collected in row order, so comparing them shows where a row moved.
std::vector<std::string> ips(const ClientRoster& roster) {
    std::vector<std::string> ips;
    for (const ClientEntry& row : roster.rows()) {
        ips.push_back(row.ip);
    }
    return ips;
}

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
        const ClientEntry row1{"1", c.name1, "x", "y"};
        const ClientEntry row2{"2", c.name2, "z", "w"};
        EXPECT_EQ(lvwClientsCompare(row1, row2), c.expected) << c.name1 << " / " << c.name2;
        // Swapping the arguments must flip the sign, so the comparison is checked for antisymmetry
        // and only the results -1, 0 and 1 are accepted.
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
    // The three spellings of raum-pc compare equal and keep arrival order (IPs 2, 5, 8). The name
    // starting with byte 0xC4 sorts after every ASCII name.
    EXPECT_EQ(names(roster), (std::vector<std::string>{"Labor", "labor2", "pc10", "PC2", "raum-pc",
                                                       "Raum-PC", "RAUM-pc", "\xC4rger"}));
    // IP 5 (Raum-PC) sits at position 5: Labor, labor2, pc10, PC2 and raum-pc come before it.
    EXPECT_EQ(roster.indexOf("5"), 5);
    EXPECT_EQ(roster.indexOf("9"), -1);
}

// Starting from b, d, f, h, renaming b to g moves it between f and h. Renaming h to a moves it to
// the front. Renaming d to e keeps its place, and renaming h to z sends it to the end.
TEST(ClientRoster, UpdateInPlaceMovesTheRowAndKeepsItsIp) {
    ClientRoster roster;
    for (const char* name : {"b", "d", "f", "h"}) {
        roster.UpdateClient(name, name, "", "");
    }
    EXPECT_EQ(roster.UpdateClient("b", "g", "anna", "1"), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"d", "f", "b", "h"}));
    EXPECT_EQ(roster.UpdateClient("h", "a", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"h", "d", "f", "b"}));
    EXPECT_EQ(roster.UpdateClient("d", "e", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"h", "d", "f", "b"}));
    EXPECT_EQ(roster.UpdateClient("h", "z", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"d", "f", "b", "h"}));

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

// Membership compares after ASCII folding only: no trimming and no umlaut folding. Duplicate
// members are harmless, an empty list admits nobody, and an empty name matches an empty member.
TEST(ClientRoster, RoomFilterAdmitsMembersAfterAsciiFolding) {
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
        const auto update = roster.UpdateClient("10.0.0.1", c.computerName, "", "");
        EXPECT_EQ(update == ClientRoster::Update::Inserted, c.admitted) << c.computerName;
        EXPECT_EQ(roster.rowCount(), c.admitted ? 1 : 0) << c.computerName;
        EXPECT_EQ(update == ClientRoster::Update::KeptOut, !c.admitted) << c.computerName;
    }
}

// Listed rows stay and can still be updated though not members. A row kept out leaves ClientLookup
// returning the IP itself.
TEST(ClientRoster, RoomFilterDecidesOnlyInserts) {
    ClientRoster roster;
    roster.UpdateClient("1", "pc01", "", "");
    roster.setRoomFilter({"pc02"});
    EXPECT_TRUE(roster.roomFilterActive());
    EXPECT_EQ(roster.rowCount(), 1);  // rows already listed stay
    EXPECT_EQ(roster.UpdateClient("1", "fremd", "", ""), ClientRoster::Update::InPlace);
    EXPECT_EQ(roster.ClientLookup("1"), "fremd");
    EXPECT_EQ(roster.UpdateClient("2", "pc03", "", ""), ClientRoster::Update::KeptOut);
    EXPECT_EQ(roster.ClientLookup("2"), "2");

    roster.switchRoomFilterOff();
    EXPECT_FALSE(roster.roomFilterActive());
    EXPECT_EQ(roster.UpdateClient("2", "pc03", "", ""), ClientRoster::Update::Inserted);
}

// An empty IP is a valid key. A known IP returns its name even when that name is empty, and an
// unknown IP returns the IP unchanged.
TEST(ClientRoster, DeleteAndLookupCompareIpsExactly) {
    ClientRoster roster;
    roster.UpdateClient("", "ohne-ip", "", "");
    roster.UpdateClient("10.0.0.1", "a", "", "");
    roster.UpdateClient("10.0.0.2", "", "", "");
    roster.UpdateClient("host", "b", "", "");

    EXPECT_EQ(roster.ClientLookup("10.0.0.1"), "a");
    EXPECT_EQ(roster.ClientLookup("10.0.0.2"), "");  // listed with an empty name
    EXPECT_EQ(roster.ClientLookup("10.0.0.9"), "10.0.0.9");
    EXPECT_EQ(roster.ClientLookup("HOST"), "HOST");  // case-sensitive
    EXPECT_EQ(roster.ClientLookup(""), "ohne-ip");

    roster.DeleteClient("");  // removes nothing, not even the row without IP
    roster.DeleteClient("10.0.0.9");
    roster.DeleteClient("HOST");
    EXPECT_EQ(roster.rowCount(), 4);

    roster.DeleteClient("10.0.0.1");
    EXPECT_EQ(ips(roster), (std::vector<std::string>{"10.0.0.2", "host", ""}));
    EXPECT_EQ(roster.indexOf("host"), 1);

    roster.clear();
    EXPECT_EQ(roster.rowCount(), 0);
    EXPECT_EQ(roster.ClientLookup("host"), "host");
}

// Single inserts run: pc2; PC1 before it; pc1 after PC1; IP 1 renamed pc0 to the front; Pc1 after
// the pc1s; IP 2 renamed pc3 to the end. The result is 1, 3, 4, 2.
TEST(ClientRoster, RebuildSortsOnceAndMatchesSingleInserts) {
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
        // Opening the scope clears the old row 9 at once. Inserts inside it must still come out
        // sorted when the scope ends.
        const ClientRoster::Rebuild rebuild(rebuilt);
        EXPECT_EQ(rebuilt.rowCount(), 0);
        for (const ClientEntry& e : entries) {
            rebuilt.UpdateClient(e.ip, e.computerName, e.userName, e.locked);
        }
    }
    EXPECT_EQ(ips(rebuilt), (std::vector<std::string>{"1", "3", "4", "2"}));
    EXPECT_EQ(ips(rebuilt), ips(single));
    EXPECT_EQ(names(rebuilt), names(single));
    // The repeated IP 1 took the later entry's user name.
    EXPECT_EQ(rebuilt.row(0).userName, "d");
    EXPECT_EQ(rebuilt.indexOf("2"), 3);
    EXPECT_EQ(rebuilt.indexOf("9"), -1);
}

}  // namespace
}  // namespace pallidor
