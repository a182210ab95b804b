// The main window's side of the configuration dialog: its two openings and the replies that
// the dispatcher hands to it while it is open.

#include "admin/uniKonfig.h"
#include "app/open_dialog.h"
#include "app/uniMain.h"
#include "platform/client_socket.h"

namespace pallidor {

void TfrmMain::mnuErweitertKonfigClick() {
    konfigOpen_ = true;
    const OpenDialog<TfrmKonfig> open(konfig_, konfigOpen_);
    konfig_ = new TfrmKonfig(*this, settings_, ProxyHost, this);
    konfig_->FormCreate();
    // Without a proxy connection, only the local settings tab stays reachable.
    if (!wsck->connected()) {
        konfig_->HideProxyTabs();
    }
    // exec blocks until the dialog closes; in the meantime the On* handlers below reach it through
    // konfig_.
    konfig_->exec();
}

void TfrmMain::runFirstStartConfiguration() {
    const OpenDialog<TfrmKonfig> open(konfig_, konfigOpen_);
    konfig_ = new TfrmKonfig(*this, settings_, ProxyHost, this);
    konfig_->FormCreate();
    // On first start the reconnect note and the proxy tabs are hidden, whatever the connection
    // state.
    konfig_->lblProxyDesc->hide();
    konfig_->HideProxyTabs();
    konfig_->exec();
}

void TfrmMain::OnRoomListForKonfig(const ParamList& line) {
    // Replies that arrive while konfig_ is null are dropped; each handler below passes its line to
    // one part of the dialog's rules.
    if (konfig_ != nullptr) {
        konfig_->Rules().rooms.SendSubclassList(line);
    }
}

void TfrmMain::OnRoomForKonfig(const ParamList& line) {
    if (konfig_ != nullptr) {
        konfig_->Rules().rooms.SendSubclass(line);
    }
}

void TfrmMain::OnUsers(const ParamList& line) {
    if (konfig_ != nullptr) {
        konfig_->Rules().users.SendUsers(line);
    }
}

void TfrmMain::OnSettings(const ParamList& line) {
    if (konfig_ != nullptr) {
        konfig_->Rules().invisible.SendSettings(line);
    }
}

void TfrmMain::OnUserDetail(const ParamList& line) {
    if (konfig_ != nullptr) {
        konfig_->Rules().users.UserDetail(line);
    }
}

}  // namespace pallidor
