/*
 * Creates a fresh, uniquely named sibling of a target file, streams bytes into it and renames it
 * over the target on request. written_ stays true only while creation, every write and the close
 * succeed. The destructor closes the file and removes it unless it was moved.
 */
#include "core/update/staged_file.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <utility>

namespace pallidor {
namespace {

// Sixteen random hex digits: a name nobody can take ahead of the download.
std::string freshSuffix() {
    std::random_device random;
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string suffix;
    for (int word = 0; word < 2; ++word) {
        auto bits = static_cast<std::uint32_t>(random());
        // Each 32-bit word yields eight digits, lowest nibble first: 0x1234abcd gives "dcba4321".
        for (int digit = 0; digit < 8; ++digit, bits >>= 4) {
            suffix += kDigits[bits & 0xf];
        }
    }
    return suffix;
}

}  // namespace

StagedFile::StagedFile(std::string target)
    : target_(std::move(target)), path_(target_ + '.' + freshSuffix() + ".part") {
    // "x": created only when nothing, not even a link, lies under the name.
    file_ = std::fopen(path_.c_str(), "wbx");
    owned_ = written_ = file_ != nullptr;
}

StagedFile::~StagedFile() {
    close();
    if (owned_ && !moved_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool StagedFile::write(std::string_view bytes) {
    // Once a write fails, written_ stays false and later writes are skipped.
    written_ = written_ && file_ != nullptr &&
               std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    return written_;
}

bool StagedFile::close() {
    if (file_ != nullptr) {
        written_ = (std::fclose(std::exchange(file_, nullptr)) == 0) && written_;
    }
    return written_;
}

bool StagedFile::moveOntoTarget() {
    // Renaming is refused while the file is still open or after any failed step.
    if (file_ != nullptr || !written_) {
        return false;
    }
    std::error_code failed;
    std::filesystem::rename(path_, target_, failed);
    moved_ = !failed;
    return moved_;
}

}  // namespace pallidor
