/*
 * Reports a version only for the running program's own file, giving the version numbers it was
 * built with, and throws ConsoleError for any other file.
 */
#include "protocol/file_version.h"

#include <filesystem>
#include <system_error>

#include "protocol/errors.h"

namespace pallidor {

namespace {

bool isRunningProgram(const std::string& fileName) {
    const std::filesystem::path self("/proc/self/exe");
    std::error_code error;
    // equivalent compares the files themselves, so a link or another path to the program matches.
    // When it fails, for example on a missing file, the name is compared with the /proc/self/exe
    // target as written.
    const bool same = std::filesystem::equivalent(fileName, self, error);
    if (!error) {
        return same;
    }
    const std::filesystem::path program = std::filesystem::read_symlink(self, error);
    return !error && program == std::filesystem::path(fileName);
}

}  // namespace

std::string FileVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) +
           "." + std::to_string(build);
}

FileVersion GetFileVersion(const std::string& fileName) {
    if (!isRunningProgram(fileName)) {
        throw ConsoleError("Can't get file version information for " + fileName);
    }
    return {PALLIDOR_VERSION_MAJOR, PALLIDOR_VERSION_MINOR, PALLIDOR_VERSION_RELEASE,
            PALLIDOR_VERSION_BUILD};
}

}  // namespace pallidor
