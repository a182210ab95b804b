/*
 * Draws the tool bar's pictures and the program icon as vector art through a QIconEngine. A
 * Picture pairs a face colour with a motif function. PictureEngine scales the painter so that the
 * 32-unit grid fills the largest centred square of the target rectangle. It then draws the face,
 * the motif and the gloss over both, in that order. toolbarIcon takes its pair from a table
 * indexed by ToolbarPicture's value, while programIcon builds its own pair. pixmap renders through
 * paint, so icons drawn directly and cached pixmaps look the same.
 */
#include "setup/toolbar_pictures.h"

#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Every picture is drawn on a grid of this many units, so at the nominal size one unit is a pixel.
constexpr qreal kGrid = 32.0;

// Outline colour shared by the monitor, magnifier, mailbox and keyboard strokes; the grey face
// serves the Locked, Magnifier and Unlocked pictures.
const QColor kOutline(0x33, 0x33, 0x38);
const QColor kGreyFace(0x8e, 0x95, 0x9d);

// The monitor's screen, where the motif of a picture goes.
const QRectF kScreen(7.8, 8.2, 16.4, 11.6);

void drawFace(QPainter& painter, const QColor& base) {
    // The gradient's focal point sits up and left of its centre, so the upper left of the button
    // is lightest and the rim darkest.
    QRadialGradient body(QPointF(16.0, 12.0), 17.0, QPointF(14.0, 7.0));
    body.setColorAt(0.0, base.lighter(145));
    body.setColorAt(0.55, base);
    body.setColorAt(1.0, base.darker(170));
    painter.setPen(QPen(base.darker(250), 1.0));
    painter.setBrush(body);
    // A circle of radius 15 around 16,16 leaves one unit of the 32-unit grid free on each side;
    // half of the 1-unit pen falls outside, reaching 0.5 and 31.5.
    painter.drawEllipse(QPointF(16.0, 16.0), 15.0, 15.0);
}

// The gloss lies over the motif too, as on a domed glass button.
void drawGloss(QPainter& painter) {
    // Fades from mostly opaque white at y 1.5 to fully transparent at y 14, so only the top of the
    // button shines.
    QLinearGradient gloss(0.0, 1.5, 0.0, 14.0);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawEllipse(QRectF(5.5, 1.8, 21.0, 12.5));
}

// Draws casing and stand around `kScreen`, filled with `screen`.
void drawMonitor(QPainter& painter, const QBrush& screen) {
    // The stand and foot are drawn first, so the casing's body, which reaches down to y 22, covers
    // the top of the stand where it starts at y 21.
    const QColor casing(0xe6, 0xe3, 0xda);
    painter.setPen(QPen(kOutline, 0.8));
    painter.setBrush(casing.darker(125));
    painter.drawPolygon(QPolygonF(
        {QPointF(14.0, 21.0), QPointF(18.0, 21.0), QPointF(19.0, 24.0), QPointF(13.0, 24.0)}));
    painter.drawRoundedRect(QRectF(9.5, 23.5, 13.0, 2.5), 1.0, 1.0);

    QLinearGradient body(0.0, 6.0, 0.0, 22.0);
    body.setColorAt(0.0, casing.lighter(106));
    body.setColorAt(1.0, casing.darker(118));
    painter.setBrush(body);
    // The body spans 5.5 to 26.5 by 6 to 22, while kScreen spans 7.8 to 24.2 by 8.2 to 19.8,
    // leaving a bezel of about 2.3 units at the sides and 2.2 at top and bottom.
    painter.drawRoundedRect(QRectF(5.5, 6.0, 21.0, 16.0), 2.0, 2.0);

    painter.setPen(QPen(kOutline, 0.7));
    // The screen is drawn last, so its fill and thinner outline lie on top of the casing.
    painter.setBrush(screen);
    painter.drawRect(kScreen);
}

QLinearGradient screenGradient(const QColor& top, const QColor& bottom) {
    // Runs diagonally across kScreen itself, so every motif drawn with this helper gets the same
    // corner-to-corner shading.
    QLinearGradient gradient(kScreen.topLeft(), kScreen.bottomRight());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    return gradient;
}

QPen stroke(const QColor& color, qreal width) {
    // Rounded caps and joins give the motif strokes soft ends and corners.
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawLocked(QPainter& painter) {
    drawMonitor(painter, screenGradient(QColor(0x3a, 0x44, 0x52), QColor(0x0c, 0x0f, 0x14)));
    // A faint reflection tells a dark screen from a hole.
    painter.setPen(stroke(QColor(255, 255, 255, 70), 1.2));
    // In grid units the reflection runs from 9.8,12.7 up to 14.3,9.7, across the upper left of the
    // screen.
    painter.drawLine(kScreen.topLeft() + QPointF(2.0, 4.5), kScreen.topLeft() + QPointF(6.5, 1.5));
}

void drawUnlocked(QPainter& painter) {
    // Centred on the screen at 16,14 with radius 9. The screen's corners lie about 10 units from
    // that centre, so they take the outer green.
    QRadialGradient lit(kScreen.center(), 9.0);
    lit.setColorAt(0.0, QColor(0xc8, 0xff, 0xa8));
    lit.setColorAt(1.0, QColor(0x2c, 0xb0, 0x1c));
    drawMonitor(painter, lit);
}

void drawPrompt(QPainter& painter) {
    drawMonitor(painter, QColor(0x08, 0x08, 0x0a));
    const QPointF origin = kScreen.topLeft();
    painter.setPen(stroke(QColor(0xf0, 0xf0, 0xf0), 1.3));
    // A chevron and an underscore on a black screen form a prompt; the chevron spans x 10 to 12.8
    // and y 11.2 to 16.4.
    painter.drawPolyline(QPolygonF(
        {origin + QPointF(2.2, 3.0), origin + QPointF(5.0, 5.6), origin + QPointF(2.2, 8.2)}));
    painter.drawLine(origin + QPointF(7.0, 8.4), origin + QPointF(11.0, 8.4));
}

void drawMagnifier(QPainter& painter) {
    drawMonitor(painter, screenGradient(QColor(0x9c, 0xc4, 0xec), QColor(0x3e, 0x6e, 0xb0)));
    // The lens centre sits at 14.5,13, up and left of the screen's centre, so the handle fits
    // towards the lower right.
    const QPointF lens = kScreen.center() + QPointF(-1.5, -1.0);
    painter.setPen(stroke(kOutline, 3.0));
    // The handle is drawn twice, a wide dark stroke under a narrower brown one, which gives a
    // brown handle with a dark edge. The lens comes after, so it covers the handle's inner end.
    painter.drawLine(lens + QPointF(3.5, 3.5), lens + QPointF(9.0, 9.0));
    painter.setPen(stroke(QColor(0x7a, 0x4a, 0x22), 1.8));
    painter.drawLine(lens + QPointF(4.2, 4.2), lens + QPointF(8.8, 8.8));
    QRadialGradient glass(lens - QPointF(1.5, 1.5), 5.0);
    glass.setColorAt(0.0, QColor(255, 255, 255, 230));
    glass.setColorAt(1.0, QColor(255, 255, 255, 90));
    painter.setPen(QPen(kOutline, 1.4));
    painter.setBrush(glass);
    painter.drawEllipse(lens, 4.0, 4.0);
}

void drawMailbox(QPainter& painter) {
    // The mailbox has no monitor. Its post, spanning y 18 to 27, is drawn first, so the box, whose
    // bottom is at y 19, covers the top of the post.
    painter.setPen(QPen(kOutline, 0.8));
    painter.setBrush(QColor(0x8a, 0x5a, 0x2e));
    painter.drawRect(QRectF(14.0, 18.0, 3.5, 9.0));

    // Side view: a long box with an arched roof, its door facing left.
    QPainterPath body;
    body.moveTo(7.0, 19.0);
    body.lineTo(7.0, 13.0);
    // A quarter arc of the circle around 11,13 with radius 4 leads clockwise from 7,13 to 11,9.
    // The second arc, around 22,13, leads from 22,9 to 26,13.
    body.arcTo(QRectF(7.0, 9.0, 8.0, 8.0), 180.0, -90.0);
    body.lineTo(22.0, 9.0);
    body.arcTo(QRectF(18.0, 9.0, 8.0, 8.0), 90.0, -90.0);
    body.lineTo(26.0, 19.0);
    body.closeSubpath();
    QLinearGradient metal(0.0, 9.0, 0.0, 19.0);
    metal.setColorAt(0.0, QColor(0x8c, 0xa8, 0xd0));
    metal.setColorAt(1.0, QColor(0x2e, 0x4a, 0x7a));
    painter.setBrush(metal);
    painter.drawPath(body);
    painter.setPen(stroke(QColor(0x1c, 0x2c, 0x4c), 1.0));
    painter.drawLine(QPointF(9.5, 11.0), QPointF(9.5, 18.5));

    painter.setPen(stroke(kOutline, 1.0));
    // The flag's pole rises from the box to y 5.5, and the red flag hangs from its top, spanning
    // 21 to 25.5 by 5.5 to 8.5.
    painter.drawLine(QPointF(21.0, 14.0), QPointF(21.0, 5.5));
    painter.setPen(QPen(kOutline, 0.7));
    painter.setBrush(QColor(0xe0, 0x20, 0x20));
    painter.drawRect(QRectF(21.0, 5.5, 4.5, 3.0));
}

void drawKeyboard(QPainter& painter) {
    // The tray is 18 units wide at the back, at y 11, and 23 at the front, at y 22, which gives
    // the keyboard its slant.
    const QPolygonF tray(
        {QPointF(7.0, 11.0), QPointF(25.0, 11.0), QPointF(27.5, 22.0), QPointF(4.5, 22.0)});
    QLinearGradient casing(0.0, 11.0, 0.0, 22.0);
    casing.setColorAt(0.0, QColor(0xf4, 0xf2, 0xec));
    casing.setColorAt(1.0, QColor(0xb8, 0xb4, 0xaa));
    painter.setPen(QPen(kOutline, 0.8));
    painter.setBrush(casing);
    painter.drawPolygon(tray);

    // Three rows of keys that widen towards the front, then the space bar.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4a, 0x4a, 0x52));
    constexpr int kKeysPerRow = 7;
    for (int row = 0; row < 3; ++row) {
        // Row 0 starts at y 12.5, x 8.0, with pitch 16/7 ≈ 2.29. Row 2 starts at y 17.7, x 6.8,
        // with pitch 18.4/7 ≈ 2.63 and ends at x 25.2. Each key is its pitch less 0.7, offset by
        // 0.3. The last row ends at y 19.5, before the space bar at 20.1.
        const qreal top = 12.5 + row * 2.6;
        const qreal left = 8.0 - row * 0.6;
        const qreal pitch = (16.0 + row * 1.2) / kKeysPerRow;
        for (int key = 0; key < kKeysPerRow; ++key) {
            painter.drawRect(QRectF(left + key * pitch + 0.3, top, pitch - 0.7, 1.8));
        }
    }
    painter.drawRect(QRectF(11.0, 20.1, 10.0, 1.6));
}

void drawProgram(QPainter& painter) {
    drawMonitor(painter, screenGradient(QColor(0x3c, 0x72, 0x4a), QColor(0x1a, 0x40, 0x26)));
    const QPointF origin = kScreen.topLeft();
    // Chalk on the board: a letter, a line of writing, and the tray below.
    painter.setPen(stroke(QColor(0xf4, 0xf4, 0xee), 1.0));
    // A letter with its crossbar at the left, two lines of writing to its right, and the brown
    // tray along the bottom of the board.
    painter.drawPolyline(QPolygonF(
        {origin + QPointF(1.8, 7.0), origin + QPointF(3.8, 1.8), origin + QPointF(5.8, 7.0)}));
    painter.drawLine(origin + QPointF(2.6, 5.0), origin + QPointF(5.0, 5.0));
    painter.drawLine(origin + QPointF(8.0, 3.0), origin + QPointF(14.0, 3.0));
    painter.drawLine(origin + QPointF(8.0, 6.0), origin + QPointF(12.5, 6.0));
    painter.setPen(stroke(QColor(0x9a, 0x6a, 0x3a), 1.0));
    painter.drawLine(origin + QPointF(1.0, 10.0), origin + QPointF(15.4, 10.0));
}

// A picture is a motif on a face of one colour.
struct Picture {
    QColor face;
    // A plain function pointer, so the pictures can live in a static table and be copied by each
    // engine.
    void (*drawMotif)(QPainter&);
};

class PictureEngine final : public QIconEngine {
public:
    // Stores its own copy of the picture, so an engine does not depend on the table's storage.
    explicit PictureEngine(const Picture& picture) : picture_(picture) {}

    // Mode and state are ignored, so a disabled or selected icon is drawn the same way, and any
    // change is left to Qt.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The picture is centred in the largest square that fits. For a 48 x 32 rectangle, side is
        // 32, the square starts 8 pixels in from the left, and the scale is 1.
        const qreal side = std::min(rect.width(), rect.height());
        // save and restore hand the caller's painter back with its transform and render hints
        // unchanged.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(rect).center() - QPointF(side, side) / 2.0);
        painter->scale(side / kGrid, side / kGrid);
        drawFace(*painter, picture_.face);
        picture_.drawMotif(*painter);
        drawGloss(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Filled with transparency first, so the corners outside the round face stay see-through.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
        // The painter is ended before the image is converted, so nothing is still drawing into it.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new PictureEngine(picture_); }

private:
    Picture picture_;
};

}  // namespace

QIcon toolbarIcon(ToolbarPicture picture) {
    // The entries must stay in the order of ToolbarPicture's values 0 to 5. at() throws
    // std::out_of_range for a value outside the table.
    static const std::array<Picture, 6> kPictures = {{
        {kGreyFace, drawLocked},
        {QColor(0xdc, 0xc8, 0x9a), drawMailbox},
        {QColor(0x80, 0x4c, 0xb8), drawPrompt},
        {kGreyFace, drawMagnifier},
        {kGreyFace, drawUnlocked},
        {QColor(0xc8, 0x2c, 0x28), drawKeyboard},
    }};
    return QIcon(new PictureEngine(kPictures.at(static_cast<std::size_t>(picture))));
}

QIcon programIcon() {
    // The program icon is a blue face with the board motif and is kept out of the tool bar's
    // table.
    return QIcon(new PictureEngine({QColor(0x2a, 0x6c, 0xd8), drawProgram}));
}
