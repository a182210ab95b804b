/*
 * Converts the screenshot size and the resize flag between their typed form and the strings kept
 * in the settings store.
 */
#include "admin/local_settings.h"

namespace pallidor {

ScreenshotSize ScreenshotSizeFromSetting(const std::string& value) {
    if (value == "640") {
        return ScreenshotSize::Size640;
    }
    if (value == "1024") {
        return ScreenshotSize::Size1024;
    }
    // Any other value, empty included, reads as 800.
    return ScreenshotSize::Size800;
}

std::string ScreenshotSizeSetting(ScreenshotSize size) {
    switch (size) {
        case ScreenshotSize::Size640:
            return "640";
        case ScreenshotSize::Size1024:
            return "1024";
        case ScreenshotSize::Size800:
            break;
    }
    return "800";
}

bool ResizeTickedFromSetting(const std::string& value) {
    // Only "no" unticks; a missing setting leaves it ticked.
    return value != "no";
}

std::string ResizeSetting(bool ticked) {
    return ticked ? "yes" : "no";
}

}  // namespace pallidor
