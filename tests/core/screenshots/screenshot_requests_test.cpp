#include "core/screenshots/screenshot_requests.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "protocol/errors.h"

namespace pallidor {
namespace {

struct WriteCase {
    const char* fileName;
    bool busy;
    const char* peerIp;
    bool granted;
};

class ScreenshotWriteDecision : public testing::TestWithParam<WriteCase> {};

TEST_P(ScreenshotWriteDecision, GrantsOnlyTheRequestedFileToAnAskedIdleComputer) {
    const WriteCase& c = GetParam();
    ScreenshotState state;
    state.requested("10.0.0.5");
    state.requested("10.0.0.7");
    state.ScreenshotBusy = c.busy;

    EXPECT_EQ(state.writeFile(c.fileName, c.peerIp), c.granted);
    if (c.granted) {
        EXPECT_TRUE(state.ScreenshotBusy);
        ASSERT_TRUE(state.ScreenshotStream.has_value());
        EXPECT_TRUE(state.ScreenshotStream->empty());
        EXPECT_EQ(state.ScreenshotRequests, (std::set<std::string, std::less<>>{"10.0.0.7"}));
    } else {
        EXPECT_EQ(state.ScreenshotBusy, c.busy);
        EXPECT_FALSE(state.ScreenshotStream.has_value());
        EXPECT_EQ(state.ScreenshotRequests.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenshotWriteDecision,
                         testing::Values(WriteCase{"screenshot.jpg", false, "10.0.0.5", true},
                                         WriteCase{"Screenshot.jpg", false, "10.0.0.5", false},
                                         WriteCase{"screenshot.JPG", false, "10.0.0.5", false},
                                         WriteCase{"dir/screenshot.jpg", false, "10.0.0.5", false},
                                         WriteCase{"C:\\screenshot.jpg", false, "10.0.0.5", false},
                                         WriteCase{"screenshot.jpg ", false, "10.0.0.5", false},
                                         WriteCase{"other.jpg", false, "10.0.0.5", false},
                                         WriteCase{"", false, "10.0.0.5", false},
                                         WriteCase{"screenshot.jpg", true, "10.0.0.5", false},
                                         WriteCase{"screenshot.jpg", false, "10.0.0.6", false},
                                         WriteCase{"screenshot.jpg", false, "10.0.0.50", false}));

TEST(ScreenshotState, AskingTwiceKeepsOneRequest) {
    ScreenshotState state;
    state.requested("10.0.0.5");
    state.requested("10.0.0.5");
    EXPECT_EQ(state.ScreenshotRequests.size(), 1u);
}

TEST(ScreenshotState, OneTransferAtATimeAndOneAcceptancePerRequest) {
    ScreenshotState state;
    state.requested("10.0.0.5");
    state.requested("10.0.0.7");
    ASSERT_TRUE(state.writeFile("screenshot.jpg", "10.0.0.5"));
    EXPECT_FALSE(state.writeFile("screenshot.jpg", "10.0.0.7"));

    std::string shown;
    state.transferComplete("JPEG bytes", [&](const std::string& bytes) {
        EXPECT_EQ(state.ScreenshotStream, bytes);
        shown = bytes;
    });
    EXPECT_EQ(shown, "JPEG bytes");
    EXPECT_FALSE(state.ScreenshotBusy);
    EXPECT_FALSE(state.ScreenshotStream.has_value());

    // 10.0.0.5 was served since it was asked; 10.0.0.7 is still waiting for its turn.
    EXPECT_FALSE(state.writeFile("screenshot.jpg", "10.0.0.5"));
    EXPECT_TRUE(state.writeFile("screenshot.jpg", "10.0.0.7"));
}

TEST(ScreenshotState, CompletionLeavesTheConsoleIdleWhateverShowingDid) {
    ScreenshotState state;
    state.requested("10.0.0.5");
    ASSERT_TRUE(state.writeFile("screenshot.jpg", "10.0.0.5"));
    // A settings value that is not text stops the showing without a message.
    EXPECT_NO_THROW(state.transferComplete("x", [](const std::string&) {
        throw ConsoleError("Ungültiger Datentyp für 'screenshotsize'");
    }));
    EXPECT_FALSE(state.ScreenshotBusy);
    EXPECT_FALSE(state.ScreenshotStream.has_value());

    state.requested("10.0.0.5");
    ASSERT_TRUE(state.writeFile("screenshot.jpg", "10.0.0.5"));
    EXPECT_THROW(state.transferComplete(
                     "x", [](const std::string&) { throw std::logic_error("unexpected"); }),
                 std::logic_error);
    EXPECT_FALSE(state.ScreenshotBusy);
    EXPECT_FALSE(state.ScreenshotStream.has_value());
}

}  // namespace
}  // namespace pallidor
