#pragma once
// What the Qt test programs share at their start.

namespace testsupport {

// Sets QT_QPA_PLATFORM=offscreen unless a platform was chosen.
void useOffscreenPlatform();

}  // namespace testsupport
