// The classroom driven through the dispatch table as the proxy session drives it, with the
// window's side faked: what it sends, and what it asks the window to show.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "connection/classroom.h"
#include "memory_settings.h"
#include "protocol/toclient.h"
#include "sent_lines.h"

namespace pallidor {
namespace {

using Lines = std::vector<std::string>;

// The fixture acts as both the window and the quit request, so it can supply selected rows and
// record the lock-all state. The members are built in declaration order: classroom needs sent and
// settings first, and branches keeps the classroom's handlers registered for the test's whole
// lifetime.
class Classroomed : public testing::Test, public ClassroomView, public QuitRequest {
protected:
    std::vector<int> SelectedRows() const override { return selected; }
    void showLockAll(bool active) override { lockAllShown = active; }
    void requestQuit() override {}

    // The lines sent since the last call.
    Lines sentSinceLast() {
        // seen marks how far earlier calls have read, so each call returns only newer lines.
        Lines lines(sent.lines.begin() + static_cast<std::ptrdiff_t>(seen), sent.lines.end());
        seen = sent.lines.size();
        return lines;
    }

    testsupport::SentLines sent;
    testsupport::MemorySettings settings;
    std::vector<int> selected;
    bool lockAllShown = false;
    std::size_t seen = 0;
    // The table gets a callback that does nothing.
    DispatchTable table{[] {}};
    Classroom classroom{sent, settings, *this, *this};
    std::vector<DispatchTable::Registration> branches = classroom.registerBranches(table);
};

TEST_F(Classroomed, LockingAllCoversTheRowsThatArriveUntilUnlockingAll) {
    table.TreatQuery(
        "action,refresh,clientcount,2,ip0,10.0.0.2,computername0,5043,ip1,10.0.0.1,"
        "computername1,5042");
    classroom.lockAll();
    EXPECT_TRUE(lockAllShown);
    table.TreatQuery("action,clientupdate,ip,10.0.0.3,computername,5044");
    table.TreatQuery("action,clientupdate,ip,10.0.0.1,computername,5041");
    classroom.unlockAll();
    EXPECT_FALSE(lockAllShown);
    table.TreatQuery("action,clientupdate,ip,10.0.0.4,computername,5045");
    EXPECT_EQ(sentSinceLast(),
              (Lines{ToClientLine({"10.0.0.1", "10.0.0.2"}, kLockCommand), AutoLockLine("10.0.0.3"),
                     ToClientLine({"10.0.0.1", "10.0.0.2", "10.0.0.3"}, kUnlockCommand)}));
    EXPECT_EQ(classroom.Roster().rowCount(), 4);
}

// The classroom's own room reply turns on the filter and asks for a refresh. A later registration
// for the same action takes the reply while it lives, and the classroom resumes once it is
// destroyed.
TEST_F(Classroomed, ADialogsRegistrationTakesTheRoomReplyUntilItGoes) {
    const std::string room = "action,sendsubclass,subclasscount,1,subclass0,5043";
    table.TreatQuery(room);
    EXPECT_TRUE(classroom.Roster().roomFilterActive());
    EXPECT_EQ(sentSinceLast(), (Lines{"action,refresh\r\n"}));
    int konfigReplies = 0;
    std::optional<DispatchTable::Registration> konfig =
        table.add("sendsubclass", [&](const ParamList&) { ++konfigReplies; });
    table.TreatQuery(room);
    EXPECT_EQ(konfigReplies, 1);
    EXPECT_EQ(sentSinceLast(), Lines{});
    konfig.reset();
    table.TreatQuery(room);
    EXPECT_EQ(konfigReplies, 1);
    EXPECT_EQ(sentSinceLast(), (Lines{"action,refresh\r\n"}));
}

TEST_F(Classroomed, CommandsGoToTheSelectedRowsAndToTheRowAtAMenusPosition) {
    table.TreatQuery(
        "action,refresh,clientcount,3,ip0,10.0.0.3,computername0,5043,ip1,10.0.0.1,"
        "computername1,5041,ip2,10.0.0.2,computername2,5042");
    selected = {0, 2};
    classroom.SendToSelectedClients("action|restart");
    classroom.sendToRowAt(1, kLockCommand);
    classroom.sendToRowAt(3, kLockCommand);
    EXPECT_EQ(sentSinceLast(), (Lines{ToClientLine({"10.0.0.1", "10.0.0.3"}, "action|restart"),
                                      SingleComputerLine("10.0.0.2", kLockCommand)}));
    ASSERT_NE(classroom.firstSelected(), nullptr);
    EXPECT_EQ(classroom.firstSelected()->ip, "10.0.0.1");
}

}  // namespace
}  // namespace pallidor
