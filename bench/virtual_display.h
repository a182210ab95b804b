#pragma once
// An X display for the benches that measure painting: $DISPLAY when it is set, else an Xvfb
// server of the bench's own, which ends with the object. Either way the xcb platform is chosen.

#include <sys/types.h>

#include <string>

namespace bench {

class VirtualDisplay {
public:
    // Call before the application object exists.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when no display was set and Xvfb did not start within 10 s (reported on stderr).
    bool ready() const { return ready_; }

private:
    void startXvfb();

    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace bench
