#pragma once
// Memory made resident ahead of its use.

#include <span>

namespace pallidor {

// Faults the whole pages of room in with one call, where filling them would take one page
// fault each; where the system cannot, they are faulted in as they are written.
void makeResident(std::span<char> room);

}  // namespace pallidor
