#pragma once
// The configuration dialog: teacher accounts, invisible computers and users, rooms and the
// local settings, one page each. It acts from its own handlers while open; its opener runs it
// modally and destroys it when the run has ended. The rules live in KonfigRules; the pages
// are their views.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <string>

#include "core/admin/konfig_rules.h"
#include "ui/admin/konfig_invisible_page.h"
#include "ui/admin/konfig_local_page.h"
#include "ui/admin/konfig_rooms_page.h"
#include "ui/admin/konfig_users_page.h"

namespace pallidor {

class TfrmKonfig : public QDialog, private KonfigView, private DialogPorts {
    Q_OBJECT
public:
    // `connection`'s host is the address OK replaces.
    TfrmKonfig(LineSink& sink, SettingsStore& settings, ProxyConnection& connection,
               QWidget* parent = nullptr);

    // The creation step; an error in it is shown and the dialog opens all the same.
    void FormCreate();
    // Hides the accounts, invisible-lists and rooms tabs, leaving the local settings.
    void hideProxyTabs();
    // Hides the note that a changed proxy takes a new connection: there is none yet.
    void hideReconnectNote();
    // Where the dispatcher's replies go while the dialog is open.
    KonfigRules& rules() { return rules_; }

    QTabWidget* PageControl1;
    QPushButton* cmdOK;
    QPushButton* Button1;
    KonfigUsersPage* tbsUser;
    KonfigInvisiblePage* tbsPriv;
    KonfigRoomsPage* tbsRoom;
    KonfigLocalPage* tbsLocal;
    QLabel* lblProxyDesc;

private:
    void cmdOKClick();

    // KonfigView
    bool roomTabShown() const override;
    bool privTabShown() const override;

    // DialogPorts
    void showMessage(const std::string& text) override;
    std::optional<std::string> inputBox(const std::string& caption,
                                        const std::string& prompt) override;

    ProxyConnection& connection_;
    KonfigRules rules_;
};

}  // namespace pallidor
