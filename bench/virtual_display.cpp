/*
 * Gives the process an X display. A set, non-empty DISPLAY is kept. Otherwise it spawns Xvfb,
 * reads the display number Xvfb picks and sets DISPLAY to it. Either way, once a display is ready,
 * QT_QPA_PLATFORM is set to xcb. The destructor terminates and reaps only an Xvfb this object
 * spawned.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <vector>

extern char** environ;

namespace bench {

VirtualDisplay::VirtualDisplay() {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none.
    if (display == nullptr || *display == '\0') {
        startXvfb();
    } else {
        ready_ = true;
    }
    if (ready_) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

VirtualDisplay::~VirtualDisplay() {
    // pid_ stays -1 when DISPLAY was kept or the spawn failed.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void VirtualDisplay::startXvfb() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::cerr << "cannot make a pipe for Xvfb\n";
        return;
    }
    // Xvfb picks a free display and writes its number to the pipe once it takes connections.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(pipeEnds[1]),
                                     "-screen",   "0",          "1920x1200x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes the read end and keeps the write end, whose number it is given with
    // -displayfd.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp searches PATH for Xvfb, using the environment as it stands now.
    const bool spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so the read below sees end-of-file if Xvfb exits without
    // writing.
    close(pipeEnds[1]);
    if (!spawned) {
        pid_ = -1;
        close(pipeEnds[0]);
        std::cerr << "cannot start Xvfb\n";
        return;
    }
    std::string number;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    char c = 0;
    // Reads one character at a time up to the newline, e.g. "1\n" gives DISPLAY ":1". Each poll
    // waits up to 10 s, so a silent Xvfb or a closed pipe leaves number empty.
    while (poll(&ready, 1, 10000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(pipeEnds[0]);
    // On a timeout, ready_ stays false, but the spawned Xvfb is still ended by the destructor.
    if (number.empty()) {
        std::cerr << "timed out waiting for Xvfb to name its display\n";
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ready_ = true;
}

}  // namespace bench
