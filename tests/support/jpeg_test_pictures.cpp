/*
 * Builds solid-colour test images, encodes them into memory with Qt's JPEG writer at full quality,
 * and compares colours with a tolerance per channel.
 */
#include "jpeg_test_pictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <cstdlib>

#include <gtest/gtest.h>

namespace pallidor::test {

QImage quadrants(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    // Odd sizes give the right and bottom quadrants the extra pixel: with a width of 33 the left
    // half is 16 wide and the right half 17.
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, width - w, h, Qt::green);
    painter.fillRect(0, h, w, height - h, Qt::blue);
    painter.fillRect(w, h, width - w, height - h, Qt::white);
    return picture;
}

QImage filled(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

std::string encodeJpeg(const QImage& picture, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    // A failed write adds a non-fatal failure, and the function still returns whatever bytes the
    // buffer holds, possibly none.
    if (!writer.write(picture)) {
        ADD_FAILURE() << "Qt cannot write JPEG: " << writer.errorString().toStdString();
    }
    return bytes.toStdString();
}

bool near(QColor a, QColor b) {
    // Each channel must be within 12 on its own: (100,100,100) and (112,88,100) match, but
    // (113,100,100) does not.
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
}

}  // namespace pallidor::test
