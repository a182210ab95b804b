/*
 * Checks the text helpers: byte substring search, the cut at a first separator, strict decimal
 * parsing with strToInt, and wireText, wireCharacter and wireByte. These last three map between
 * UTF-8 text and the Windows-1252 bytes on the wire. The invalid integer cases also fix the
 * ConversionError message word for word.
 */
#include "protocol/text_helpers.h"

#include <gtest/gtest.h>

#include "protocol/errors.h"

namespace pallidor {
namespace {

TEST(HasSubstring, MatchesBytesCaseSensitive) {
    EXPECT_TRUE(HasSubstring("abc", "bc"));
    EXPECT_FALSE(HasSubstring("abc", "BC"));
    EXPECT_FALSE(HasSubstring("ab", "abc"));
    // An empty needle is found in any text, the empty text included.
    EXPECT_TRUE(HasSubstring("x", ""));
    EXPECT_TRUE(HasSubstring("", ""));
}

TEST(SplitFirst, CutsAtFirstSeparator) {
    // With no separator the head is empty and the rest keeps the whole input. Otherwise the
    // separator itself goes to neither part.
    const SplitResult none = SplitFirst("abc", "\r\n");
    EXPECT_EQ(none.head, "");
    EXPECT_EQ(none.rest, "abc");
    const SplitResult last = SplitFirst("a\r\n", "\r\n");
    EXPECT_EQ(last.head, "a");
    EXPECT_EQ(last.rest, "");
    const SplitResult two = SplitFirst("a\r\nb\r\nc", "\r\n");
    EXPECT_EQ(two.head, "a");
    EXPECT_EQ(two.rest, "b\r\nc");
}

struct IntCase {
    std::string text;
    int value;
};

class StrToIntValid : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValid, Converts) {
    EXPECT_EQ(strToInt(GetParam().text), GetParam().value);
}

// An optional + or - sign and leading zeros are accepted, across the whole int range. The low end
// is written -2147483647 - 1 because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Table, StrToIntValid,
                         testing::Values(IntCase{"0", 0}, IntCase{"12", 12}, IntCase{"-7", -7},
                                         IntCase{"+7", 7}, IntCase{"007", 7},
                                         IntCase{"2147483647", 2147483647},
                                         IntCase{"-2147483648", -2147483647 - 1}));

class StrToIntInvalid : public testing::TestWithParam<std::string> {};

TEST_P(StrToIntInvalid, ThrowsConversionError) {
    // strToInt must throw, and FAIL runs only if it returns. The message must quote the input
    // exactly.
    try {
        strToInt(GetParam());
        FAIL() << "no error for '" << GetParam() << "'";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.what(), "'" + GetParam() + "' is not a valid integer value");
    }
}

// Rejected inputs include blanks on either side, lone or doubled signs, trailing letters, decimals
// and hex-like text. Values one past either end of the int range are rejected too.
INSTANTIATE_TEST_SUITE_P(Table, StrToIntInvalid,
                         testing::Values("", "-", "+", "+-1", "--1", " 1", "1 ", "1a", "abc", "1.5",
                                         "$1A", "2147483648", "-2147483649",
                                         "99999999999999999999"));

struct WireCase {
    const char* name;
    std::string utf8;
    std::string wire;
};

class WireTextTest : public testing::TestWithParam<WireCase> {};

TEST_P(WireTextTest, ConvertsToWindows1252) {
    EXPECT_EQ(wireText(GetParam().utf8), GetParam().wire);
}

// Each character outside Windows-1252 gives one ?, a character beyond the basic plane included.
// Each byte that cannot start or complete UTF-8 gives its own ?, so the two-byte overlong form
// gives two.
INSTANTIATE_TEST_SUITE_P(
    Table, WireTextTest,
    testing::Values(WireCase{"Empty", "", ""},
                    WireCase{"PlainAscii", "Raum 1, PC-07: ok?!", "Raum 1, PC-07: ok?!"},
                    WireCase{"Umlauts", "äöüÄÖÜ", "\xE4\xF6\xFC\xC4\xD6\xDC"},
                    WireCase{"SharpS", "Grüße",
                             "Gr\xFC\xDF"
                             "e"},
                    WireCase{"Euro", "5 €", "5 \x80"},
                    WireCase{"QuotesAndDashes", "„x“ – …", "\x84x\x93 \x96 \x85"},
                    WireCase{"NotInTheCodePage", "Ω = 1", "? = 1"},
                    WireCase{"OutsideTheBasicPlaneIsOneCharacter", "a😀b", "a?b"},
                    WireCase{"ByteThatIsNoUtf8",
                             "a\xFF"
                             "b",
                             "a?b"},
                    WireCase{"CutSequence", "a\xC3", "a?"},
                    WireCase{"OverlongForm", "\xC0\xAE", "??"}),
    [](const testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

// All 256 bytes must survive wireCharacter and then wireByte, so the mapping is one to one.
TEST(WireText, EveryByteStandsForACharacterThatMapsBackToIt) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto wire = static_cast<unsigned char>(byte);
        EXPECT_EQ(static_cast<unsigned char>(wireByte(wireCharacter(wire))), wire) << byte;
    }
    EXPECT_EQ(wireCharacter(0x80), u'€');
    // 0x80 is the euro sign, while an unassigned byte such as 0x81 maps to the code point of the
    // same value.
    EXPECT_EQ(wireCharacter(0x81), 0x81);  // unassigned: the C1 control of the same value
}

}  // namespace
}  // namespace pallidor
