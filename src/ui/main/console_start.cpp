#include "ui/main/console_start.h"

#include "platform/tftp/tftp_server.h"

namespace pallidor {

std::unique_ptr<TfrmMain> startConsole(SettingsStore& settings,
                                       const std::vector<std::string>& arguments,
                                       std::optional<quint16> screenshotPort,
                                       std::string programFile) {
    auto window = std::make_unique<TfrmMain>(settings, std::move(programFile));
    frmMain = window.get();
    if (screenshotPort) {
        // The endpoint starts in the creation step, on the port it holds by then.
        window->findChild<TftpServer*>(QStringLiteral("tftpscreenshot"))->setPort(*screenshotPort);
    }
    window->FormCreate(arguments);
    createSecondaryWindows();
    return window;
}

}  // namespace pallidor
