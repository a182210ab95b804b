#pragma once
// The resident memory of this process as the kernel reports it.

namespace soak {

// VmRSS from /proc/self/status in kB, or -1 when it cannot be read.
long residentKilobytes();

// VmHWM, the most resident since the start or since the last resetPeakResident, in kB.
long peakResidentKilobytes();
// Starts the peak afresh from what is resident now; false where the kernel does not allow it.
bool resetPeakResident();

}  // namespace soak
