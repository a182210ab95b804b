// Pictures stored as CMYK or YCCK, encoded by libjpeg itself, come out in RGB like any other.

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "jpeg_test_pictures.h"
#include "platform/system/jpeg_image.h"

namespace pallidor {
namespace {

using test::near;

// The ink of one pixel, as the plain form holds it: 0 is no ink.
std::vector<unsigned char> inkOf(QColor colour) {
    const int most = std::max({colour.red(), colour.green(), colour.blue()});
    const auto share = [most](int light) {
        return static_cast<unsigned char>(most == 0 ? 0 : 255 * (most - light) / most);
    };
    return {share(colour.red()), share(colour.green()), share(colour.blue()),
            static_cast<unsigned char>(255 - most)};
}

// `picture` as libjpeg stores it in `space` (CMYK or YCCK); with the Adobe marker the ink is
// given inverted, as the programs that write that marker do.
std::string encodeInk(const QImage& picture, J_COLOR_SPACE space, bool adobe) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    info.in_color_space = JCS_CMYK;
    info.input_components = 4;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, space);
    info.write_Adobe_marker = adobe;  // after the colour space, which sets it
    jpeg_set_quality(&info, 100, TRUE);
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int y = 0; y < picture.height(); ++y) {
        row.clear();
        for (int x = 0; x < picture.width(); ++x) {
            for (const unsigned char ink : inkOf(picture.pixelColor(x, y))) {
                row.push_back(adobe ? 255 - ink : ink);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

TEST(LoadJpeg, ShowsInkPicturesInTheirColours) {
    const struct {
        const char* name;
        J_COLOR_SPACE space;
        bool adobe;
    } cases[] = {
        {"CMYK, Adobe inverted", JCS_CMYK, true},
        {"YCCK, Adobe inverted", JCS_YCCK, true},
        {"CMYK, plain", JCS_CMYK, false},
    };
    // Full ink in each channel, no ink, and beside them a dark colour that needs black ink.
    QImage picture = test::filled(48, 32, QColor(128, 64, 0));
    QPainter(&picture).drawImage(0, 0, test::quadrants(32, 32));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = encodeInk(picture, c.space, c.adobe);
        const std::optional<QImage> shown = loadJpeg(bytes);
        const std::optional<RgbPixels> plain = decodeJpegRgb(bytes);
        ASSERT_TRUE(shown.has_value());
        ASSERT_TRUE(plain.has_value());
        ASSERT_EQ(shown->size(), picture.size());
        ASSERT_EQ(QSize(plain->width, plain->height), picture.size());
        EXPECT_EQ(shown->format(), QImage::Format_RGB32);
        for (const QPoint at :
             {QPoint(8, 8), QPoint(24, 8), QPoint(8, 24), QPoint(24, 24), QPoint(40, 16)}) {
            const QColor expected = picture.pixelColor(at);
            EXPECT_TRUE(near(shown->pixelColor(at), expected))
                << at.x() << ',' << at.y() << ' ' << shown->pixelColor(at).name().toStdString()
                << " for " << expected.name().toStdString();
            EXPECT_EQ(qAlpha(shown->pixel(at)), 255);
            const unsigned char* p =
                &plain->rgb[static_cast<std::size_t>(at.y() * plain->width + at.x()) * 3];
            EXPECT_EQ(qRgb(p[0], p[1], p[2]), shown->pixel(at));
        }
    }
}

}  // namespace
}  // namespace pallidor
