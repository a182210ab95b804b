#include "core/screenshots/screenshot_view.h"

#include <cstdint>

namespace pallidor {

PixelSize screenshotClientSize(std::string_view screenshotsize) {
    if (screenshotsize == "640") {
        return {640, 480};
    }
    if (screenshotsize == "1024") {
        return {1024, 768};
    }
    return {800, 600};
}

bool screenshotFitted(std::string_view screenshotresize) {
    return screenshotresize == "yes";
}

PixelRect fitCentred(PixelSize picture, PixelSize area) {
    if (picture.width <= 0 || picture.height <= 0) {
        return {area.width / 2, area.height / 2, 0, 0};
    }
    const std::int64_t pw = picture.width;
    const std::int64_t ph = picture.height;
    int width = area.width;
    int height = area.height;
    // Aspect ratios compared crosswise: a picture relatively wider than the area takes its full
    // width, any other its full height.
    if (pw * area.height > ph * area.width) {
        height = static_cast<int>(ph * area.width / pw);
    } else {
        width = static_cast<int>(pw * area.height / ph);
    }
    return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

}  // namespace pallidor
