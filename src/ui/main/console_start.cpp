#include "ui/main/console_start.h"

namespace pallidor {

ConsoleRun::ConsoleRun(SettingsStore& settings, std::string programFile)
    : console_(settings, window_, std::move(programFile)) {
    window_.setConsole(console_);
}

std::unique_ptr<ConsoleRun> startConsole(SettingsStore& settings,
                                         const std::vector<std::string>& arguments,
                                         std::optional<quint16> screenshotPort,
                                         std::string programFile) {
    auto run = std::make_unique<ConsoleRun>(settings, std::move(programFile));
    frmMain = &run->window();
    if (screenshotPort) {
        // The endpoint starts in the creation step, on the port it holds by then.
        run->console().screenshots().setPort(*screenshotPort);
    }
    run->window().FormCreate(arguments);
    createSecondaryWindows();
    return run;
}

}  // namespace pallidor
