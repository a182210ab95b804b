#pragma once
// Pictures for the JPEG and screenshot window tests, encoded by Qt's own JPEG writer.

#include <QColor>
#include <QImage>
#include <string>

namespace pallidor::test {

// Four quadrants red, green, blue and white, each a whole number of 16-pixel blocks.
QImage Quadrants(int width, int height);
QImage Filled(int width, int height, QColor colour);

std::string EncodeJpeg(const QImage& picture, bool progressive = false);

// Whether two colours agree within what JPEG at full quality keeps.
bool Near(QColor a, QColor b);

}  // namespace pallidor::test
