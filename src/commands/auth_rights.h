#pragma once

namespace pallidor {

// The administrator controls (forcing a shutdown, killing a process) are for AuthLevel 2.
inline bool administratorControls(int authLevel) {
    return authLevel == 2;
}

}  // namespace pallidor
