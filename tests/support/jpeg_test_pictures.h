#pragma once
// Pictures for the JPEG and screenshot window tests, encoded by Qt's own JPEG writer.

#include <QColor>
#include <QImage>
#include <string>

namespace pallidor::test {

// Four quadrants red, green, blue and white, each a whole number of 16-pixel blocks.
QImage quadrants(int width, int height);
QImage filled(int width, int height, QColor colour);

std::string encodeJpeg(const QImage& picture, bool progressive = false);

// Whether two colours agree within what JPEG at full quality keeps.
bool near(QColor a, QColor b);

}  // namespace pallidor::test
