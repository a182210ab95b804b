#include "core/screenshots/screenshot_view.h"

#include <gtest/gtest.h>

#include <string>

namespace pallidor {
namespace {

TEST(ScreenshotView, ClientSizeFromSetting) {
    const struct {
        std::string value;
        PixelSize size;
    } cases[] = {{"640", {640, 480}},  {"800", {800, 600}},    {"1024", {1024, 768}},
                 {"1280", {800, 600}}, {"", {800, 600}},       {"1024 ", {800, 600}},
                 {" 640", {800, 600}}, {"640x480", {800, 600}}};
    for (const auto& c : cases) {
        EXPECT_EQ(screenshotClientSize(c.value), c.size) << '"' << c.value << '"';
    }
}

TEST(ScreenshotView, FittedOnlyOnExactYes) {
    EXPECT_TRUE(screenshotFitted("yes"));
    for (const char* value : {"Yes", "YES", "yes ", "no", "", "1", "true"}) {
        EXPECT_FALSE(screenshotFitted(value)) << '"' << value << '"';
    }
}

TEST(ScreenshotView, FitKeepsAspectAndCentres) {
    const struct {
        PixelSize picture;
        PixelSize area;
        PixelRect fit;
    } cases[] = {
        {{1600, 1200}, {800, 600}, {0, 0, 800, 600}},       // same aspect, reduced
        {{320, 240}, {1024, 768}, {0, 0, 1024, 768}},       // same aspect, enlarged
        {{1920, 1080}, {800, 600}, {0, 75, 800, 450}},      // wider: full width
        {{1080, 1920}, {800, 600}, {231, 0, 337, 600}},     // taller: full height
        {{400, 100}, {800, 600}, {0, 200, 800, 200}},       // wide strip, enlarged
        {{1, 1}, {640, 480}, {80, 0, 480, 480}},            // one pixel
        {{0, 0}, {640, 480}, {320, 240, 0, 0}},             // no picture
        {{65500, 65500}, {1024, 768}, {128, 0, 768, 768}},  // no overflow
    };
    for (const auto& c : cases) {
        const PixelRect fit = fitCentred(c.picture, c.area);
        EXPECT_EQ(fit, c.fit) << c.picture.width << 'x' << c.picture.height << " in "
                              << c.area.width << 'x' << c.area.height << " gave " << fit.x << ','
                              << fit.y << ' ' << fit.width << 'x' << fit.height;
    }
}

}  // namespace
}  // namespace pallidor
