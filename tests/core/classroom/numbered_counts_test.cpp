// Numbered entries follow their count: every index below it is read, a missing key gives an
// empty entry, and a count above the bound reads as many entries as the bound allows, or up to
// the highest index the line carries where that is more.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "core/classroom/roster_branches.h"
#include "protocol/errors.h"
#include "protocol/query_line.h"
#include "sent_lines.h"

namespace pallidor {
namespace {

// One table row: the line to split, the count handed to NumberedList, the size the "k" list must
// come out at, and the indices that carry a value. The name also becomes the generated test's
// name.
struct NumberedCase {
    const char* name;
    const char* line;
    int count;
    std::size_t size;
    // Entries expected at the given indices; every other index reads empty.
    std::vector<std::pair<std::size_t, std::string>> filled;
};

class NumberedListTest : public testing::TestWithParam<NumberedCase> {};

// The two names of the list. A key of either name can raise the highest index read, but
// values("k") returns only the "k" values, as the AnotherNameOfTheListCarriesTheIndex case shows.
constexpr std::string_view kNames[] = {"k", "other"};

TEST_P(NumberedListTest, ReadsEveryIndexUpToTheBound) {
    const ParamList params = SplitQueryLine(GetParam().line);
    const ParamIndex line(params);
    const std::vector<std::string> values =
        NumberedList(line, GetParam().count, kNames).values("k");
    ASSERT_EQ(values.size(), GetParam().size);
    // Starts all empty, so any index not listed in `filled` must read as "".
    std::vector<std::string> expected(GetParam().size);
    for (const auto& [index, value] : GetParam().filled) {
        expected[index] = value;
    }
    EXPECT_EQ(values, expected);
}

// Taken together, the cases give a size of min(count, max(bound, highest listed index + 1)), with
// a negative count read as 0. For example, with count 150000 and k120000 the size is 120001. A key
// at the count itself, such as k150000, is not read. Neither kk120000 nor the leading-zero
// k0120000 counts as an index, so those cases stop at the bound.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberedListTest,
    testing::Values(
        NumberedCase{"OnlyTheLastIndexPresent", "action,x,k9,1.2.3.4", 10, 10, {{9, "1.2.3.4"}}},
        NumberedCase{"OneKeyOfTen", "action,x,k0,a", 10, 10, {{0, "a"}}},
        NumberedCase{"OneKeyOfFifty", "action,x,k0,a", 50, 50, {{0, "a"}}},
        NumberedCase{"GapReadsEmpty", "action,x,k0,a,k2,c", 3, 3, {{0, "a"}, {2, "c"}}},
        NumberedCase{"KeysBeyondTheCountAreNotRead", "action,x,k0,a,k5,f", 2, 2, {{0, "a"}}},
        NumberedCase{"Zero", "action,x,k0,a", 0, 0, {}},
        NumberedCase{"Negative", "action,x,k0,a", -3, 0, {}},
        NumberedCase{"AtTheBound",
                     "action,x,k99999,z",
                     kMaxNumberedEntries,
                     std::size_t{kMaxNumberedEntries},
                     {{99999, "z"}}},
        NumberedCase{"JustAboveTheBound",
                     "action,x,k0,a,k100000,z",
                     kMaxNumberedEntries + 1,
                     std::size_t{kMaxNumberedEntries + 1},
                     {{0, "a"}, {100000, "z"}}},
        NumberedCase{"OneEntryPastTheBound", "action,x,k120000,z", 150000, 120001, {{120000, "z"}}},
        NumberedCase{"AnotherNameOfTheListCarriesTheIndex",
                     "action,x,k0,a,OTHER120000,z",
                     150000,
                     120001,
                     {{0, "a"}}},
        NumberedCase{
            "AKeyAtTheCountReadsToTheCount", "action,x,k0,a,k150000,z", 150000, 150000, {{0, "a"}}},
        NumberedCase{"ANameOutsideTheListCarriesNothing",
                     "action,x,k0,a,kk120000,z,k0120000,z",
                     150000,
                     std::size_t{kMaxNumberedEntries},
                     {{0, "a"}}},
        NumberedCase{"LargestCount",
                     "action,x,k1,b",
                     INT_MAX,
                     std::size_t{kMaxNumberedEntries},
                     {{1, "b"}}}),
    [](const testing::TestParamInfo<NumberedCase>& info) { return std::string(info.param.name); });

// Even with a count of INT_MAX, entries beyond the bound are kept when the line really carries
// them: the highest index present, kEntries - 1, sets the size.
TEST(NumberedCounts, ALineCarryingMoreEntriesThanTheBoundIsReadWhole) {
    constexpr int kEntries = kMaxNumberedEntries + kMaxNumberedEntries / 2;
    std::string text = "action,x";
    for (int i = 0; i < kEntries; ++i) {
        text += ",k" + std::to_string(i) + "," + std::to_string(i);
    }
    const ParamList params = SplitQueryLine(text);
    const ParamIndex line(params);
    const std::vector<std::string> values = NumberedList(line, INT_MAX, kNames).values("k");
    ASSERT_EQ(values.size(), std::size_t{kEntries});
    // Each value is its own index, so the last slot proves that the line was read to its end.
    EXPECT_EQ(values[kEntries - 1], std::to_string(kEntries - 1));
}

// This overload reads the count from key "n". The BadCount mode decides the outcome for a missing,
// empty or unreadable count. Throws rejects all three. EmptyIsNone reads missing or empty as 0 but
// rejects "zwei". IsNone reads anything unreadable as 0. A negative count gives 0 in every mode.
TEST(NumberedCounts, ACountReadFromItsKeyIsAsStrictAsTheReaderAsks) {
    const struct {
        const char* count;  // none: the key is missing
        BadCount bad;
        std::optional<int> size;  // none: ConversionError
    } cases[] = {
        {"2", BadCount::Throws, 2},
        {"2", BadCount::EmptyIsNone, 2},
        {"+2", BadCount::IsNone, 2},
        {"-1", BadCount::Throws, 0},
        {"", BadCount::Throws, std::nullopt},
        {nullptr, BadCount::Throws, std::nullopt},
        {"", BadCount::EmptyIsNone, 0},
        {nullptr, BadCount::EmptyIsNone, 0},
        {"", BadCount::IsNone, 0},
        {"zwei", BadCount::Throws, std::nullopt},
        {"zwei", BadCount::EmptyIsNone, std::nullopt},
        {"zwei", BadCount::IsNone, 0},
    };
    for (const auto& c : cases) {
        // A null count leaves out the "n" key entirely, which is how the missing-key cases are
        // made.
        const std::string text =
            std::string("action,x,k0,a,k1,b") + (c.count ? std::string(",n,") + c.count : "");
        // The trace shows the line and the mode's numeric value, so a failing row of the table can
        // be identified.
        SCOPED_TRACE(text + " " + std::to_string(static_cast<int>(c.bad)));
        const ParamList params = SplitQueryLine(text);
        const ParamIndex line(params);
        if (c.size) {
            EXPECT_EQ(NumberedList(line, "n", "k", c.bad).size(), *c.size);
        } else {
            EXPECT_THROW(NumberedList(line, "n", "k", c.bad), ConversionError);
        }
    }
}

// The line has only eight fields, yet index 9 must still be read. Reading may not stop at the
// number of key pairs the line holds.
TEST(NumberedCounts, RefreshReadsAnIndexBeyondHalfTheLinesFields) {
    ClientRoster roster;
    testsupport::SentLines lines;
    refreshBranch(RosterContext{roster, lines, false},
                  SplitQueryLine("action,refresh,clientcount,10,ip9,1.2.3.4,computername9,5043"));
    // Indices 0 to 8 all have an empty IP and collapse into one row, which sorts ahead of the ip9
    // row.
    ASSERT_EQ(roster.rowCount(), 2);
    EXPECT_EQ(roster.row(0).ip, "");  // indices 0 to 8 have no keys: one empty row
    EXPECT_EQ(roster.row(1).ip, "1.2.3.4");
    EXPECT_EQ(roster.row(1).computerName, "PC");
}

// Every index below the count yields a name, and the indices without a key yield "".
TEST(NumberedCounts, RoomAnswerHasOneMemberPerIndex) {
    EXPECT_EQ(subclassNames(SplitQueryLine("action,sendsubclass,subclasscount,4,subclass3,5043")),
              (std::vector<std::string>{"", "", "", "PC"}));
}

}  // namespace
}  // namespace pallidor
