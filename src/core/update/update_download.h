#pragma once
// The update offered at sign-in: fetch the updater from the proxy host, check its signature,
// start it and end the console. Every failure passes silently and the sign-in goes on.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor {

inline constexpr std::uint16_t kUpdatePort = 9105;
inline constexpr std::string_view kUpdatePath = "/update/PDUpdate.exe";
inline constexpr std::string_view kUpdateSignaturePath = "/update/PDUpdate.exe.sig";
inline constexpr std::string_view kUpdateFileName = "PDUpdate.exe";
// The publisher's public key: beside the program, or else in the installed data folder.
inline constexpr std::string_view kUpdateKeyFileName = "PDUpdate.pub";

// A blocking HTTP GET that keeps the user-interface thread's events going.
class HttpGet {
public:
    // Takes the next chunk of the body; false ends the transfer as failed.
    using BodySink = std::function<bool(std::string_view chunk)>;

    // True only for a complete response with a 2xx status whose every chunk the sink took;
    // redirects are not followed.
    virtual bool get(const std::string& host, std::uint16_t port, const std::string& path,
                     const BodySink& sink) = 0;

protected:
    ~HttpGet() = default;
};

class ProgramStarter {
public:
    // Starts `program` as a process of its own; the outcome is not examined.
    virtual void startDetached(const std::string& program,
                               const std::vector<std::string>& arguments) = 0;

protected:
    ~ProgramStarter() = default;
};

struct ProgramLocation {
    std::string path;        // full path of the running program
    std::string folder;      // its folder, with the final separator
    std::string dataFolder;  // its installed data folder, with the final separator; may be empty
};

class StagedFile;

class UpdateDownload {
public:
    UpdateDownload(HttpGet& http, ProgramStarter& starter, ProgramLocation program,
                   std::function<void()> quit);

    // The update step of the "authstatus" reply. True when the updater was started and the
    // application asked to end: nothing more of the line may run. An offer that arrives while
    // a download runs is ignored.
    bool run(std::string_view newVersion, const std::string& proxyHost);

private:
    bool fetch(const std::string& host, StagedFile& file);
    bool verified(const std::string& host, const std::string& path);

    HttpGet& http_;
    ProgramStarter& starter_;
    ProgramLocation program_;
    std::function<void()> quit_;
    bool running_ = false;
};

}  // namespace pallidor
