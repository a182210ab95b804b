/*
 * Reads this process's memory figures from the kernel's /proc files.
 */
#include "resident_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace soak {

namespace {

long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            // The number after the field name is in kB; if it does not parse, the result stays -1.
            std::istringstream fields(line.substr(field.size()));
            long kilobytes = -1;
            fields >> kilobytes;
            return kilobytes;
        }
    }
    // A missing file or field also gives -1.
    return -1;
}

}  // namespace

long residentKilobytes() {
    return statusKilobytes("VmRSS:");
}

long peakResidentKilobytes() {
    return statusKilobytes("VmHWM:");
}

bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    // The stream state after the flush shows whether both the open and the write succeeded.
    return static_cast<bool>(clear);
}

}  // namespace soak
