/*
 * Opens the configuration dialog modally for a running session or for a first start. When it is
 * opened from a session, reply branches for the dialog's pages are added to the session's dispatch
 * table before the dialog is created; their registrations stay alive in a local vector for as long
 * as exec() runs. A first start registers no branches and hides both the reconnect note and the
 * proxy tabs; a later opening hides the proxy tabs only when the session is not connected.
 */
#include "admin/administration.h"

#include "admin/uniKonfig.h"
#include "connection/proxy_session.h"
#include "platform/modal_dialog.h"

namespace pallidor {

Administration::Administration(ProxySession& session, SettingsStore& settings,
                               QWidget* dialogParent)
    : session_(session), settings_(settings), dialogParent_(dialogParent) {}

void Administration::openKonfig() {
    ModalDialog<TfrmKonfig> konfig(session_, settings_, session_.ProxyHost(), dialogParent_);
    // Registered before FormCreate, so the branches already exist from the dialog's first step.
    const std::vector<DispatchTable::Registration> open = registerBranches(konfig.pointer());
    konfig->FormCreate();
    if (!session_.connected()) {
        konfig->hideProxyTabs();
    }
    konfig.exec();
}

void Administration::runFirstStartConfiguration() {
    ModalDialog<TfrmKonfig> konfig(session_, settings_, session_.ProxyHost(), dialogParent_);
    konfig->FormCreate();
    konfig->hideReconnectNote();
    konfig->hideProxyTabs();
    konfig.exec();
}

std::vector<DispatchTable::Registration> Administration::registerBranches(
    const QPointer<TfrmKonfig>& konfig) {
    // Each reply goes to the rules of the dialog's page that asked for it.
    const auto toRules = [konfig](void (*reply)(KonfigRules&, const ParamList&)) {
        return [konfig, reply](const ParamList& line) {
            // A reply that arrives after the dialog has been destroyed is dropped instead of
            // reaching freed rules.
            if (!konfig.isNull()) {
                reply(konfig->rules(), line);
            }
        };
    };
    DispatchTable& table = session_.table();
    std::vector<DispatchTable::Registration> registrations;
    registrations.push_back(
        table.add("sendsubclasslist", toRules([](KonfigRules& rules, const ParamList& line) {
                      rules.rooms.sendSubclassList(line);
                  })));
    registrations.push_back(
        table.add("sendsubclass", toRules([](KonfigRules& rules, const ParamList& line) {
                      rules.rooms.sendSubclass(line);
                  })));
    registrations.push_back(
        table.add("configure", toRules([](KonfigRules& rules, const ParamList& line) {
                      // The sub-action is compared in lowercase, so "SendUsers" and "sendusers"
                      // choose the same page; any other value is ignored.
                      const std::string caction = asciiLower(GetParamValue(line, "caction"));
                      if (caction == "sendusers") {
                          rules.users.sendUsers(line);
                      } else if (caction == "sendsettings") {
                          rules.invisible.sendSettings(line);
                      } else if (caction == "userdetail") {
                          rules.users.userDetail(line);
                      }
                  })));
    return registrations;
}

}  // namespace pallidor
