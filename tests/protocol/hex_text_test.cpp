/*
 * Pins down the hex text codec: StrToHexStr writes two upper-case digits per byte, while
 * HexStrToStr reads pairs in either case, drops a lone trailing digit, and returns a fixed failure
 * text if any pair is bad.
 */
#include "protocol/hex_text.h"

#include <gtest/gtest.h>

namespace pallidor {
namespace {

TEST(StrToHexStr, WritesTwoUpperCaseDigitsPerByte) {
    EXPECT_EQ(StrToHexStr("abc"), "616263");
    EXPECT_EQ(StrToHexStr("\xFF"), "FF");
    EXPECT_EQ(StrToHexStr(std::string("\0\x0A\xC4", 3)), "000AC4");
    EXPECT_EQ(StrToHexStr(""), "");
}

TEST(HexStrToStr, DecodesPairsOfEitherCase) {
    EXPECT_EQ(HexStrToStr("4a4B"), "JK");
    // The odd trailing digit is dropped, so "41" gives A and the last "4" is ignored rather than
    // treated as an error.
    EXPECT_EQ(HexStrToStr("414"), "A");
    EXPECT_EQ(HexStrToStr(""), "");
    EXPECT_EQ(HexStrToStr("0041"), std::string("\0A", 2));
}

TEST(HexStrToStr, BadPairGivesFailureTextOnly) {
    EXPECT_EQ(HexStrToStr("41G1"), "failed hex conversion");
    EXPECT_EQ(HexStrToStr("4141 1"), "failed hex conversion");
    EXPECT_EQ(HexStrToStr("41-1"), "failed hex conversion");
}

TEST(HexText, RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(HexStrToStr(StrToHexStr(all)), all);
}

}  // namespace
}  // namespace pallidor
