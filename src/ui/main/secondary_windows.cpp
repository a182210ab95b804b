// The About window, which lives for the whole run beside the main window.

#include "platform/system/program_start.h"
#include "ui/admin/uniAbout.h"
#include "ui/main/uniMain.h"

namespace pallidor {

TfrmAbout* frmAbout = nullptr;

void createSecondaryWindows() {
    frmAbout = new TfrmAbout(runningProgramImage(), frmMain);
}

}  // namespace pallidor
