#pragma once
// JPEG decoding with libjpeg: the header, then the full picture straight into the memory of
// the image that is shown. Nothing here ever ends the process or writes to stderr.

#include <QImage>
#include <optional>
#include <string_view>
#include <vector>

namespace pallidor {

// The picture in the form the screenshot window paints (QImage::Format_RGB32), whether it
// was stored as grey, RGB, CMYK or YCCK. Bytes that end after a valid header give the picture
// as far as it decodes; bytes that are not a JPEG file, or damage libjpeg cannot get past,
// give nullopt.
std::optional<QImage> loadJpeg(std::string_view bytes);

// The same decoding into `image`, in its own memory when it already has the picture's size and
// form: a series of screenshots of one screen then touches no fresh memory. False where
// loadJpeg gives nullopt; `image` then holds whatever was decoded before the failure.
bool loadJpegInto(std::string_view bytes, QImage& image);

// The same decoding into a plain buffer, three bytes R, G, B per pixel, rows without padding.
struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
std::optional<RgbPixels> decodeJpegRgb(std::string_view bytes);

}  // namespace pallidor
