#include "core/classroom/command_line.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "protocol/toclient.h"

namespace pallidor {
namespace {

using testing::FakeConsole;
using testing::rosterOf;
using testing::row;
using Log = std::vector<std::string>;

const std::string kHelp =
    "help: Informationen zu Befehlszeilenparameter finden Sie in der Dokumentation "
    "Pallidor.pdf! / Informationen zu Befehlszeilenkommandos";

std::string missing(const std::string& option) {
    return "message: Parameterwert fuer " + option + " nicht angegeben! Ignoriert!";
}
const std::string kMissingMessage =
    "message: Parameterwerte fuer /message nicht angegeben! Ignoriert!";
std::string unknown(const std::string& arg) {
    return "message: Der Parameter " + arg + " ist unbekannt!";
}

// One argument list with the connection state before reading, and the log, queued actions, room
// and quit flag expected after it.
struct Case {
    const char* name;
    std::vector<std::string> args;
    bool connectionFailed;
    Log log;
    std::vector<ToDoAction> queued;
    std::string roomParam;
    bool quitAfterActions;
};

class ReadCommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCommandLineTable, ShowsQueuesAndSets) {
    const Case& c = GetParam();
    FakeConsole console;
    console.failed = c.connectionFailed;
    CommandLineOptions options;
    ToDoQueue queue;
    readCommandLine(c.args, options, queue, console);
    EXPECT_EQ(console.log, c.log);
    EXPECT_EQ(queue.actions(), c.queued);
    EXPECT_EQ(options.roomParam, c.roomParam);
    EXPECT_EQ(options.quitAfterActions, c.quitAfterActions);
}

// Traced: a value that starts with '/' or is empty is reported missing and that argument is read
// afresh; /message needs two values, and with one the destination is read again as unknown; help
// logs quit yet reading goes on; a failed connection logs quit after reading only if /quit was
// given.
const Case kCases[] = {
    {"Empty", {}, false, {}, {}, "", false},
    {"LockAllQuit", {"/lock", "all", "/quit"}, false, {"hide"}, {{"lock", "all", ""}}, "", true},
    {"UnlockByIp", {"/unlock", "10.0.0.5"}, false, {}, {{"unlock", "10.0.0.5", ""}}, "", false},
    {"Message",
     {"/message", "PC07", "Hallo"},
     false,
     {},
     {{"message", "PC07", "|message|48616C6C6F"}},
     "",
     false},
    {"MessageWithoutText",
     {"/message", "PC07"},
     false,
     {kMissingMessage, unknown("PC07")},
     {},
     "",
     false},
    {"MessageTextIsOption",
     {"/message", "PC07", "/quit"},
     false,
     {kMissingMessage, unknown("PC07"), "hide"},
     {},
     "",
     true},
    {"MessageWithoutDestination", {"/message"}, false, {kMissingMessage}, {}, "", false},
    {"LockValueIsOption",
     {"/lock", "/unlock", "PC1"},
     false,
     {missing("/lock")},
     {{"unlock", "PC1", ""}},
     "",
     false},
    {"EmptyValueReadAsArgument",
     {"/lock", ""},
     false,
     {missing("/lock"), unknown("")},
     {},
     "",
     false},
    {"RoomLast", {"/room"}, false, {missing("/room")}, {}, "", false},
    {"LaterRoomWins", {"/room", "R1", "/room", "R2"}, false, {}, {}, "R2", false},
    {"OptionsAreCaseSensitive",
     {"/Quit", "/ROOM", "R1"},
     false,
     {unknown("/Quit"), unknown("/ROOM"), unknown("R1")},
     {},
     "",
     false},
    {"HelpThenReadingGoesOn",
     {"/help", "/lock", "PC1", "/x"},
     false,
     {"beep", kHelp, "hide", "quit", unknown("/x")},
     {{"lock", "PC1", ""}},
     "",
     false},
    {"QuestionMark", {"/?"}, false, {"beep", kHelp, "hide", "quit"}, {}, "", false},
    {"QuitAfterEarlierFailureEndsAfterReading",
     {"/quit", "/room", "R1"},
     true,
     {"hide", "quit"},
     {},
     "R1",
     true},
    {"FailureWithoutQuitKeepsRunning", {"/room", "R1"}, true, {}, {}, "R1", false},
};

INSTANTIATE_TEST_SUITE_P(Options, ReadCommandLineTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A "refresh" handled in a message box's loop runs the to-do step on the same queue.
class NestedRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        console_.insideMessageBox = [this] {
            // options_.quitAfterActions is read when the box opens, so the nested run sees only a
            // /quit read before it.
            runToDoActions(queue_, *roster_, console_, options_.quitAfterActions, console_);
        };
    }
    void read(const std::vector<std::string>& args) {
        readCommandLine(args, options_, queue_, console_);
    }

    FakeConsole console_;
    CommandLineOptions options_;
    ToDoQueue queue_;
    std::unique_ptr<ClientRoster> roster_ =
        rosterOf({row("10.0.0.1", "PC1"), row("10.0.0.2", "PC2")});
    const std::string lockAll_ = toClientLine({"10.0.0.1", "10.0.0.2"}, "action|lock");
};

TEST_F(NestedRefresh, SendsOnlyWhatWasQueuedAndTheRestAtTheNextRefresh) {
    // The box for /x runs the queued lock on all rows; the unlock for PC1 is queued after the box
    // closes and waits for the next run.
    read({"/lock", "all", "/x", "/unlock", "PC1"});
    EXPECT_EQ(console_.log, (Log{unknown("/x"), lockAll_}));
    EXPECT_EQ(queue_.actions(), (std::vector<ToDoAction>{{"unlock", "PC1", ""}}));

    console_.log.clear();
    runToDoActions(queue_, *roster_, console_, options_.quitAfterActions, console_);
    // PC1 resolves through the roster to 10.0.0.1.
    EXPECT_EQ(console_.log, (Log{toClientLine({"10.0.0.1"}, "action|unlock")}));
}

TEST_F(NestedRefresh, AfterEarlierQuitEndsAndReadingGoesOn) {
    read({"/quit", "/lock", "all", "/x", "/unlock", "PC1"});
    // The earlier /quit makes the nested run log quit after its actions, yet reading goes on and
    // queues the unlock.
    EXPECT_EQ(console_.log, (Log{"hide", unknown("/x"), lockAll_, "quit"}));
    EXPECT_EQ(queue_.actions(), (std::vector<ToDoAction>{{"unlock", "PC1", ""}}));
}

TEST_F(NestedRefresh, DoesNotSeeALaterQuit) {
    read({"/x", "/quit"});
    // The box for /x opens before /quit is read, so the nested run does not quit; /quit itself
    // only logs hide.
    EXPECT_EQ(console_.log, (Log{unknown("/x"), "hide"}));
}

}  // namespace
}  // namespace pallidor
