// Counts that no line can hold: the list is read up to its bound, not for billions of
// indices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/classroom/roster_branches.h"
#include "protocol/query_line.h"
#include "sent_lines.h"

namespace pallidor {
namespace {

TEST(HugeCounts, RefreshGivesTheListedRowsAndOneEmptyRowForAllUnlistedIndices) {
    ClientRoster roster;
    testsupport::SentLines sink;
    refreshBranch(RosterContext{roster, sink, false},
                  SplitQueryLine("action,refresh,clientcount,2147483647,ip0,10.0.0.1,"
                                 "computername0,5043,ip1,10.0.0.2,computername1,5044"));
    ASSERT_EQ(roster.rowCount(), 3);
    EXPECT_EQ(roster.row(0).ip, "");  // every index past the line reads as this one row
    EXPECT_EQ(roster.row(1).ip, "10.0.0.1");
    EXPECT_EQ(roster.row(2).ip, "10.0.0.2");
}

TEST(HugeCounts, RoomAnswerKeepsItsMembersAndStillAsksForTheList) {
    ClientRoster roster;
    testsupport::SentLines sink;
    sendSubclassBranch(roster, sink,
                       SplitQueryLine("action,sendsubclass,subclasscount,2000000000,subclass0,"
                                      "5043"));
    EXPECT_TRUE(roster.roomFilterActive());
    EXPECT_EQ(roster.roomMembers().front(), "PC");
    EXPECT_EQ(roster.roomMembers().size(), std::size_t{kMaxNumberedEntries});
    EXPECT_EQ(roster.roomMembers().back(), "");
    EXPECT_EQ(sink.lines, std::vector<std::string>{"action,refresh\r\n"});
}

}  // namespace
}  // namespace pallidor
