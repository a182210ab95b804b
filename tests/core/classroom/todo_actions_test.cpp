/*
 * Runs queued to-do actions against a roster through FakeConsole, which acts as both the line sink
 * and the console ports, so sent lines and the quit request land in one ordered log. Each action's
 * destination is matched as "all" in any case, as a computer name compared with ASCII-only case
 * folding, or as an IP. The actions are sent in queue order and the queue is emptied. A quit run
 * then ends with "quit".
 */
#include "core/classroom/todo_actions.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "protocol/toclient.h"

namespace pallidor {
namespace {

using testing::FakeConsole;
using testing::rosterOf;
using testing::row;
using Log = std::vector<std::string>;

// Two names differ only in case, and one name carries a non-ASCII byte.
const std::vector<ClientEntry> kRows = {row("10.0.0.1", "PC01"), row("10.0.0.2", "pc07"),
                                        row("10.0.0.3", "PC07"), row("10.0.0.4", "PC\xC4")};

struct Case {
    const char* name;
    std::string destination;
    Log lines;
};

class DestinationTable : public ::testing::TestWithParam<Case> {};

TEST_P(DestinationTable, SendsToTheRowsItNames) {
    FakeConsole console;
    ToDoQueue queue;
    queue.push({"lock", GetParam().destination, ""});
    // The console is passed both as the sink and as the ports; false means the run does not quit.
    runToDoActions(queue, *rosterOf(kRows), console, false, console);
    EXPECT_EQ(console.log, GetParam().lines);
}

// "all" sends one line naming every row, in the roster's order.
const Log kAllRows = {
    toClientLine({"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}, "action|lock")};

const Case kCases[] = {
    {"All", "all", kAllRows},
    {"AllUpperCase", "ALL", kAllRows},
    {"AllMixedCase", "All", kAllRows},
    {"NameIgnoringCase", "Pc01", {toClientLine({"10.0.0.1"}, "action|lock")}},
    {"TwoMatchesLaterRow", "PC07", {toClientLine({"10.0.0.3"}, "action|lock")}},
    {"Ip", "10.0.0.2", {toClientLine({"10.0.0.2"}, "action|lock")}},
    {"NoMatch", "10.0.0.9", {}},
    {"OnlyAsciiFolded", "pc\xE4", {}},
};

INSTANTIATE_TEST_SUITE_P(Destinations, DestinationTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "all" on an empty roster still sends a line, with ClientCount,0.
TEST(ToDoStep, AllOnAnEmptyListSendsCountZero) {
    FakeConsole console;
    ToDoQueue queue;
    queue.push({"unlock", "all", ""});
    runToDoActions(queue, ClientRoster(), console, false, console);
    EXPECT_EQ(console.log, (Log{toClientLine({}, "action|unlock")}));
    EXPECT_NE(console.log[0].find("ClientCount,0"), std::string::npos);
}

TEST(ToDoStep, SendsInQueueOrderOnceThenEnds) {
    FakeConsole console;
    ToDoQueue queue;
    queue.push({"message", "PC01", "|message|48616C6C6F"});
    queue.push({"unlock", "pc01", ""});
    queue.push({"unlock", "nobody", ""});
    // The message argument is appended to "action|message" and nothing else is added. "nobody"
    // matches no row and sends nothing. After a quit run the queue is empty, so a second run sends
    // nothing.
    runToDoActions(queue, *rosterOf(kRows), console, true, console);
    const std::string message = toClientLine({"10.0.0.1"}, "action|message|message|48616C6C6F");
    EXPECT_EQ(console.log, (Log{message, toClientLine({"10.0.0.1"}, "action|unlock"), "quit"}));
    EXPECT_EQ(message.find("allowanswer"), std::string::npos);
    EXPECT_TRUE(queue.actions().empty());

    console.log.clear();
    runToDoActions(queue, *rosterOf(kRows), console, false, console);
    EXPECT_TRUE(console.log.empty());
}

// A quit run with an empty queue logs only the quit request.
TEST(ToDoStep, QuitRunEndsWithoutActions) {
    FakeConsole console;
    ToDoQueue queue;
    runToDoActions(queue, *rosterOf(kRows), console, true, console);
    EXPECT_EQ(console.log, (Log{"quit"}));
}

}  // namespace
}  // namespace pallidor
