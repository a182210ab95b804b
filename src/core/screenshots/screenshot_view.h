#pragma once
// How a screenshot is laid out in its window, from the two display settings.

#include <string_view>

namespace pallidor {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The client area for the setting "screenshotsize": "640", "800" or "1024", anything else 800.
PixelSize screenshotClientSize(std::string_view screenshotsize);

// Only an exact "yes" in "screenshotresize" fits the picture into the window.
bool screenshotFitted(std::string_view screenshotresize);

// The largest rectangle of the picture's aspect ratio inside the area, centred in it.
PixelRect fitCentred(PixelSize picture, PixelSize area);

}  // namespace pallidor
