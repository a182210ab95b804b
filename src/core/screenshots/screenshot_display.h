#pragma once

#include <string>

namespace pallidor {

class SettingsStore;

// Where a received screenshot is shown: the main window, in its screenshot window.
class ScreenshotDisplay {
public:
    // The received bytes, laid out as the display settings say.
    virtual void showScreenshot(const std::string& bytes, SettingsStore& settings) = 0;

protected:
    ~ScreenshotDisplay() = default;
};

}  // namespace pallidor
