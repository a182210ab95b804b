#pragma once
// The resident memory of this process as the kernel reports it.

namespace soak {

// VmRSS from /proc/self/status in kB, or -1 when it cannot be read.
long residentKilobytes();

}  // namespace soak
