#include "core/admin/local_settings.h"

namespace pallidor {

ScreenshotSize screenshotSizeFromSetting(const std::string& value) {
    if (value == "640") {
        return ScreenshotSize::Size640;
    }
    if (value == "1024") {
        return ScreenshotSize::Size1024;
    }
    return ScreenshotSize::Size800;
}

std::string screenshotSizeSetting(ScreenshotSize size) {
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

bool resizeTickedFromSetting(const std::string& value) {
    return value != "no";
}

std::string resizeSetting(bool ticked) {
    return ticked ? "yes" : "no";
}

}  // namespace pallidor
