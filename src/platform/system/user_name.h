#pragma once

#include <string>

namespace pallidor {

// The login name of the user running the program, trimmed of bytes 0 to 32; empty when
// it cannot be had.
std::string currentUserName();

}  // namespace pallidor
