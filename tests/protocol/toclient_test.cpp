/*
 * Checks the builders of toclient lines, and every line they build ends in CR LF. toClientLine
 * writes a ClientDst and ClientData pair for each destination in order, with ClientCount last.
 * autoLockLine and singleComputerLine write a single destination, with the keys in other orders
 * and cases. One test reads a built line back with SplitQueryLine to show that quoting keeps a
 * command whole.
 */
#include "protocol/toclient.h"

#include <gtest/gtest.h>

#include "protocol/query_line.h"

namespace pallidor {
namespace {

// destinations and command go into toClientLine, and line holds the exact bytes expected, CR LF
// included.
struct ToClientCase {
    std::string name;
    std::vector<std::string> destinations;
    std::string command;
    std::string line;
};

class ToClientLineTest : public testing::TestWithParam<ToClientCase> {};

TEST_P(ToClientLineTest, WritesLineByteForByte) {
    EXPECT_EQ(toClientLine(GetParam().destinations, GetParam().command), GetParam().line);
}

std::vector<std::string> twelveComputers() {
    std::vector<std::string> ips;
    for (int i = 1; i <= 12; ++i) {
        ips.push_back("10.0.0." + std::to_string(i));
    }
    return ips;
}

// With no destination, only ClientCount,0 follows the action. A command containing a blank is
// quoted whole, since a blank would otherwise part it into two fields.
INSTANTIATE_TEST_SUITE_P(
    Table, ToClientLineTest,
    testing::Values(
        ToClientCase{"NoDestination", {}, "action|lock", "action,toclient,ClientCount,0\r\n"},
        ToClientCase{"TwoSelected",
                     {"192.0.2.7", "192.0.2.9"},
                     "action|lock",
                     "action,toclient,ClientDst0,192.0.2.7,ClientData0,action|lock,ClientDst1,"
                     "192.0.2.9,ClientData1,action|lock,ClientCount,2\r\n"},
        ToClientCase{"OneForToDo",
                     {"192.0.2.7"},
                     "action|message|message|6869",
                     "action,toclient,ClientDst0,192.0.2.7,ClientData0,action|message|message|"
                     "6869,ClientCount,1\r\n"},
        ToClientCase{"Twelve", twelveComputers(), "action|restart",
                     "action,toclient,"
                     "ClientDst0,10.0.0.1,ClientData0,action|restart,"
                     "ClientDst1,10.0.0.2,ClientData1,action|restart,"
                     "ClientDst2,10.0.0.3,ClientData2,action|restart,"
                     "ClientDst3,10.0.0.4,ClientData3,action|restart,"
                     "ClientDst4,10.0.0.5,ClientData4,action|restart,"
                     "ClientDst5,10.0.0.6,ClientData5,action|restart,"
                     "ClientDst6,10.0.0.7,ClientData6,action|restart,"
                     "ClientDst7,10.0.0.8,ClientData7,action|restart,"
                     "ClientDst8,10.0.0.9,ClientData8,action|restart,"
                     "ClientDst9,10.0.0.10,ClientData9,action|restart,"
                     "ClientDst10,10.0.0.11,ClientData10,action|restart,"
                     "ClientDst11,10.0.0.12,ClientData11,action|restart,"
                     "ClientCount,12\r\n"},
        ToClientCase{"RawProcessNameWithBlankIsOneField",
                     {"192.0.2.7"},
                     "action|killprocess|processfilename|my tool.exe",
                     "action,toclient,ClientDst0,192.0.2.7,ClientData0,"
                     "\"action|killprocess|processfilename|my tool.exe\",ClientCount,1\r\n"}),
    [](const testing::TestParamInfo<ToClientCase>& info) { return info.param.name; });

TEST(ToClientLine, QuotedCommandReadsBackWhole) {
    const std::string command = "action|killprocess|processfilename|a, b\t\"c\".exe";
    std::string line = toClientLine({"192.0.2.7"}, command);
    // Drops the trailing CR LF, since SplitQueryLine is given a line without its end.
    line.resize(line.size() - 2);
    const ParamList params = SplitQueryLine(line);
    // The eight fields are the action pair, ClientDst0 and its address, ClientData0 and the
    // command, and the count pair. The lower-case keys below still find the mixed-case ones.
    EXPECT_EQ(params.size(), 8u);
    EXPECT_EQ(GetParamValue(params, "clientdata0"), command);
    EXPECT_EQ(GetParamValue(params, "clientcount"), "1");
}

TEST(AutoLockLine, PutsCountBetweenDestinationAndCommand) {
    // Here ClientCount sits between the one destination and its command, unlike in toClientLine.
    EXPECT_EQ(autoLockLine("192.0.2.7"),
              "action,toclient,ClientDst0,192.0.2.7,ClientCount,1,ClientData0,action|lock\r\n");
}

TEST(SingleComputerLine, WritesLowerCaseKeysCountFirst) {
    // Keys are lower case, and the count comes right after the action.
    EXPECT_EQ(singleComputerLine("192.0.2.7", "action|sendscreenshot"),
              "action,toclient,clientcount,1,clientdst0,192.0.2.7,clientdata0,"
              "action|sendscreenshot\r\n");
}

}  // namespace
}  // namespace pallidor
