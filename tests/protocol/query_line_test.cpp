/*
 * Checks the query-line reader. SplitQueryLine cuts a line into fields, and GetParamValue,
 * ParamIndex and its numbered reads look values up by key, each checked against the plain scan.
 * Lookups treat the fields as key and value pairs, with keys only at even positions.
 * readEntriesInOrder, a one-pass reader of counted numbered entries, is run through a recording
 * visitor and compared with NumberedList over a ParamIndex of the same fields.
 */
#include "protocol/query_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor {
namespace {

// One table row: the raw line and the fields SplitQueryLine must give for it, compared whole with
// ==.
struct SplitCase {
    std::string line;
    ParamList fields;
};

class SplitQueryLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitQueryLineTest, GivesFields) {
    EXPECT_EQ(SplitQueryLine(GetParam().line), GetParam().fields);
}

// The rows fix the splitting rules. A comma or a run of blanks and control bytes parts fields, and
// blanks around a comma count as one cut. A comma just before the end leaves an empty last field,
// while a blank after that comma does not. CR and LF part fields too, and a NUL ends the line. A
// quoted field may hold commas, and a doubled quote inside it stands for one quote. A quote inside
// an unquoted field stays as it is, and bytes above 0x7F pass unchanged.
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
        // A NUL in the middle of a long line and one at the start of its second block.
        SplitCase{std::string("0123456789abcde,0123456789,c\0,d,e,f,g,h", 40),
                  {"0123456789abcde", "0123456789", "c"}},
        SplitCase{std::string("0123456789,bcdef\0,0123456789,abc", 33), {"0123456789", "bcdef"}},
        SplitCase{"\xC4\xFF,\x80", {"\xC4\xFF", "\x80"}},
        // Blanks and quotes before fields, which then no longer start where they stood.
        SplitCase{"  \"a\"\"b\" , plain0123456789abcdef,\"q\" ,x,",
                  {"a\"b", "plain0123456789abcdef", "q", "x", ""}}));

// Only A to Z fold. Their neighbours @, [, ` and { and the byte 0xC4 stay as they are.
TEST(AsciiLower, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(asciiLower("AbZ@[`{\xC4"), "abz@[`{\xC4");
}

// A row holds the fields as key and value pairs, the key asked for, and the value both lookups
// must give, which is empty when nothing matches.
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

// Keys match without regard to ASCII case, but 0xE4 and 0xC4 stay apart. The last pair with the
// key wins, even when that last key has no value after it, as in {k,1,k}. A key standing at a
// value position, like k in {a,k,b,1}, is not found, and an empty key matches an empty field.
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

// The index and its numbered reads against the plain scan, over lines whose numbered keys
// repeat, change case, carry leading zeros or large numbers, stand at value positions, or
// come before their number's array reaches them.
std::string numberedLine(const std::string& name, int from, int to) {
    // Builds one ",name<i>,v<i>" pair for each i in [from, to). For example, numberedLine("k", 0,
    // 2) gives ",k0,v0,k1,v1", and from >= to gives an empty string; the leading comma lets the
    // result be appended to a line.
    std::string line;
    for (int i = from; i < to; ++i) {
        line += "," + name + std::to_string(i) + ",v" + std::to_string(i);
    }
    return line;
}

// Each name is read through numbered for indices 0 to 109 and compared with the scan for the name
// plus the decimal index. So ip00 must stay apart from ip0, and x12 must serve both name x at 12
// and name x1 at 2.
TEST(ParamIndexNumbered, AgreesWithThePlainScan) {
    const std::vector<std::string> lines = {
        "action,refresh,ip0,a,ip1,b,IP0,c",
        "ip00,x,ip0,y,ip01,z",
        "ip0,a,x,ip1,b,ip2",
        "ip5,a,ip999999999,b,ip1000000000,c,ip4294967296,d",
        "x1,a,x12,b,x,c,x2,d",
        "\"ip0\",q,\"IP1\",r,ip-1,s,5,t,0,u",
        "k100,early" + numberedLine("k", 0, 60) + ",k100,late,k70,x" + numberedLine("k", 40, 45),
        "k70,first" + numberedLine("k", 0, 30) + ",k70,second",
        "username0,\xC4,USERNAME0,\xE4,\xC4"
        "0,1,\xE4"
        "0,2",
        "a,,b,,c" + numberedLine("ip", 0, 3) + ",ip3",
        "",
    };
    // The empty name reads plain number keys such as 5 and 0. IP and username check case folding,
    // 0xC4 checks that a byte above 0x7F is not folded, and missing finds nothing.
    const std::vector<std::string> names = {"ip", "IP",       "k",    "x",      "x1",
                                            "",   "username", "\xC4", "missing"};
    for (const std::string& text : lines) {
        const ParamList params = SplitQueryLine(text);
        const ParamIndex index(params);
        // Every field of the line, values included, is also looked up as a key, so keys at value
        // positions are tried as well.
        std::vector<std::string> keys(params.begin(), params.end());
        for (const std::string& name : names) {
            const ParamIndex::NumberedKey numbered = index.numbered(name);
            for (int i = 0; i < 110; ++i) {
                const std::string key = name + std::to_string(i);
                EXPECT_EQ(numbered[i], GetParamValue(params, key)) << text << " / " << key;
                keys.push_back(key);
            }
        }
        // These keys lie outside the numbered reads: numbers beyond the int range, a leading zero,
        // a minus sign, and a key with no number.
        keys.insert(keys.end(), {"ip1000000000", "ip4294967296", "ip00", "ip-1", "action"});
        for (const std::string& key : keys) {
            // view must agree with the scan both for the key as written and for its lower-case
            // form.
            EXPECT_EQ(index.view(key), GetParamValue(params, key)) << text << " / " << key;
            EXPECT_EQ(index.view(asciiLower(key)), GetParamValue(params, asciiLower(key)))
                << text << " / " << key;
        }
    }
}

// What readEntriesInOrder hands on.
struct HandedOn final : EntryVisitor {
    // count starts at -1, so a second call to size is flagged.
    void size(int entries) override {
        EXPECT_EQ(count, -1) << "size told twice";
        count = entries;
    }
    // Flags an entry that comes before the count, and copies each value into a string so the
    // record stays whole after the call returns.
    void entry(std::span<const std::string_view> values) override {
        EXPECT_GE(count, 0) << "an entry before the size";
        entries.emplace_back(values.begin(), values.end());
    }
    int count = -1;
    std::vector<std::vector<std::string>> entries;
};

// The one-pass reader takes the proxy's order and what else it can read exactly, hands on
// what the index reads, and gives up on every line where an entry could change after it was
// handed on.
TEST(ReadEntriesInOrder, HandsOnWhatTheIndexReadsOrGivesUp) {
    // One line, and whether readEntriesInOrder must take it (true) or give up (false).
    struct Case {
        std::string line;
        bool inOrder;
    };
    // Lines taken keep the count before every entry key and name each entry once. They may still
    // skip numbers, repeat the count before any entry, quote fields, or name entries beyond the
    // count. Lines given up repeat an entry, also in another case, or name a low entry after a far
    // higher one of the same name. They may also put a count after an entry, follow a count key
    // with a value that is not a number, or have no count at all.
    const std::vector<Case> cases = {
        {"action,refresh,clientcount,2,a0,x,b0,y,a1,z,b1,w", true},
        {"clientcount,4,b0,y,a0,x,a2,z,x0,q,b3", true},
        {"clientcount,2,A0,x,B1,y,action,refresh", true},
        {"clientcount,2,a0,x,a00,q,a01,r,a1234567890,s,b", true},
        {"\"clientcount\",2,\"a0\",\"x,y\",b1,\"\"", true},
        {"clientcount,1,clientcount,2,a0,x,a1,y", true},
        {"clientcount,1,a0,x,a7,beyond,b7,beyond", true},
        {"clientcount,3", true},
        {"clientcount,0,a0,x", true},
        {"clientcount,-2,a0,x", true},
        {"clientcount,100001,a0,x,b99999,y", true},
        {"clientcount,150000,a0,x,b120000,y", true},
        {"clientcount,150000,a120000,y,B150000,z", true},
        {"clientcount,2147483647,a0,x,b100002,y,a100003", true},
        {"clientcount,150000,a120000,y,a7,x", false},
        {"clientcount,2,a0,x,a1,y,a0,z", false},
        {"clientcount,2,a0,x,b1,y,b0,z", false},
        {"clientcount,2,a0,x,A0,z", false},
        {"clientcount,1,a0,x,a5,beyond,a0,again", false},
        {"clientcount,2,a0,x,clientcount,1", false},
        {"a0,x,clientcount,1", false},
        {"clientcount,zwei,clientcount,2,a0,x", false},
        {"clientcount,1x,a0,x", false},
        {"clientcount", false},
        {"a0,x", false},
        {"", false},
    };
    // B differs in case from the b that NumberedList is asked for below, and some lines write A0
    // or B1, so both readers must fold case.
    const std::array<std::string_view, 2> names = {"a", "B"};
    for (const Case& c : cases) {
        const ParamList params = SplitQueryLine(c.line);
        HandedOn handedOn;
        // When the reader gives up, nothing more is checked: what the visitor got before the false
        // return is left unchecked.
        ASSERT_EQ(readEntriesInOrder(params, "clientcount", names, handedOn), c.inOrder) << c.line;
        if (!c.inOrder) {
            continue;
        }
        const ParamIndex index(params);
        const NumberedList list(index, "ClientCount", names);
        // The count told is roomFor of the list's size and the field count, while the number of
        // entries handed on is exactly the list's size.
        EXPECT_EQ(handedOn.count, roomFor(list.size(), params.size())) << c.line;
        ASSERT_EQ(handedOn.entries.size(), static_cast<std::size_t>(list.size())) << c.line;
        for (int i = 0; i < list.size(); ++i) {
            EXPECT_EQ(handedOn.entries[static_cast<std::size_t>(i)],
                      (std::vector<std::string>{list.value("a", i), list.value("b", i)}))
                << c.line << " / " << i;
        }
    }
}

}  // namespace
}  // namespace pallidor
