/*
 * Drives the refresh, clientupdate, clientdelete and sendsubclass branches and RequestClientList
 * against a ClientRoster and a recording sink. The fixture builds RosterContext from its own
 * roster, sink and lock-all flag. Tests flip the flag after construction and expect the branches
 * to see the change. Refresh lines are assembled the way the proxy writes them, with names
 * hex-encoded and the count given separately, so a count can disagree with its entries. The checks
 * cover sorting, duplicate IPs, room filtering, auto-locking of newly inserted rows, bad counts,
 * and how a room is chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/classroom/roster_branches.h"
#include "protocol/errors.h"
#include "protocol/hex_text.h"
#include "protocol/text_helpers.h"
#include "sent_lines.h"

namespace pallidor {
namespace {

// The "refresh" line as the proxy writes it for the given computers.
std::string refreshLine(const std::vector<ClientEntry>& entries, const std::string& count) {
    // The count is taken as text, so callers can pass a value that does not match the number of
    // entries.
    std::string line = "action,refresh,clientcount," + count;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string n = std::to_string(i);
        // Within each entry the keys come in the order username, locked, computername, ip. Only
        // the names are hex-encoded; the IP and locked texts go in as they are.
        line += ",username" + n + "," + StrToHexStr(entries[i].userName) + ",locked" + n + "," +
                entries[i].locked + ",computername" + n + "," +
                StrToHexStr(entries[i].computerName) + ",ip" + n + "," + entries[i].ip;
    }
    return line;
}

// The line the auto-lock is expected to send for one newly listed IP.
std::string lockLine(const std::string& ip) {
    return "action,toclient,ClientDst0," + ip + ",ClientCount,1,ClientData0,action|lock\r\n";
}

class RosterBranches : public ::testing::Test {
protected:
    // Splits the text and passes the shared context to any branch that takes a RosterContext and a
    // ParamList.
    template <class Branch>
    void treat(const std::string& text, Branch branch) {
        const ParamList params = SplitQueryLine(text);
        branch(context_, params);
    }
    void refresh(const std::vector<ClientEntry>& entries) {
        treat(refreshLine(entries, std::to_string(entries.size())), refreshBranch);
    }
    // This branch takes the roster and sink directly, not the context.
    void sendSubclass(const std::string& text) {
        const ParamList params = SplitQueryLine(text);
        sendSubclassBranch(roster_, sink_, params);
    }
    // The reader counts its calls, so a case can check whether the selected-room setting was
    // consulted at all.
    void requestClientList(const std::string& roomParam) {
        RequestClientList(roster_, sink_, roomParam, [this] {
            ++settingsReads_;
            return selectedRoom_;
        });
    }

    ClientRoster roster_;
    testsupport::SentLines sink_;
    bool lockAll_ = false;
    // Declared after the three members it is built from, so that they are initialised first.
    RosterContext context_{roster_, sink_, lockAll_};
    std::string selectedRoom_;
    int settingsReads_ = 0;
};

TEST_F(RosterBranches, RefreshRebuildsTheListFromDecodedEntries) {
    roster_.UpdateClient("10.0.0.99", "alt", "", "");
    refresh({{"10.0.0.2", "PC2", "anna", "0"}, {"10.0.0.10", "pc10", "B\xE4r", "1"}});
    ASSERT_EQ(roster_.rowCount(), 2);
    EXPECT_EQ(roster_.row(0).ip, "10.0.0.10");
    EXPECT_EQ(roster_.row(0).computerName, "pc10");
    EXPECT_EQ(roster_.row(0).userName, "B\xE4r");
    EXPECT_EQ(roster_.row(0).locked, "1");
    EXPECT_EQ(roster_.row(1).ip, "10.0.0.2");
    // With lock-all off, a refresh sends nothing.
    EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(RosterBranches, RefreshNamingAnIpTwiceKeepsOneRowWithTheLaterValues) {
    refresh({{"10.0.0.1", "zeta", "a", "0"},
             {"10.0.0.2", "mitte", "", "0"},
             {"10.0.0.1", "alpha", "b", "1"}});
    ASSERT_EQ(roster_.rowCount(), 2);
    EXPECT_EQ(roster_.row(0).ip, "10.0.0.1");
    EXPECT_EQ(roster_.row(0).computerName, "alpha");
    EXPECT_EQ(roster_.row(0).userName, "b");

    // Kept out the first time, admitted the second: the later entry inserts it.
    roster_.setRoomFilter({"raum1"});
    // The filter matches names ignoring case: "RAUM1" is admitted by "raum1".
    refresh({{"10.0.0.1", "fremd", "", ""}, {"10.0.0.1", "RAUM1", "", ""}});
    ASSERT_EQ(roster_.rowCount(), 1);
    EXPECT_EQ(roster_.row(0).computerName, "RAUM1");
}

// A lock goes out only when a row is first inserted, and in entry order. "fremd" is filtered out,
// the second pc3 entry only updates its row, and "PC2" is admitted despite its case.
TEST_F(RosterBranches, AutoLockOnlyForInsertedRowsInEntryOrder) {
    lockAll_ = true;
    roster_.setRoomFilter({"pc1", "pc2", "pc3"});
    refresh({{"10.0.0.3", "pc3", "", ""},
             {"10.0.0.9", "fremd", "", ""},
             {"10.0.0.1", "pc1", "", ""},
             {"10.0.0.3", "pc3", "neu", ""},
             {"10.0.0.2", "PC2", "", ""}});
    EXPECT_EQ(sink_.lines, (std::vector<std::string>{lockLine("10.0.0.3"), lockLine("10.0.0.1"),
                                                     lockLine("10.0.0.2")}));

    sink_.lines.clear();
    treat("action,clientupdate,ip,10.0.0.1,computername,706331,username,,locked,1",
          clientUpdateBranch);
    // A new IP whose name the room filter keeps out is never inserted, so it is not locked either.
    treat("action,clientupdate,ip,10.0.0.8,computername,6672656D64,username,,locked,0",
          clientUpdateBranch);
    EXPECT_TRUE(sink_.lines.empty());
    treat("action,clientupdate,ip,10.0.0.7,computername,706332,username,,locked,0",
          clientUpdateBranch);
    EXPECT_EQ(sink_.lines, (std::vector<std::string>{lockLine("10.0.0.7")}));

    // With lock-all off and no filter, a newly inserted row still sends nothing.
    lockAll_ = false;
    sink_.lines.clear();
    roster_.switchRoomFilterOff();
    refresh({{"10.0.0.4", "pc4", "", ""}});
    EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(RosterBranches, RefreshCountCases) {
    struct CountCase {
        std::string line;
        bool throws;
    };
    const std::vector<CountCase> cases = {
        {"action,refresh,clientcount,0,ip0,10.0.0.1", false},
        {"action,refresh,clientcount,-2,ip0,10.0.0.1", false},
        {"action,refresh,ip0,10.0.0.1", true},
        {"action,refresh,clientcount,,ip0,10.0.0.1", true},
        {"action,refresh,clientcount,zwei,ip0,10.0.0.1", true},
        {"action,refresh,clientcount,1x,ip0,10.0.0.1", true},
    };
    for (const CountCase& c : cases) {
        roster_.UpdateClient("10.0.0.5", "alt", "", "");
        if (c.throws) {
            EXPECT_THROW(treat(c.line, refreshBranch), ConversionError) << c.line;
        } else {
            EXPECT_NO_THROW(treat(c.line, refreshBranch)) << c.line;
        }
        EXPECT_EQ(roster_.rowCount(), 0) << c.line;
    }
}

TEST_F(RosterBranches, RefreshWithMissingKeysListsEmptyTexts) {
    // "zz" is not hex, so it becomes the text "failed hex conversion" rather than an error. Index
    // 1 has no keys and lists as an all-empty row, which sorts first.
    treat("action,refresh,clientcount,2,ip0,10.0.0.1,computername0,zz", refreshBranch);
    ASSERT_EQ(roster_.rowCount(), 2);
    EXPECT_EQ(roster_.row(0).ip, "");
    EXPECT_EQ(roster_.row(0).computerName, "");
    EXPECT_EQ(roster_.row(1).computerName, "failed hex conversion");
}

// A refresh lists what a plain scan of the line reads, whatever the order of its keys: the
// proxy's order is read in one pass; a line where an entry changes after it was listed (a
// repeated key, a later count) starts over, and so does every line while locking all is on.
TEST_F(RosterBranches, RefreshInAnyKeyOrderListsWhatThePlainScanReads) {
    // Enough entries that the first are listed before the line turns out of order.
    std::vector<ClientEntry> many;
    // The names repeat every seven entries, so many rows tie on name.
    for (int i = 0; i < 20; ++i) {
        many.push_back({"10.0.1." + std::to_string(i), "pc" + std::to_string(i % 7), "", "0"});
    }
    // Beyond the in-order lines, the list holds repeated ip or computername keys, a second
    // clientcount, mixed-case keys, a doubled ip0, a count placed after its entries, and two
    // entries sharing one IP.
    const std::vector<std::string> lines = {
        refreshLine(many, "20"),
        refreshLine(many, "20") + ",ip3,10.0.1.99,computername0,7A",
        refreshLine(many, "20") + ",clientcount,15",
        refreshLine({{"10.0.0.2", "PC2", "anna", "0"}, {"10.0.0.1", "pc1", "", "1"}}, "2"),
        refreshLine({{"10.0.0.2", "PC2", "anna", "0"}, {"10.0.0.1", "pc1", "", "1"}}, "2") +
            ",ip0,10.0.0.7",
        refreshLine({{"10.0.0.2", "PC2", "anna", "0"}, {"10.0.0.1", "pc1", "", "1"}}, "5") +
            ",clientcount,1",
        refreshLine({{"10.0.0.2", "a", "", "0"}, {"10.0.0.2", "b", "", "1"}}, "3"),
        "action,refresh,clientcount,2,ip0,10.0.0.1,ip1,10.0.0.2,computername0,7A,"
        "computername1,61,USERNAME1,62",
        "action,refresh,clientcount,2,IP1,10.0.0.2,Ip0,10.0.0.1,computername1,61",
        "action,refresh,clientcount,2,ip0,10.0.0.1,ip0,10.0.0.3",
        "action,refresh,ip0,10.0.0.1,clientcount,1",
    };
    // Both lock-all settings must produce the same list as the plain scan.
    for (const bool lockAll : {false, true}) {
        for (const std::string& line : lines) {
            const ParamList params = SplitQueryLine(line);
            ClientRoster plain;
            // Whatever value GetParamValue yields for a repeated key is the value the branch must
            // match. Every line here has a readable count, so the reference scan never throws.
            const int count = std::max(strToInt(GetParamValue(params, "clientcount")), 0);
            for (int i = 0; i < count; ++i) {
                const auto value = [&](const std::string& key) {
                    return GetParamValue(params, key + std::to_string(i));
                };
                plain.UpdateClient(value("ip"), HexStrToStr(value("computername")),
                                   HexStrToStr(value("username")), value("locked"));
            }
            // A stale row put in before each refresh checks that every line rebuilds the list from
            // scratch.
            roster_.UpdateClient("10.0.0.99", "alt", "", "");
            lockAll_ = lockAll;
            refreshBranch(context_, params);
            ASSERT_EQ(roster_.rowCount(), plain.rowCount()) << line;
            for (int row = 0; row < plain.rowCount(); ++row) {
                const ClientEntry& got = roster_.row(row);
                const ClientEntry& wanted = plain.row(row);
                EXPECT_EQ(std::tie(got.ip, got.computerName, got.userName, got.locked),
                          std::tie(wanted.ip, wanted.computerName, wanted.userName, wanted.locked))
                    << line << " / row " << row << (lockAll ? " / locking all" : "");
            }
        }
    }
}

// A line without an ip key, an unlisted IP, and an empty IP all remove nothing. The empty IP
// removes nothing even though the "b" row is listed with an empty IP.
TEST_F(RosterBranches, ClientDeleteRemovesOnlyANamedListedIp) {
    refresh({{"10.0.0.1", "a", "", ""}, {"", "b", "", ""}});
    for (const char* line :
         {"action,clientdelete", "action,clientdelete,ip,10.0.0.9", "action,clientdelete,ip,"}) {
        const ParamList params = SplitQueryLine(line);
        clientDeleteBranch(roster_, params);
        EXPECT_EQ(roster_.rowCount(), 2) << line;
    }
    const ParamList params = SplitQueryLine("action,clientdelete,ip,10.0.0.1");
    clientDeleteBranch(roster_, params);
    EXPECT_EQ(roster_.rowCount(), 1);
    // indexOf answers -1 for an IP that is not listed.
    EXPECT_EQ(roster_.indexOf("10.0.0.1"), -1);
}

// An answer with count 0 leaves the filter on with no members. The later refresh therefore lists
// nothing. Each answer sends exactly one "action,refresh".
TEST_F(RosterBranches, SendSubclassReplacesMembersAndAsksForTheList) {
    sendSubclass("action,sendsubclass,subclasscount,2,subclass0,706330,subclass1,5A5A");
    EXPECT_TRUE(roster_.roomFilterActive());
    EXPECT_EQ(roster_.roomMembers(), (std::vector<std::string>{"pc0", "ZZ"}));
    sendSubclass("action,sendsubclass,subclasscount,0");
    EXPECT_TRUE(roster_.roomFilterActive());
    EXPECT_TRUE(roster_.roomMembers().empty());
    EXPECT_EQ(sink_.lines, (std::vector<std::string>{"action,refresh\r\n", "action,refresh\r\n"}));

    refresh({{"10.0.0.1", "pc0", "", ""}});
    EXPECT_EQ(roster_.rowCount(), 0);
}

// The first answer gives the filter one member, so the empty member lists afterwards show that a
// failed answer still clears them.
TEST_F(RosterBranches, SendSubclassWithABadCountStillAsksForTheList) {
    sendSubclass("action,sendsubclass,subclasscount,1,subclass0,706330");
    sink_.lines.clear();
    for (const char* line : {"action,sendsubclass,subclass0,706330",
                             "action,sendsubclass,subclasscount,eins,subclass0,706330"}) {
        // A missing or unreadable count throws. Even so, the filter stays on, its members end up
        // empty, and the list request still goes out.
        EXPECT_THROW(sendSubclass(line), ConversionError) << line;
        EXPECT_TRUE(roster_.roomFilterActive()) << line;
        EXPECT_TRUE(roster_.roomMembers().empty()) << line;
    }
    EXPECT_EQ(sink_.lines, (std::vector<std::string>{"action,refresh\r\n", "action,refresh\r\n"}));
}

// An empty room parameter reads the setting once, while a given parameter is used without reading
// it. Only the exact lowercase "spec_noroom" parameter means no room. An uppercase one, or a
// setting holding that text, is sent hex-encoded as a room name. An empty setting asks for the
// plain list.
TEST_F(RosterBranches, RequestClientListChoosesTheRoom) {
    struct RoomCase {
        std::string roomParam;
        std::string selectedRoom;
        std::string sent;
        int settingsReads;
    };
    const std::vector<RoomCase> cases = {
        {"", "Raum 1", "action,getsubclass,subclass,5261756D2031\r\n", 1},
        {"Labor", "Raum 1", "action,getsubclass,subclass,4C61626F72\r\n", 0},
        {"spec_noroom", "Raum 1", "action,refresh\r\n", 0},
        {"SPEC_NOROOM", "", "action,getsubclass,subclass,535045435F4E4F524F4F4D\r\n", 0},
        {"", "spec_noroom", "action,getsubclass,subclass,737065635F6E6F726F6F6D\r\n", 1},
        {"", "", "action,refresh\r\n", 1},
    };
    for (const RoomCase& c : cases) {
        roster_.setRoomFilter({"x"});
        sink_.lines.clear();
        settingsReads_ = 0;
        selectedRoom_ = c.selectedRoom;
        requestClientList(c.roomParam);
        EXPECT_EQ(sink_.lines, std::vector<std::string>{c.sent}) << c.roomParam << c.selectedRoom;
        EXPECT_EQ(settingsReads_, c.settingsReads) << c.roomParam << c.selectedRoom;
        // The filter stays as it is until the room's answer arrives.
        EXPECT_EQ(roster_.roomFilterActive(), c.sent != "action,refresh\r\n") << c.roomParam;
    }
}

// When the setting reader throws, the ConsoleError propagates, nothing is sent, and the filter is
// left on.
TEST_F(RosterBranches, RequestClientListSendsNothingWhenTheSettingFails) {
    roster_.setRoomFilter({"x"});
    EXPECT_THROW(RequestClientList(roster_, sink_, "",
                                   []() -> std::string {
                                       throw ConsoleError("Ungültiger Datentyp für 'selectedroom'");
                                   }),
                 ConsoleError);
    EXPECT_TRUE(sink_.lines.empty());
    EXPECT_TRUE(roster_.roomFilterActive());
}

}  // namespace
}  // namespace pallidor
