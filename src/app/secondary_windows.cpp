// The About window, which lives for the whole run beside the main window.

#include "admin/uniAbout.h"
#include "app/uniMain.h"
#include "platform/program_start.h"

namespace pallidor {

TfrmAbout* frmAbout = nullptr;

void createSecondaryWindows() {
    frmAbout = new TfrmAbout(runningProgramImage(), frmMain);
}

}  // namespace pallidor
