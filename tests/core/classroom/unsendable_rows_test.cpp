// A row whose IP holds a line break (a quoted field from the proxy) cannot be named in a line:
// the to-do step leaves it out, sends to the others, ends a "/quit" run and then reports once.

#include <gtest/gtest.h>

#include "core/classroom/todo_actions.h"
#include "fake_console.h"
#include "protocol/errors.h"
#include "protocol/toclient.h"

namespace pallidor {
namespace {

using testing::FakeConsole;
using testing::rosterOf;
using testing::row;
using Log = std::vector<std::string>;

const std::vector<ClientEntry> kRows = {row("10.0.0.1", "PC01"), row("10.0.0.2\n", "PC02"),
                                        row("10.0.0.3", "PC03"),
                                        row(std::string("10.0.0.4\0", 9), "PC04")};

TEST(UnsendableRows, AllRowsLineGoesToTheOthersAndTheRunEndsBeforeOneReport) {
    FakeConsole console;
    ToDoQueue queue;
    queue.push({"lock", "all", ""});
    queue.push({"message", "ALL", "|message|6869"});
    queue.push({"unlock", "pc02", ""});
    queue.push({"unlock", "PC03", ""});
    EXPECT_THROW(runToDoActions(queue, *rosterOf(kRows), console, true, console), UnsendableField);
    EXPECT_EQ(console.log,
              (Log{toClientLine({"10.0.0.1", "10.0.0.3"}, "action|lock"),
                   toClientLine({"10.0.0.1", "10.0.0.3"}, "action|message|message|6869"),
                   toClientLine({"10.0.0.3"}, "action|unlock"), "quit"}));
    EXPECT_TRUE(queue.actions().empty());
}

TEST(UnsendableRows, EnvelopeNumbersTheSendableDestinationsOn) {
    const ToClientEnvelope envelope =
        toSendableClients({"a\r\nb", "10.0.0.1", "x\ry", "10.0.0.2"}, "action|lock");
    EXPECT_TRUE(envelope.leftOut);
    EXPECT_EQ(envelope.line, toClientLine({"10.0.0.1", "10.0.0.2"}, "action|lock"));
    EXPECT_FALSE(toSendableClients({"10.0.0.1"}, "action|lock").leftOut);
    // The command is the same for every destination: one that cannot be sent sends nothing.
    EXPECT_THROW(toSendableClients({"10.0.0.1"}, "action|killprocess|processfilename|a\nb"),
                 UnsendableField);
}

}  // namespace
}  // namespace pallidor
