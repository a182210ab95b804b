// TEMPORARY: handlers whose subsystems are being written; each moves to its own file.
#include "app/uniMain.h"

namespace pallidor {

void TfrmMain::runFirstStartConfiguration() {}
void TfrmMain::mnuErweitertKonfigClick() {}
void TfrmMain::OnRoomListForKonfig(const ParamList&) {}
void TfrmMain::OnRoomForKonfig(const ParamList&) {}
void TfrmMain::OnUsers(const ParamList&) {}
void TfrmMain::OnSettings(const ParamList&) {}
void TfrmMain::OnUserDetail(const ParamList&) {}

}  // namespace pallidor
