#include "core/update/update_download.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "core/update/staged_file.h"
#include "core/update/update_verify.h"

namespace pallidor {
namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::nullopt;
    }
    return content;
}

// A key beside the program comes first, so that a copy put there by hand still serves.
std::optional<std::string> readUpdateKey(const ProgramLocation& program) {
    auto text = readWholeFile(program.folder + std::string(kUpdateKeyFileName));
    if (!text && !program.dataFolder.empty()) {
        text = readWholeFile(program.dataFolder + std::string(kUpdateKeyFileName));
    }
    return text;
}

// The download is written without execute permission; only a verified file gets it.
void makeExecutable(const std::string& path) {
    using std::filesystem::perms;
    std::error_code ignored;
    std::filesystem::permissions(path, perms::owner_exec | perms::group_exec | perms::others_exec,
                                 std::filesystem::perm_options::add, ignored);
}

}  // namespace

UpdateDownload::UpdateDownload(HttpGet& http, ProgramStarter& starter, ProgramLocation program,
                               std::function<void()> quit)
    : http_(http), starter_(starter), program_(std::move(program)), quit_(std::move(quit)) {}

bool UpdateDownload::run(std::string_view newVersion, const std::string& proxyHost) {
    if (newVersion != "available" || running_) {
        return false;
    }
    running_ = true;
    // Only a verified download ever lies under the updater's name, which a teacher or a later
    // start may run; an updater that was there stays until then.
    const std::string target = program_.folder + std::string(kUpdateFileName);
    StagedFile download(target);
    bool ready = fetch(proxyHost, download) && verified(proxyHost, download.path());
    if (ready) {
        makeExecutable(download.path());
        ready = download.moveOntoTarget();
    }
    running_ = false;
    if (!ready) {
        return false;
    }
    starter_.startDetached(target, {"server", program_.path});
    quit_();
    return true;
}

bool UpdateDownload::fetch(const std::string& host, StagedFile& file) {
    if (!file.created()) {
        return false;
    }
    const bool got = http_.get(host, kUpdatePort, std::string(kUpdatePath),
                               [&file](std::string_view chunk) { return file.write(chunk); });
    const bool closed = file.close();
    return got && closed;
}

// Checks the file as it lies on disk, since that is what gets started.
bool UpdateDownload::verified(const std::string& host, const std::string& path) {
    std::string signature;
    const bool gotSignature = http_.get(host, kUpdatePort, std::string(kUpdateSignaturePath),
                                        [&signature](std::string_view chunk) {
                                            signature += chunk;
                                            return signature.size() <= kUpdateSignatureBytes;
                                        });
    if (!gotSignature) {
        return false;
    }
    const auto keyText = readUpdateKey(program_);
    const auto key = keyText ? parseUpdateKey(*keyText) : std::nullopt;
    const auto content = readWholeFile(path);
    return key && content && verifyUpdate(*content, signature, *key);
}

}  // namespace pallidor
