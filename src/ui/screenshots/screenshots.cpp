#include "ui/screenshots/screenshots.h"

#include "core/dispatch/line_sink.h"
#include "core/screenshots/screenshot_display.h"
#include "platform/system/application.h"
#include "platform/tftp/tftp_server.h"
#include "platform/widgets/widget_wiring.h"
#include "protocol/toclient.h"

namespace pallidor {

Screenshots::Screenshots(LineSink& proxy, SettingsStore& settings, ScreenshotDisplay& display,
                         QObject* owner)
    : proxy_(proxy),
      settings_(settings),
      display_(display),
      tftpscreenshot_(std::make_unique<TftpServer>(owner)) {
    named(tftpscreenshot_.get(), "tftpscreenshot");
    // Both decisions run on the user-interface thread.
    tftpscreenshot_->onWriteFile = [this](const std::string& fileName, const std::string& peerIp) {
        bool granted = false;
        guarded([&] { granted = tftpscreenshotWriteFile(fileName, peerIp); });
        return granted;
    };
    tftpscreenshot_->onTransferComplete = [this](std::string bytes, bool) {
        guarded([&] { tftpscreenshotTransferComplete(std::move(bytes)); });
    };
}

Screenshots::~Screenshots() = default;

void Screenshots::setPort(std::uint16_t port) {
    tftpscreenshot_->setPort(port);
}

void Screenshots::start() {
    tftpscreenshot_->start();
}

void Screenshots::request(const std::string& ip) {
    proxy_.SendToProxy(singleComputerLine(ip, kSendScreenshotCommand));
    state_.requested(ip);
}

bool Screenshots::tftpscreenshotWriteFile(const std::string& fileName, const std::string& peerIp) {
    return state_.writeFile(fileName, peerIp);
}

void Screenshots::tftpscreenshotTransferComplete(std::string bytes) {
    state_.transferComplete(std::move(bytes), [this](const std::string& received) {
        display_.showScreenshot(received, settings_);
    });
}

}  // namespace pallidor
