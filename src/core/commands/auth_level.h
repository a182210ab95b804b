#pragma once

namespace pallidor {

// The levels a teacher is signed in with at the proxy (AuthLevel).
inline constexpr int kNotSignedIn = 0;
inline constexpr int kTeacher = 1;
inline constexpr int kAdministrator = 2;

}  // namespace pallidor
