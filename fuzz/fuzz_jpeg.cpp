// Arbitrary bytes as a received screenshot: the loader must return, never end the process, and
// a picture it gives is one the window can paint.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<QImage> picture = pallidor::loadJpeg(bytes);
    if (picture && (picture->isNull() || picture->format() != QImage::Format_RGB32)) {
        std::abort();
    }
    return 0;
}
