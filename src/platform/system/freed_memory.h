#pragma once
// Memory the program has freed, handed back to the operating system.

namespace pallidor {

// Gives the system back the pages of freed blocks, so that the transient buffers of a long
// line do not stay in the resident size; where the C library cannot, nothing happens.
void returnFreedMemory();

}  // namespace pallidor
