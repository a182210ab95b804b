#pragma once
// The real main window started as the program starts it, offscreen, against a simulated
// proxy on a loopback address of the caller's; the TFTP endpoint takes a free port.

#include <memory>

#include "memory_settings.h"
#include "sim_proxy.h"
#include "ui/main/console_start.h"

namespace soak {

// A positive number from the environment variable `name`, else `fallback`.
int positiveSetting(const char* name, int fallback);

class StartedConsole {
public:
    // `proxy` listens on `address` first; the window is started only when it does.
    StartedConsole(simproxy::SimProxy& proxy, const char* address);
    ~StartedConsole();
    StartedConsole(const StartedConsole&) = delete;
    StartedConsole& operator=(const StartedConsole&) = delete;

    bool started() const { return run_ != nullptr; }
    pallidor::TfrmMain& window() { return run_->window(); }
    pallidor::Console& console() { return run_->console(); }
    testsupport::MemorySettings& settings() { return settings_; }

private:
    testsupport::MemorySettings settings_;
    std::unique_ptr<pallidor::ConsoleRun> run_;
};

}  // namespace soak
