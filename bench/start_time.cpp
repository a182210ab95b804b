// From a program's start (the spawn) to the first paint of its main window, on an Xvfb server of
// the bench's own (xcb). The instant is read from outside, alike for every program: the X
// server's damage report for the first drawing after the window is mapped. Each program runs as
// a process of its own, many times, the programs interleaved and their order turned each round.
//
// The console starts as on a teacher's PC: its settings file in a fresh temporary HOME names a
// proxy that takes the connection and never says a word (a listening socket of the bench's on
// 127.0.0.1, which nothing accepts until the console has ended). Run it in a network namespace
// of its own: the proxy's port and the console's screenshot port are fixed.
//
// Arguments: the number of rounds (21), then the programs; by default the minimal Qt Widgets
// program and the console built beside it. Prints the medians of the time to the window mapped
// and to its first paint, and each program's paint against the first program's: the ratio of
// the medians and the median of the ratios within a round.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "virtual_display.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 20000;
constexpr std::uint16_t kProxyPort = 9101;

// The DAMAGE extension as its wire format has it (libxcb-damage is not needed for three requests).
xcb_extension_t damageExtension = {"DAMAGE", 0};
constexpr std::uint8_t kDamageQueryVersion = 0;
constexpr std::uint8_t kDamageCreate = 1;
constexpr std::uint8_t kReportRawRectangles = 0;

struct DamageQueryVersionRequest {
    std::uint8_t major;
    std::uint8_t minor;
    std::uint16_t length;
    std::uint32_t majorVersion;
    std::uint32_t minorVersion;
};

struct DamageCreateRequest {
    std::uint8_t major;
    std::uint8_t minor;
    std::uint16_t length;
    std::uint32_t damage;
    std::uint32_t drawable;
    std::uint8_t level;
    std::uint8_t pad[3];
};

// Sends one request of the extension whose body is `request`; `reply` when it has one.
template <typename Request>
unsigned sendDamageRequest(xcb_connection_t* connection, Request request, std::uint8_t opcode,
                           bool reply) {
    // xcb fills in the opcodes and the length.
    iovec parts[3] = {{}, {}, {&request, sizeof(Request)}};
    const xcb_protocol_request_t description = {1, &damageExtension, opcode,
                                                static_cast<std::uint8_t>(reply)};
    return xcb_send_request(connection, reply ? XCB_REQUEST_CHECKED : 0, parts + 2, &description);
}

// A damage object over the root window and what reports it: every drawing on the screen, the
// windows within included, arrives as one event per rectangle.
std::optional<std::uint8_t> watchDamage(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &damageExtension);
    if (extension == nullptr || !extension->present) {
        return std::nullopt;
    }
    // The server takes no other damage request before the version is agreed.
    const unsigned sequence = sendDamageRequest(
        connection, DamageQueryVersionRequest{0, 0, 0, 1, 1}, kDamageQueryVersion, true);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(connection, sequence, &error);
    std::free(reply);
    if (reply == nullptr) {
        std::free(error);
        return std::nullopt;
    }
    sendDamageRequest(
        connection,
        DamageCreateRequest{0, 0, 0, xcb_generate_id(connection), root, kReportRawRectangles, {}},
        kDamageCreate, false);
    const std::uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &substructure);
    xcb_flush(connection);
    return extension->first_event;
}

struct Display {
    xcb_connection_t* connection = nullptr;
    std::uint8_t damageEvent = 0;
};

// What became of one start: the times to the window mapped and to its first paint.
struct Start {
    double mappedMs = 0;
    double paintedMs = 0;
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for X events until `handle` says done or the time is up; false then.
template <typename Handle>
bool handleEvents(xcb_connection_t* connection, Clock::time_point deadline, Handle handle) {
    pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool done = handle(event);
            std::free(event);
            if (done) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(connection) != 0) {
            return false;
        }
        poll(&ready, 1, static_cast<int>(left));
    }
}

pid_t spawn(const std::string& program, const std::filesystem::path& home) {
    const std::filesystem::path settings = home / "v2.ini";
    std::ofstream(settings) << "[General]\nProxy=127.0.0.1\n";
    std::vector<std::string> environment = {
        "HOME=" + home.string(), "PALLIDOR_SETTINGS=" + settings.string(),
        "XDG_RUNTIME_DIR=" + home.string(), "QT_QPA_PLATFORM=xcb",
        std::string("DISPLAY=") + std::getenv("DISPLAY")};
    if (const char* path = std::getenv("PATH")) {
        environment.push_back(std::string("PATH=") + path);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// One start of `program`, until its main window has painted; the process is ended after.
std::optional<Start> startOnce(const Display& display, const std::string& program) {
    char pattern[] = "/tmp/start_time-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return std::nullopt;
    }
    const std::filesystem::path home = pattern;
    const Clock::time_point begin = Clock::now();
    const pid_t pid = spawn(program, home);
    if (pid < 0) {
        std::filesystem::remove_all(home);
        return std::nullopt;
    }
    const Clock::time_point deadline = begin + std::chrono::milliseconds(kTimeoutMs);
    Start start;
    xcb_window_t window = XCB_NONE;
    const bool painted = handleEvents(display.connection, deadline, [&](xcb_generic_event_t* e) {
        const std::uint8_t type = e->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (map->override_redirect == 0) {
                window = map->window;
                start.mappedMs = msSince(begin);
            }
        } else if (type == display.damageEvent && window != XCB_NONE) {
            start.paintedMs = msSince(begin);
            return true;
        }
        return false;
    });
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The next start begins on a screen at rest: the window gone, what that drew reported.
    handleEvents(display.connection, Clock::now() + std::chrono::milliseconds(kTimeoutMs),
                 [&](xcb_generic_event_t* e) {
                     return (e->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
                            reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == window;
                 });
    std::free(xcb_get_input_focus_reply(display.connection, xcb_get_input_focus(display.connection),
                                        nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(display.connection)) {
        std::free(event);
    }
    std::filesystem::remove_all(home);
    if (!painted) {
        return std::nullopt;
    }
    return start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The proxy that never answers; the connections it was offered are closed after each start.
class SilentProxy {
public:
    SilentProxy() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kProxyPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        listening_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, SOMAXCONN) == 0;
    }
    ~SilentProxy() { close(fd_); }
    SilentProxy(const SilentProxy&) = delete;
    SilentProxy& operator=(const SilentProxy&) = delete;

    bool listening() const { return listening_; }

    void dropConnections() const {
        for (int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); connection >= 0;
             connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) {
            close(connection);
        }
    }

private:
    int fd_ = -1;
    bool listening_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<std::string> programs(argv + std::min(argc, 2), argv + argc);
    if (programs.empty()) {
        programs = {PALLIDOR_MINIMAL_WINDOW, PALLIDOR_CONSOLE};
    }
    // A display of the bench's own: no other program draws on it.
    unsetenv("DISPLAY");
    const bench::VirtualDisplay virtualDisplay;
    if (!virtualDisplay.ready()) {
        return 1;
    }
    const SilentProxy proxy;
    if (!proxy.listening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", kProxyPort);
        return 1;
    }
    Display display;
    int screenNumber = 0;
    display.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(display.connection) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root =
        xcb_setup_roots_iterator(xcb_get_setup(display.connection)).data->root;
    const std::optional<std::uint8_t> damageEvent = watchDamage(display.connection, root);
    if (!damageEvent) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }
    display.damageEvent = *damageEvent;

    std::vector<std::vector<Start>> starts(programs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t which = (i + static_cast<std::size_t>(round)) % programs.size();
            const std::optional<Start> start = startOnce(display, programs[which]);
            proxy.dropConnections();
            if (!start) {
                std::fprintf(stderr, "%s: no window painted within %d ms\n",
                             programs[which].c_str(), kTimeoutMs);
                return 1;
            }
            starts[which].push_back(*start);
        }
    }

    // The machine's load drifts over a run: a round's starts follow each other closely, so the
    // median of the rounds' ratios is steadier than the ratio of the medians.
    std::printf("%d starts each, medians, from the spawn:\n", rounds);
    std::printf("%10s %10s %8s %8s  %s\n", "mapped ms", "painted ms", "ratio", "rounds", "program");
    const auto paintedAt = [&](std::size_t program, std::size_t round) {
        return starts[program][round].paintedMs;
    };
    double yardstick = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> mapped;
        std::vector<double> painted;
        std::vector<double> ratios;
        for (std::size_t round = 0; round < starts[i].size(); ++round) {
            mapped.push_back(starts[i][round].mappedMs);
            painted.push_back(paintedAt(i, round));
            ratios.push_back(paintedAt(i, round) / paintedAt(0, round));
        }
        if (i == 0) {
            yardstick = median(painted);
        }
        std::printf("%10.1f %10.1f %8.2f %8.2f  %s\n", median(mapped), median(painted),
                    median(painted) / yardstick, median(ratios), programs[i].c_str());
    }
    xcb_disconnect(display.connection);
    return 0;
}
