/*
 * Renders every toolbar picture and the program icon at 32 and 128 pixels, then checks each
 * rendering in two ways. First, each must be square, opaque at its centre and near its top, and
 * transparent at all four corners. Second, no two renderings may be pixel-identical. allIcons
 * gathers the pictures by counting ToolbarPicture values from 0 through Keyboard. Each rendering
 * can also be written out as a PNG for a person to look at.
 */
#include "setup/toolbar_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <vector>

namespace {

struct NamedIcon {
    QString name;
    QIcon icon;
};

std::vector<NamedIcon> allIcons() {
    std::vector<NamedIcon> icons;
    // The loop runs up to and including Keyboard, so it assumes the enumerators are contiguous
    // from 0 and that Keyboard is the last one.
    for (int index = 0; index <= static_cast<int>(ToolbarPicture::Keyboard); ++index) {
        icons.push_back({QStringLiteral("toolbar-%1").arg(index),
                         toolbarIcon(static_cast<ToolbarPicture>(index))});
    }
    icons.push_back({QStringLiteral("program"), programIcon()});
    return icons;
}

QImage render(const QIcon& icon, int size) {
    // A device pixel ratio of 1.0 keeps the image exactly size by size whatever the screen
    // scaling, and ARGB32 gives qAlpha a uniform format to read.
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Writes the renderings where a person can look at them, when asked to.
void saveForReview(const QImage& image, const QString& name) {
    const QString directory = qEnvironmentVariable("PALLIDOR_PICTURES_OUT");
    if (directory.isEmpty()) {
        return;
    }
    QDir().mkpath(directory);
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on
    // to the next icon after a failed save.
    ASSERT_TRUE(image.save(QDir(directory).filePath(name + QStringLiteral(".png"))));
}

class ToolbarPicturesTest : public testing::TestWithParam<int> {};

TEST_P(ToolbarPicturesTest, EachIsARoundOpaqueFaceOfItsRequestedSize) {
    const int size = GetParam();
    for (const NamedIcon& named : allIcons()) {
        SCOPED_TRACE(named.name.toStdString());
        const QImage image = render(named.icon, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        const int last = size - 1;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        // The point at size/8 lies near the top edge (row 4 at 32, row 16 at 128), inside a round
        // face but away from the centre.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 8)), 255);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
            // Transparent corners, together with the opaque top and centre, are what distinguish a
            // round face from a filled square.
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        }
        saveForReview(image, QStringLiteral("%1-%2").arg(named.name).arg(size));
    }
}

TEST_P(ToolbarPicturesTest, NoTwoPicturesAreAlike) {
    const std::vector<NamedIcon> icons = allIcons();
    for (std::size_t a = 0; a < icons.size(); ++a) {
        for (std::size_t b = a + 1; b < icons.size(); ++b) {
            // QImage equality compares sizes, formats and pixels, so two icons fail this only if
            // their renderings at this size match exactly.
            EXPECT_NE(render(icons[a].icon, GetParam()), render(icons[b].icon, GetParam()))
                << icons[a].name.toStdString() << " and " << icons[b].name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolbarPicturesTest, testing::Values(32, 128));

}  // namespace
