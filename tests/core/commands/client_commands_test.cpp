// Every client command the console sends, byte for byte, as the code that sends it writes it.

#include <gtest/gtest.h>

#include "core/classroom/todo_actions.h"
#include "core/commands/details_rules.h"
#include "core/commands/run_message_rules.h"
#include "core/commands/send_keys_rules.h"
#include "core/commands/shutdown_rules.h"
#include "protocol/toclient.h"

namespace pallidor {
namespace {

struct Case {
    const char* name;
    std::string sent;
    std::string bytes;
};

class ClientCommandTable : public ::testing::TestWithParam<Case> {};

TEST_P(ClientCommandTable, WritesTheBytes) {
    EXPECT_EQ(GetParam().sent, GetParam().bytes);
}

const Case kCases[] = {
    {"Lock", kLockCommand, "action|lock"},
    {"Unlock", kUnlockCommand, "action|unlock"},
    {"ExitClient", kUnloadCommand, "action|unload"},
    {"Restart", kRestartCommand, "action|restart"},
    {"Screenshot", kSendScreenshotCommand, "action|sendscreenshot"},
    {"ProcessList", kGetProcessList, "action|getprocesslist"},
    {"Run", runCommand("C:\\a b|c.exe").value(), "action|run|program|433A5C6120627C632E657865"},
    {"MessageAnswerAllowed", messageCommand("Hi,\r\n", true).value(),
     "action|message|message|48692C0D0A|allowanswer|true"},
    {"MessageNoAnswer", messageCommand("\xFC", false).value(),
     "action|message|message|FC|allowanswer|false"},
    {"KeysEmpty", sendKeysCommand(""), "action|sendkeys|keystosend|"},
    {"Keys", sendKeysCommand("a{enter}"), "action|sendkeys|keystosend|617B656E7465727D"},
    {"ShutdownForcedLogoff", shutdownCommand(shutdownMode(false, false, true, true)),
     "action|shutdown|shutdown_mode|4"},
    // The process name goes back as the client listed it, a "|" included.
    {"KillProcess", killCommand({"x.exe", "my|tool, 2.exe"}, 1),
     "action|killprocess|processfilename|my|tool, 2.exe"},
    {"ToDoLock", toDoCommand({"lock", "all", ""}), "action|lock"},
    {"ToDoMessage", toDoCommand({"message", "PC01", "|message|48616C6C6F"}),
     "action|message|message|48616C6C6F"},
};

INSTANTIATE_TEST_SUITE_P(Commands, ClientCommandTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientCommand, FieldsFollowTheActionInOrder) {
    EXPECT_EQ(clientCommand("x"), "action|x");
    EXPECT_EQ(clientCommand("x", {{"a", "1"}, {"b", ""}}), "action|x|a|1|b|");
    EXPECT_EQ(clientCommand("x", commandFields({{"a", "1"}, {"b", ""}})), "action|x|a|1|b|");
}

}  // namespace
}  // namespace pallidor
