/*
 * Checks ReceiveBuffer, which collects bytes from append and hands out complete lines through
 * takeLine. Lines are cut only at CR LF, and the CR LF itself is dropped. pending shows everything
 * held, including complete lines not yet taken, and discardIncompleteLine drops only the
 * unfinished tail. The tests feed reads cut at any point, lines of very different lengths, and
 * takes nested inside the handling of earlier lines.
 */
#include "protocol/receive_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pallidor {
namespace {

using Lines = std::vector<std::string>;

// Takes lines until takeLine gives none, which happens at the first incomplete line or when the
// buffer is empty.
Lines takeAll(ReceiveBuffer& buffer) {
    Lines lines;
    while (auto line = buffer.takeLine()) {
        lines.push_back(*line);
    }
    return lines;
}

// Each entry of reads is one append. linesAfterEachRead holds, at the same index, the lines taken
// right after that append, so both must have the same length. pending is what stays at the end.
struct FramingCase {
    std::string name;
    std::vector<std::string> reads;
    std::vector<Lines> linesAfterEachRead;
    std::string pending;
};

class FramingTest : public testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, CutsCompleteLines) {
    ReceiveBuffer buffer;
    const FramingCase& c = GetParam();
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        buffer.append(c.reads[i]);
        EXPECT_EQ(takeAll(buffer), c.linesAfterEachRead[i]) << "after read " << i;
    }
    EXPECT_EQ(buffer.pending(), c.pending);
}

// A CR at the end of a read is held until the next byte shows whether LF follows. A CR or LF alone
// stays in the line, so a\r\r\nb gives a\r. In ByteByByte, x comes out on the first LF and an
// empty line on the second.
INSTANTIATE_TEST_SUITE_P(
    Table, FramingTest,
    testing::Values(
        FramingCase{"CrAndLfInTwoReads", {"a,b\r", "\nc"}, {{}, {"a,b"}}, "c"},
        FramingCase{"TwoLinesInOneRead", {"one\r\ntwo\r\n"}, {{"one", "two"}}, ""},
        FramingCase{"TwoEmptyLines", {"\r\n\r\n"}, {{"", ""}}, ""},
        FramingCase{"LoneCrAndLfAreOrdinary", {"a\rb\nc\n\r", "\r\n"}, {{}, {"a\rb\nc\n\r"}}, ""},
        FramingCase{"CrCrLf", {"a\r\r\nb"}, {{"a\r"}}, "b"},
        FramingCase{
            "ByteByByte", {"x", "\r", "\n", "\r", "\n", "y"}, {{}, {}, {"x"}, {}, {""}, {}}, "y"},
        FramingCase{"PartialLineKeptAcrossReads",
                    {"act", "ion,re", "fresh\r\nnext"},
                    {{}, {}, {"action,refresh"}},
                    "next"},
        FramingCase{
            "LineLongerThanWhatFollowsIt", {"longer\r\nne", "xt\r\n"}, {{"longer"}, {"next"}}, ""},
        FramingCase{"LinesAfterOneHandedOnWithTheBuffer",
                    {"x\r\nlonger\r\nb\r\nc"},
                    {{"x", "longer", "b"}},
                    "c"},
        FramingCase{"BinaryBytesPassUnchanged",
                    {std::string("\0\xFF\r\n", 4)},
                    {{std::string("\0\xFF", 2)}},
                    ""}),
    [](const testing::TestParamInfo<FramingCase>& info) { return info.param.name; });

// A thousand short lines and the first 500 bytes of a 100000-byte line arrive together. After the
// short lines are taken, the partial long line must survive and join the rest from the next read.
TEST(ReceiveBuffer, LongLineAfterManyShortOnes) {
    ReceiveBuffer buffer;
    std::string bytes;
    Lines expected;
    for (int i = 0; i < 1000; ++i) {
        expected.push_back("line" + std::to_string(i));
        bytes += expected.back() + "\r\n";
    }
    const std::string longLine(100000, 'z');
    buffer.append(bytes + longLine.substr(0, 500));
    Lines taken = takeAll(buffer);
    buffer.append(longLine.substr(500) + "\r\n");
    Lines rest = takeAll(buffer);
    taken.insert(taken.end(), rest.begin(), rest.end());
    expected.push_back(longLine);
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(buffer.pending().empty());
}

TEST(ReceiveBuffer, DiscardIncompleteLineKeepsCompleteOnes) {
    ReceiveBuffer buffer;
    buffer.append("one\r\ntwo\r\nthree\r\npar");
    EXPECT_EQ(buffer.takeLine(), "one");
    buffer.append("t\r");
    // t\r has made the held tail part\r. The discard drops it, CR included, so the LF of the next
    // read starts the line \nnext, while two and three stay untouched.
    buffer.discardIncompleteLine();
    EXPECT_EQ(buffer.pending(), "two\r\nthree\r\n");
    buffer.append("\nnext\r\n");
    EXPECT_EQ(takeAll(buffer), (Lines{"two", "three", "\nnext"}));
    buffer.append("cut");
    buffer.discardIncompleteLine();
    EXPECT_TRUE(buffer.pending().empty());
}

// A handler that appends while an earlier line is still being handled, as a nested event
// loop does: every line is taken exactly once and lines start in the order they arrived.
TEST(ReceiveBuffer, NestedTakeHandsEachLineOnceInOrder) {
    ReceiveBuffer buffer;
    Lines started;
    std::function<void()> drain = [&] {
        while (auto line = buffer.takeLine()) {
            started.push_back(*line);
            // first appends and drains again. That takes second, whose own drain takes third and
            // stops at the incomplete fou. Back in the outer loop, the rest of fourth and then
            // fifth arrive and are taken there.
            if (*line == "first") {
                buffer.append("third\r\nfou");
                drain();
                buffer.append("rth\r\nfifth\r\n");
            } else if (*line == "second") {
                drain();
            }
        }
    };
    buffer.append("first\r\nsecond\r\n");
    drain();
    EXPECT_EQ(started, (Lines{"first", "second", "third", "fourth", "fifth"}));
    EXPECT_TRUE(buffer.pending().empty());
}

}  // namespace
}  // namespace pallidor
