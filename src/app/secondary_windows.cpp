// The windows that live for the whole run beside the main window.

#include "admin/uniAbout.h"
#include "app/uniMain.h"
#include "commands/uniScreenCapture.h"
#include "platform/program_start.h"

namespace pallidor {

TfrmAbout* frmAbout = nullptr;

void createSecondaryWindows() {
    frmAbout = new TfrmAbout(runningProgramImage(), frmMain);
    frmScreenCapture = new TfrmScreenCapture(frmMain);
}

}  // namespace pallidor
