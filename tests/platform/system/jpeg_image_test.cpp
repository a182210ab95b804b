/*
 * Checks the JPEG decoders against pictures encoded by the shared test helpers. loadJpeg yields an
 * opaque RGB32 QImage; decodeJpegRgb yields a packed R, G, B byte buffer that must match it
 * exactly; and loadJpegInto decodes into an existing image, reusing its memory while the size
 * stays the same. Baseline, progressive, odd-sized and grey pictures must decode. Input that is
 * not JPEG, or that ends before the scan, must be refused by both decoders. A picture cut after
 * its header decodes as far as its data goes, and a header claiming a huge size is refused.
 */
#include "platform/system/jpeg_image.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "jpeg_test_pictures.h"

namespace pallidor {
namespace {

using test::encodeJpeg;
using test::near;
using test::quadrants;

// One picture to encode, named for the trace, with whether to encode it progressively.
struct PictureCase {
    const char* name;
    QImage picture;
    bool progressive;
};

TEST(LoadJpeg, DecodesWholePicturesOfEveryKind) {
    const PictureCase cases[] = {
        {"baseline", quadrants(64, 48), false},
        {"progressive", quadrants(64, 48), true},
        {"odd size", quadrants(37, 21), false},
        {"grey", quadrants(64, 48).convertToFormat(QImage::Format_Grayscale8), false},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // JPEG is lossy, so the colours read back are compared with near rather than for equality.
        const std::string bytes = encodeJpeg(c.picture, c.progressive);
        const std::optional<QImage> loaded = loadJpeg(bytes);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->format(), QImage::Format_RGB32);
        ASSERT_EQ(loaded->size(), c.picture.size());
        // One point in each quadrant of the picture, two pixels in from the picture's edges.
        for (const QPoint at :
             {QPoint(2, 2), QPoint(c.picture.width() - 3, 2), QPoint(2, c.picture.height() - 3),
              QPoint(c.picture.width() - 3, c.picture.height() - 3)}) {
            EXPECT_TRUE(near(loaded->pixelColor(at), c.picture.pixelColor(at)))
                << at.x() << ',' << at.y() << ' ' << loaded->pixelColor(at).name().toStdString();
            EXPECT_EQ(qAlpha(loaded->pixel(at)), 255);
        }

        // The plain buffer comes from the same decoding, in R, G, B order.
        const std::optional<RgbPixels> plain = decodeJpegRgb(bytes);
        ASSERT_TRUE(plain.has_value());
        ASSERT_EQ(QSize(plain->width, plain->height), loaded->size());
        bool same = true;
        for (int y = 0; y < plain->height; ++y) {
            for (int x = 0; x < plain->width; ++x) {
                // Three bytes a pixel, with rows packed back to back: for example, pixel (1, 1) of
                // a 64-wide buffer starts at (1 * 64 + 1) * 3 = 195.
                const unsigned char* p = &plain->rgb[(y * plain->width + x) * 3];
                // Exact equality here, since both results come from the same decoding.
                same = same && loaded->pixel(x, y) == qRgb(p[0], p[1], p[2]);
            }
        }
        EXPECT_TRUE(same);
    }
}

// A series of pictures into one image: the same size decodes into the image's own memory, a
// new size gets memory of its own; each time the image holds the new picture whole.
TEST(LoadJpeg, IntoAnImageReusesItsMemoryWhileTheSizeStays) {
    QImage image;
    ASSERT_TRUE(loadJpegInto(encodeJpeg(test::filled(64, 48, Qt::red)), image));
    // The address of the pixel memory, compared after the next load of the same size.
    const uchar* memory = image.constBits();

    ASSERT_TRUE(loadJpegInto(encodeJpeg(quadrants(64, 48)), image));
    EXPECT_EQ(image.constBits(), memory);
    EXPECT_TRUE(near(image.pixelColor(2, 2), Qt::red));
    EXPECT_TRUE(near(image.pixelColor(61, 2), Qt::green));
    EXPECT_TRUE(near(image.pixelColor(2, 45), Qt::blue));
    EXPECT_TRUE(near(image.pixelColor(61, 45), Qt::white));

    // A copy still shown elsewhere keeps its picture.
    const QImage shown = image;
    // The copy shares the image's memory, yet it must keep the green picture: the load must not
    // write into memory that `shown` still uses.
    ASSERT_TRUE(loadJpegInto(encodeJpeg(test::filled(64, 48, Qt::blue)), image));
    EXPECT_TRUE(near(image.pixelColor(61, 2), Qt::blue));
    EXPECT_TRUE(near(shown.pixelColor(61, 2), Qt::green));

    // A new size: the image takes that size, stays RGB32, and holds the new picture.
    ASSERT_TRUE(loadJpegInto(encodeJpeg(test::filled(32, 16, Qt::green)), image));
    EXPECT_EQ(image.size(), QSize(32, 16));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_TRUE(near(image.pixelColor(30, 14), Qt::green));
    // Input that is not a picture makes loadJpegInto return false.
    EXPECT_FALSE(loadJpegInto("not a picture", image));
}

TEST(LoadJpeg, RefusesWhatIsNoJpegPicture) {
    const std::string jpeg = encodeJpeg(quadrants(64, 48));
    // FF DA is the start-of-scan marker; cutting before it leaves the headers without any picture
    // data.
    const std::size_t scanStart = jpeg.find("\xFF\xDA");
    ASSERT_NE(scanStart, std::string::npos);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A valid picture in another format, which the JPEG decoders must still refuse.
    quadrants(16, 16).save(&buffer, "PNG");

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not a picture"},
        {"start marker only", "\xFF\xD8"},
        {"header cut before the scan", jpeg.substr(0, scanStart)},
        {"png", png.toStdString()},
        {"tail of a jpeg", jpeg.substr(2)},
    };
    // "tail of a jpeg" lacks only the two-byte start marker, yet both decoders must refuse it.
    for (const auto& c : cases) {
        EXPECT_FALSE(loadJpeg(c.bytes).has_value()) << c.name;
        EXPECT_FALSE(decodeJpegRgb(c.bytes).has_value()) << c.name;
    }
}

TEST(LoadJpeg, PictureCutShortAfterItsHeaderDecodesAsFarAsItGoes) {
    const QImage picture = quadrants(256, 256);
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const std::string bytes = encodeJpeg(picture, progressive);
        // Keeps the first three quarters of the bytes, so the header is whole and only part of the
        // scan data is present.
        const std::optional<QImage> loaded = loadJpeg(bytes.substr(0, bytes.size() * 3 / 4));
        ASSERT_TRUE(loaded.has_value());
        ASSERT_EQ(loaded->size(), picture.size());
        if (!progressive) {
            // The top half arrived whole; the rows after the cut are what libjpeg fills in.
            EXPECT_TRUE(near(loaded->pixelColor(10, 10), Qt::red));
            EXPECT_TRUE(near(loaded->pixelColor(250, 10), Qt::green));
            // The bottom-right quadrant is white in the picture; past the cut it must not come out
            // white.
            EXPECT_FALSE(near(loaded->pixelColor(250, 250), Qt::white));
        }
    }
}

TEST(LoadJpeg, HeaderClaimingAHugePictureIsRefused) {
    std::string bytes = encodeJpeg(quadrants(64, 48));
    // FF C0 is the baseline frame marker; frame + 5 reaches the height, and the four bytes written
    // there cover the height and width.
    const std::size_t frame = bytes.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // Frame header: marker, length (2), precision (1), height (2), width (2).
    bytes.replace(frame + 5, 4, "\xFF\xDC\xFF\xDC");
    EXPECT_FALSE(loadJpeg(bytes).has_value());
}

}  // namespace
}  // namespace pallidor
