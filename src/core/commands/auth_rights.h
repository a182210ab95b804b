#pragma once

#include "core/commands/auth_level.h"

namespace pallidor {

// The administrator controls (forcing a shutdown, killing a process) are for administrators.
inline bool administratorControls(int authLevel) {
    return authLevel == kAdministrator;
}

}  // namespace pallidor
