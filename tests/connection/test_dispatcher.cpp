/*
 * Tests TreatQuery, which routes one protocol line to a DispatchTarget. The target logs each
 * branch it reaches and its final ProcessMessages call as "events". The table pairs lines and
 * open-window flags with the expected log. It shows that action names match without case, that a
 * repeated key routes by its later value, and that keys are read only at even positions. A quoted
 * value with a space matches nothing, and some branches run only while the matching window is
 * open. The event pass follows each line unless a branch returns Done or an exception escapes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/dispatcher.h"
#include "protocol/errors.h"
#include "protocol/text_helpers.h"

namespace pallidor {
namespace {

// Records which branch each line reached, and the end-of-line event pass.
class RecordingTarget : public DispatchTarget {
public:
    // konfigOpen and detailsOpen are what the dispatcher is told about open windows, and authEnd
    // is what OnAuthStatus hands back.
    bool konfigOpen = false;
    bool detailsOpen = false;
    LineEnd authEnd = LineEnd::ProcessEvents;
    std::vector<std::string> calls;

    bool KonfigOpen() const override { return konfigOpen; }
    bool DetailsOpen() const override { return detailsOpen; }
    void OnRefresh(const ParamList& line) override {
        calls.push_back("refresh");
        // Converting clientcount makes a line without that key throw ConversionError from inside
        // the branch.
        StrToInt(GetParamValue(line, "clientcount"));
    }
    LineEnd OnAuthStatus(const ParamList&) override {
        calls.push_back("authstatus");
        return authEnd;
    }
    void OnClientUpdate(const ParamList&) override { calls.push_back("clientupdate"); }
    void OnClientDelete(const ParamList&) override { calls.push_back("clientdelete"); }
    void OnStudentMessage(const ParamList&) override { calls.push_back("message"); }
    void OnProcessList(const ParamList&) override { calls.push_back("processlist"); }
    void OnRoomListForKonfig(const ParamList&) override { calls.push_back("roomlist"); }
    void OnRoomForKonfig(const ParamList&) override { calls.push_back("room-konfig"); }
    void OnRoomForFilter(const ParamList&) override { calls.push_back("room-filter"); }
    void OnUsers(const ParamList&) override { calls.push_back("users"); }
    void OnSettings(const ParamList&) override { calls.push_back("settings"); }
    void OnUserDetail(const ParamList&) override { calls.push_back("userdetail"); }
    void ProcessMessages() override { calls.push_back("events"); }
};

struct Routing {
    const char* line;
    bool konfigOpen;
    bool detailsOpen;
    std::vector<std::string> calls;
};

class DispatcherRouting : public testing::TestWithParam<Routing> {};

// The flags are set before the line is treated, because routing of several actions depends on
// them.
TEST_P(DispatcherRouting, ReachesTheBranchOfTheActionThenPassesEvents) {
    RecordingTarget target;
    target.konfigOpen = GetParam().konfigOpen;
    target.detailsOpen = GetParam().detailsOpen;
    TreatQuery(GetParam().line, target);
    EXPECT_EQ(target.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DispatcherRouting,
    testing::Values(
        Routing{"action,refresh,clientcount,0", false, false, {"refresh", "events"}},
        Routing{"ACTION,Refresh,clientcount,0", false, false, {"refresh", "events"}},
        Routing{
            "action,clientdelete,action,clientupdate", false, false, {"clientupdate", "events"}},
        Routing{"x,action,refresh", false, false, {"events"}},
        Routing{"action,\"refresh \"", false, false, {"events"}},
        Routing{"", false, false, {"events"}}, Routing{"action,unknown", false, false, {"events"}},
        Routing{"action,authstatus,authstatus,2", false, false, {"authstatus", "events"}},
        Routing{"action,clientdelete,ip,1.2.3.4", false, false, {"clientdelete", "events"}},
        Routing{"action,message,sendingclient,1.2.3.4", false, false, {"message", "events"}},
        Routing{"action,sendprocesslist", false, false, {"events"}},
        Routing{"action,sendprocesslist", false, true, {"processlist", "events"}},
        Routing{"action,sendsubclasslist", false, false, {"events"}},
        Routing{"action,sendsubclasslist", true, false, {"roomlist", "events"}},
        Routing{"action,sendsubclass", false, false, {"room-filter", "events"}},
        Routing{"action,sendsubclass", true, false, {"room-konfig", "events"}},
        Routing{"action,configure,caction,sendusers", false, false, {"events"}},
        Routing{"action,configure,caction,SendUsers", true, false, {"users", "events"}},
        Routing{"action,configure,caction,sendsettings", true, false, {"settings", "events"}},
        Routing{"action,configure,caction,userdetail", true, false, {"userdetail", "events"}},
        Routing{"action,configure,caction,other", true, false, {"events"}}));

// Returning Done from the branch ends the line without the event pass.
TEST(Dispatcher, ABranchThatEndsTheLineItselfSkipsTheEventPass) {
    RecordingTarget target;
    target.authEnd = LineEnd::Done;
    TreatQuery("action,authstatus,authstatus,0", target);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"authstatus"}));
}

// The exception leaves TreatQuery before the event pass, and the target remains usable: the log
// holds two refresh calls but only one events entry.
TEST(Dispatcher, AConversionErrorLeavesWithoutTheEventPassAndTheNextLineIsHandled) {
    RecordingTarget target;
    try {
        TreatQuery("action,refresh", target);
        FAIL() << "no conversion error";
    } catch (const ConversionError& error) {
        // A missing key reads as the empty text, so the message quotes ''.
        EXPECT_STREQ(error.what(), "'' is not a valid integer value");
    }
    TreatQuery("action,refresh,clientcount,1", target);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"refresh", "refresh", "events"}));
}

}  // namespace
}  // namespace pallidor
