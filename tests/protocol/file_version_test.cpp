/*
 * Checks that GetFileVersion reads four version numbers from the running test program itself, that
 * it raises ConsoleError naming the path for any other file, and that text() joins the numbers
 * with dots.
 */
#include "protocol/file_version.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "protocol/errors.h"

namespace pallidor {
namespace {

TEST(GetFileVersion, OwnProgramGivesCompiledVersion) {
    // Resolving /proc/self/exe gives the real path of the running test binary, so this test
    // depends on the Linux proc file system.
    const FileVersion version = GetFileVersion(std::filesystem::read_symlink("/proc/self/exe"));
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 4);
    EXPECT_EQ(version.release, 0);
    EXPECT_EQ(version.build, 0);
    EXPECT_EQ(version.text(), "2.4.0.0");
}

TEST(GetFileVersion, OtherFileRaises) {
    for (const std::string name : {"/bin/sh", "/no/such/file", ""}) {
        try {
            GetFileVersion(name);
            FAIL() << name;
        } catch (const ConsoleError& error) {
            EXPECT_EQ(error.what(), "Can't get file version information for " + name);
        }
    }
}

TEST(FileVersion, TextJoinsNumbersWithDots) {
    EXPECT_EQ((FileVersion{65535, 0, 12, 7}.text()), "65535.0.12.7");
}

}  // namespace
}  // namespace pallidor
