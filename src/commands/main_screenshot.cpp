// Screenshots on the main window: the request to the focused computer, and the TFTP
// endpoint's two decisions, both run on the user-interface thread.

#include "app/uniMain.h"
#include "commands/uniScreenCapture.h"
#include "platform/application.h"
#include "platform/tftp_server.h"
#include "protocol/toclient.h"

namespace pallidor {

void TfrmMain::tlbScreenshotClick() {
    const int row = FocusedRow();
    if (row < 0) {
        return;
    }
    const std::string ip = rowIp(row);
    SendToProxy(SingleComputerLine(ip, "action|sendscreenshot"));
    screenshots_.Requested(ip);
}

void TfrmMain::startScreenshotEndpoint() {
    tftpscreenshot->onWriteFile = [this](const std::string& fileName, const std::string& peerIp) {
        bool granted = false;
        Guarded([&] { granted = tftpscreenshotWriteFile(fileName, peerIp); });
        return granted;
    };
    tftpscreenshot->onTransferComplete = [this](std::string bytes, bool) {
        Guarded([&] { tftpscreenshotTransferComplete(std::move(bytes)); });
    };
    // Without the endpoint (the port is taken) the console runs on and no screenshot arrives.
    tftpscreenshot->start();
}

bool TfrmMain::tftpscreenshotWriteFile(const std::string& fileName, const std::string& peerIp) {
    return screenshots_.WriteFile(fileName, peerIp);
}

void TfrmMain::tftpscreenshotTransferComplete(std::string bytes) {
    screenshots_.TransferComplete(std::move(bytes), [this](const std::string& received) {
        frmScreenCapture->ShowScreenshot(received, settings_);
    });
}

}  // namespace pallidor
