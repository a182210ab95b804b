#pragma once

#include <string>

namespace pallidor {

struct FileVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    std::string text() const;  // "major.minor.release.build"
};

// The version of a program file. The running program carries the version it was built
// with; any other file raises "Can't get file version information for <file>".
FileVersion GetFileVersion(const std::string& fileName);

}  // namespace pallidor
