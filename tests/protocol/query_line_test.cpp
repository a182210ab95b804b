#include "protocol/query_line.h"

#include <gtest/gtest.h>

namespace pallidor {
namespace {

struct SplitCase {
    std::string line;
    ParamList fields;
};

class SplitQueryLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitQueryLineTest, GivesFields) {
    EXPECT_EQ(SplitQueryLine(GetParam().line), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitQueryLineTest,
    testing::Values(
        SplitCase{"action,refresh,clientcount,2", {"action", "refresh", "clientcount", "2"}},
        SplitCase{"a,,b", {"a", "", "b"}}, SplitCase{"a b", {"a", "b"}},
        SplitCase{"a , b", {"a", "b"}}, SplitCase{"a,", {"a", ""}}, SplitCase{"a, ", {"a"}},
        SplitCase{",", {"", ""}}, SplitCase{",a", {"", "a"}}, SplitCase{"", {}},
        SplitCase{" \t\x01 ", {}}, SplitCase{"\"a,b\",c", {"a,b", "c"}},
        SplitCase{"\"ab\"cd", {"ab", "cd"}}, SplitCase{"\"abc", {"ab"}}, SplitCase{"\"", {""}},
        SplitCase{"x\"y", {"x\"y"}}, SplitCase{"\"a\"\"b\",c", {"a\"b", "c"}},
        SplitCase{"action,message,text,a b", {"action", "message", "text", "a", "b"}},
        SplitCase{"a\r\nb\nc", {"a", "b", "c"}}, SplitCase{std::string("a,b\0,c", 6), {"a", "b"}},
        SplitCase{std::string("\"a\0\"", 4), {""}},
        SplitCase{"\xC4\xFF,\x80", {"\xC4\xFF", "\x80"}}));

TEST(AsciiLower, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(asciiLower("AbZ@[`{\xC4"), "abz@[`{\xC4");
}

struct LookupCase {
    ParamList params;
    std::string key;
    std::string value;
};

class ParamLookupTest : public testing::TestWithParam<LookupCase> {};

// Both lookups must give the same value in every case.
TEST_P(ParamLookupTest, GetParamValueAndIndexAgree) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(GetParamValue(c.params, c.key), c.value);
    EXPECT_EQ(ParamIndex(c.params).value(c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParamLookupTest,
    testing::Values(LookupCase{{"action", "refresh"}, "ACTION", "refresh"},
                    LookupCase{{"ActIon", "refresh"}, "aCTION", "refresh"},
                    LookupCase{{"\xE4", "1"}, "\xC4", ""},
                    LookupCase{{"k", "1", "k", "2"}, "k", "2"},
                    LookupCase{{"k", "1", "K", "2"}, "k", "2"},
                    LookupCase{{"k", "1", "k"}, "k", ""}, LookupCase{{"k"}, "k", ""},
                    LookupCase{{"k", "1"}, "missing", ""},
                    LookupCase{{"a", "1", "b"}, "missing", ""},
                    LookupCase{{"a", "1", "b", "2", "c"}, "missing", ""}, LookupCase{{}, "k", ""},
                    LookupCase{{"a", "k", "b", "1"}, "k", ""},
                    LookupCase{{"a", "k", "k", "2"}, "k", "2"}, LookupCase{{"", "x"}, "", "x"}));

}  // namespace
}  // namespace pallidor
