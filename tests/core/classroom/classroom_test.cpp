// The classroom driven through the dispatch table as the proxy session drives it, with the
// window's side faked: what it sends, and what it asks the window to show.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/classroom/classroom.h"
#include "memory_settings.h"
#include "protocol/errors.h"
#include "protocol/toclient.h"
#include "sent_lines.h"

namespace pallidor {
namespace {

using Lines = std::vector<std::string>;

// The fixture is itself the classroom's view and quit target: selectedRows hands back whatever a
// test puts in selected_, and showLockAll keeps only the latest state shown. Members are built in
// declaration order, so sent_, settings_ and table_ exist before classroom_ takes them, and
// branches_ is filled last and keeps the classroom's handlers registered for the fixture's whole
// life.
class Classroomed : public testing::Test, public ClassroomView, public QuitRequest {
protected:
    std::vector<int> selectedRows() const override { return selected_; }
    void showLockAll(bool active) override { lockAllShown_ = active; }
    void requestQuit() override {}

    // The lines sent since the last call.
    Lines sentSinceLast() {
        // Copies from seen_ to the end and then moves seen_ past them, so a call whose result is
        // dropped just marks the earlier lines as seen before the step a test checks.
        Lines lines(sent_.lines.begin() + static_cast<std::ptrdiff_t>(seen_), sent_.lines.end());
        seen_ = sent_.lines.size();
        return lines;
    }

    testsupport::SentLines sent_;
    testsupport::MemorySettings settings_;
    std::vector<int> selected_;
    bool lockAllShown_ = false;
    std::size_t seen_ = 0;
    DispatchTable table_{[] {}};
    Classroom classroom_{sent_, settings_, *this, *this};
    std::vector<DispatchTable::Registration> branches_ = classroom_.registerBranches(table_);
};

TEST_F(Classroomed, LockingAllCoversTheRowsThatArriveUntilUnlockingAll) {
    table_.TreatQuery(
        "action,refresh,clientcount,2,ip0,10.0.0.2,computername0,5043,ip1,10.0.0.1,"
        "computername1,5042");
    classroom_.lockAll();
    EXPECT_TRUE(lockAllShown_);
    table_.TreatQuery("action,clientupdate,ip,10.0.0.3,computername,5044");
    table_.TreatQuery("action,clientupdate,ip,10.0.0.1,computername,5041");
    classroom_.unlockAll();
    EXPECT_FALSE(lockAllShown_);
    table_.TreatQuery("action,clientupdate,ip,10.0.0.4,computername,5045");
    EXPECT_EQ(sentSinceLast(),
              (Lines{toClientLine({"10.0.0.1", "10.0.0.2"}, kLockCommand), autoLockLine("10.0.0.3"),
                     toClientLine({"10.0.0.1", "10.0.0.2", "10.0.0.3"}, kUnlockCommand)}));
    EXPECT_EQ(classroom_.roster().rowCount(), 4);
}

// Locking all in force, a row whose IP cannot be named in a line is listed all the same; only
// its auto-lock line is left out, the rows after it are listed and locked, and the line's
// handling reports it once, at its end.
TEST_F(Classroomed, AnUnsendableRowLosesOnlyItsOwnAutoLockLine) {
    // One line to handle, the auto-lock lines it must send and the number of rows it must leave
    // listed.
    struct Case {
        const char* line;
        Lines locked;
        int rows;
    };
    // The first case has a newline inside a quoted IP between two good ones, the second has two
    // bad IPs, one with a CR and one with an LF, and the third is a single update whose only IP is
    // bad, so it sends nothing.
    const Case cases[] = {
        {"action,refresh,clientcount,3,ip0,10.0.0.1,computername0,5041,ip1,\"10.0.0.2\nx\","
         "computername1,5042,ip2,10.0.0.3,computername2,5043",
         {autoLockLine("10.0.0.1"), autoLockLine("10.0.0.3")},
         3},
        {"action,refresh,clientcount,4,ip0,\"a\rb\",ip1,10.0.0.1,ip2,\"c\nd\",ip3,10.0.0.3",
         {autoLockLine("10.0.0.1"), autoLockLine("10.0.0.3")},
         4},
        {"action,clientupdate,ip,\"10.0.0.9\n\",computername,5049", {}, 1},
    };
    classroom_.lockAll();
    for (const Case& c : cases) {
        // Emptying the list first makes every row new, so each sendable row gets an auto-lock line
        // and the row count belongs to this case alone.
        classroom_.clearClientList();
        sentSinceLast();
        int reports = 0;
        // The throw is counted rather than checked with EXPECT_THROW, so the lines sent and the
        // rows listed are still compared after it.
        try {
            table_.TreatQuery(c.line);
        } catch (const UnsendableField&) {
            ++reports;
        }
        EXPECT_EQ(reports, 1) << c.line;
        EXPECT_EQ(sentSinceLast(), c.locked) << c.line;
        EXPECT_EQ(classroom_.roster().rowCount(), c.rows) << c.line;
    }
    // Without locking all nothing needs sending, so nothing is reported.
    EXPECT_THROW(classroom_.unlockAll(), UnsendableField);
    sentSinceLast();
    EXPECT_NO_THROW(table_.TreatQuery(cases[0].line));
    EXPECT_EQ(sentSinceLast(), Lines{});
    // Three rows and not four: the refresh replaces the row left from the third case instead of
    // adding to it.
    EXPECT_EQ(classroom_.roster().rowCount(), 3);
}

TEST_F(Classroomed, ADialogsRegistrationTakesTheRoomReplyUntilItGoes) {
    const std::string room = "action,sendsubclass,subclasscount,1,subclass0,5043";
    // The room reply turns the room filter on and asks the proxy for a fresh list with a refresh
    // line.
    table_.TreatQuery(room);
    EXPECT_TRUE(classroom_.roster().roomFilterActive());
    EXPECT_EQ(sentSinceLast(), (Lines{"action,refresh\r\n"}));
    int konfigReplies = 0;
    // A later registration for the same action takes the replies ahead of the classroom's handler,
    // which sends nothing while it is shadowed.
    std::optional<DispatchTable::Registration> konfig =
        table_.add("sendsubclass", [&](const ParamList&) { ++konfigReplies; });
    table_.TreatQuery(room);
    EXPECT_EQ(konfigReplies, 1);
    EXPECT_EQ(sentSinceLast(), Lines{});
    konfig.reset();
    table_.TreatQuery(room);
    EXPECT_EQ(konfigReplies, 1);
    EXPECT_EQ(sentSinceLast(), (Lines{"action,refresh\r\n"}));
}

TEST_F(Classroomed, CommandsGoToTheSelectedRowsAndToTheRowAtAMenusPosition) {
    table_.TreatQuery(
        "action,refresh,clientcount,3,ip0,10.0.0.3,computername0,5043,ip1,10.0.0.1,"
        "computername1,5041,ip2,10.0.0.2,computername2,5042");
    selected_ = {0, 2};
    classroom_.SendToSelectedClients("action|restart");
    classroom_.sendToRowAt(1, kLockCommand);
    classroom_.sendToRowAt(3, kLockCommand);
    EXPECT_EQ(sentSinceLast(), (Lines{toClientLine({"10.0.0.1", "10.0.0.3"}, "action|restart"),
                                      singleComputerLine("10.0.0.2", kLockCommand)}));
    ASSERT_NE(classroom_.firstSelected(), nullptr);
    EXPECT_EQ(classroom_.firstSelected()->ip, "10.0.0.1");
}

// Every entry a line carries is read, also one at an index past the bound on counts, in the
// proxy's order and in any other; the bound still keeps a count from being read past it.
struct CarriedCase {
    const char* name;
    bool lockAll;
    std::vector<std::string> lines;
    std::vector<std::string> ips;  // in list order
    Lines sent;
};

void PrintTo(const CarriedCase& c, std::ostream* os) {
    *os << c.name;
}

class EntriesPastTheBound : public Classroomed, public testing::WithParamInterface<CarriedCase> {};

// Locking all, if asked for, happens before the lines and its own output is dropped, so only
// auto-lock lines and the room's refresh are compared.
TEST_P(EntriesPastTheBound, AreListed) {
    if (GetParam().lockAll) {
        classroom_.lockAll();
    }
    sentSinceLast();
    for (const std::string& line : GetParam().lines) {
        table_.TreatQuery(line);
    }
    std::vector<std::string> ips;
    for (int row = 0; row < classroom_.roster().rowCount(); ++row) {
        ips.push_back(classroom_.roster().row(row).ip);
    }
    EXPECT_EQ(ips, GetParam().ips);
    EXPECT_EQ(sentSinceLast(), GetParam().sent);
}

// The indices with no fields of their own add a single row with an empty IP and an empty name,
// however many of them there are.
const std::string kPastTheBound =
    "action,refresh,clientcount,150000,ip120000,10.9.9.9,computername120000,5043";

INSTANTIATE_TEST_SUITE_P(
    Table, EntriesPastTheBound,
    testing::Values(
        CarriedCase{"OneEntry", false, {kPastTheBound}, {"", "10.9.9.9"}, {}},
        CarriedCase{"OneEntryLockingAll",
                    true,
                    {kPastTheBound},
                    {"", "10.9.9.9"},
                    {autoLockLine(""), autoLockLine("10.9.9.9")}},
        CarriedCase{"InTheProxysOrder",
                    false,
                    {"action,refresh,clientcount,150000,username0,,locked0,0,computername0,5041,"
                     "ip0,10.0.0.1,username120000,,locked120000,0,computername120000,5043,"
                     "ip120000,10.9.9.9"},
                    {"", "10.0.0.1", "10.9.9.9"},
                    {}},
        CarriedCase{"CountAfterTheEntries",
                    false,
                    {"action,refresh,IP120000,10.9.9.9,COMPUTERNAME120000,5043,clientcount,150000"},
                    {"", "10.9.9.9"},
                    {}},
        CarriedCase{"NotPastTheCount",
                    false,
                    {"action,refresh,clientcount,120000,ip0,10.0.0.1,ip120000,10.9.9.9"},
                    {"10.0.0.1", ""},
                    {}},
        CarriedCase{"RoomMember",
                    false,
                    {"action,sendsubclass,subclasscount,150000,subclass120000,5043",
                     "action,refresh,clientcount,2,ip0,10.0.0.1,computername0,5041,ip1,10.0.0.3,"
                     "computername1,5043"},
                    {"10.0.0.3"},
                    {"action,refresh\r\n"}},
        CarriedCase{"HostileCountLockingAll",
                    true,
                    {"action,refresh,clientcount,2147483647,ip0,10.0.0.1"},
                    {"10.0.0.1", ""},
                    {autoLockLine("10.0.0.1"), autoLockLine("")}}),
    [](const testing::TestParamInfo<CarriedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pallidor
