/*
 * Tests how LineBuilder writes a protocol line: comma-separated fields starting with action and
 * its name and ending in CRLF, with numbered key groups, quoting by encodeField, and refusal of
 * fields that would break the line. Each encoded field is checked again by splitting the built
 * line with SplitQueryLine.
 */
#include "protocol/line_builder.h"

#include <gtest/gtest.h>

#include "protocol/errors.h"
#include "protocol/query_line.h"
#include "protocol/text_helpers.h"

namespace pallidor {
namespace {

TEST(LineBuilder, WritesActionFirstAndEndsInCrLf) {
    EXPECT_EQ(LineBuilder("refresh").line(), "action,refresh\r\n");
    EXPECT_EQ(LineBuilder("login").add("user", "anna").add("").line(),
              "action,login,user,anna,\r\n");
}

TEST(LineBuilder, WritesNumberedEntriesWhereTheyAreAdded) {
    // addNumbered appends each index to the key, so {"a", "b,c"} gives k0,a,k1,"b,c" right where
    // it was called; the comma in the second value forces quotes.
    EXPECT_EQ(LineBuilder("x").add("n", "2").addNumbered("k", {"a", "b,c"}).add("end").line(),
              "action,x,n,2,k0,a,k1,\"b,c\",end\r\n");
    // ListValues::Hex writes each value as hex text, so PC becomes 5043, and the empty value
    // becomes an empty field.
    EXPECT_EQ(LineBuilder("x").addNumbered("k", {"PC", ""}, ListValues::Hex).line(),
              "action,x,k0,5043,k1,\r\n");
    EXPECT_EQ(LineBuilder("x").addNumbered("k", {}).add("n", "0").line(), "action,x,n,0\r\n");
    const std::vector<std::string> ips = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    // The callback form runs once per index and may add several fields, each suffixed with that
    // index; the suffix grows to two digits, as in Dst10 and n10.
    EXPECT_EQ(LineBuilder("x")
                  .addNumbered(ips.size(),
                               [&](NumberedFields& fields, std::size_t i) {
                                   fields.add("Dst", ips[i]).add("n", std::to_string(i * 2));
                               })
                  .line(),
              "action,x,Dst0,a,n0,0,Dst1,b,n1,2,Dst2,c,n2,4,Dst3,d,n3,6,Dst4,e,n4,8,Dst5,f,n5,10,"
              "Dst6,g,n6,12,Dst7,h,n7,14,Dst8,i,n8,16,Dst9,j,n9,18,Dst10,k,n10,20\r\n");
}

struct EncodeCase {
    std::string field;
    std::string encoded;
};

class EncodeFieldTest : public testing::TestWithParam<EncodeCase> {};

// Every field is written as expected and reads back unchanged in its place in the line.
TEST_P(EncodeFieldTest, ReadsBackUnchanged) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(encodeField(c.field), c.encoded);
    std::string line = LineBuilder("x").add(c.field).add("k", c.field).add("end").line();
    // Cutting off the trailing CRLF leaves only the fields, which SplitQueryLine must split back
    // into exactly the list that was added.
    line.resize(line.size() - 2);
    EXPECT_EQ(SplitQueryLine(line), (ParamList{"action", "x", c.field, "k", c.field, "end"}));
    // The field is also read back as the last one, with no comma after its closing quote.
    line = LineBuilder("x").add(c.field).line();
    line.resize(line.size() - 2);
    EXPECT_EQ(SplitQueryLine(line), (ParamList{"action", "x", c.field}));
}

// Quotes are added only for commas, spaces, tabs and control bytes, and only then are inner quotes
// doubled; x"y and high bytes pass bare.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodeFieldTest,
    testing::Values(EncodeCase{"plain", "plain"}, EncodeCase{"", ""},
                    EncodeCase{"action|lock", "action|lock"}, EncodeCase{"x\"y", "x\"y"},
                    EncodeCase{"\xC4pfel\xFF\x80", "\xC4pfel\xFF\x80"},
                    EncodeCase{"a,b", "\"a,b\""}, EncodeCase{",", "\",\""},
                    EncodeCase{"my app.exe", "\"my app.exe\""}, EncodeCase{" lead", "\" lead\""},
                    EncodeCase{"tab\there", "\"tab\there\""}, EncodeCase{"\x01", "\"\x01\""},
                    EncodeCase{"\"", "\"\"\"\""}, EncodeCase{"\"quoted\"", "\"\"\"quoted\"\"\""},
                    EncodeCase{"say \"hi\", bye", "\"say \"\"hi\"\", bye\""},
                    EncodeCase{"end \"", "\"end \"\"\""},
                    EncodeCase{"evil,action,logout", "\"evil,action,logout\""}));

class UnsendableFieldTest : public testing::TestWithParam<std::string> {};

TEST_P(UnsendableFieldTest, IsRefused) {
    EXPECT_THROW(encodeField(GetParam()), UnsendableField);
    EXPECT_THROW(LineBuilder("x").add(GetParam()), UnsendableField);
}

// Carriage return, line feed and NUL are refused even when they are the whole field.
INSTANTIATE_TEST_SUITE_P(Table, UnsendableFieldTest,
                         testing::Values("a\r\naction,logout", "a\rb", "a\nb", "\n",
                                         std::string("a\0b", 3), std::string(1, '\0')));

// Messages of errors are wire text, Windows-1252, like everything the error box shows.
TEST(UnsendableField, MessageIsGerman) {
    try {
        encodeField("a\nb");
        FAIL();
    } catch (const UnsendableField& error) {
        EXPECT_EQ(error.what(),
                  wireText("Ein Feld enthält einen Zeilenumbruch oder ein NUL-Zeichen und kann "
                           "nicht gesendet werden."));
    }
}

}  // namespace
}  // namespace pallidor
