/*
 * Opens the configuration dialog modally. The menu path registers the dialog's reply handlers in
 * the dispatch table, and the first-start path does not.
 */
#include "ui/admin/administration.h"

#include "platform/widgets/modal_dialog.h"
#include "ui/admin/uniKonfig.h"

namespace pallidor {

Administration::Administration(DispatchTable& table, LineSink& proxy, ProxyConnection& connection,
                               SettingsStore& settings, QWidget* dialogParent)
    : table_(table),
      proxy_(proxy),
      connection_(connection),
      settings_(settings),
      dialogParent_(dialogParent) {}

void Administration::openKonfig() {
    // The dialog is built on the proxy sink, the settings and the connection, with dialogParent_
    // as its parent.
    ModalDialog<TfrmKonfig> konfig(proxy_, settings_, connection_, dialogParent_);
    // Registered before FormCreate and exec. This local holds the registrations until openKonfig
    // returns after the dialog closes.
    const std::vector<DispatchTable::Registration> open = registerBranches(konfig.pointer());
    konfig->FormCreate();
    if (!connection_.connected()) {
        konfig->hideProxyTabs();
    }
    konfig.exec();
}

// No branches are registered on this path, and both the reconnect note and the proxy tabs are
// hidden, so only local settings remain.
void Administration::runFirstStartConfiguration() {
    ModalDialog<TfrmKonfig> konfig(proxy_, settings_, connection_, dialogParent_);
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
            if (!konfig.isNull()) {
                reply(konfig->rules(), line);
            }
        };
    };
    std::vector<DispatchTable::Registration> registrations;
    registrations.push_back(
        table_.add("sendsubclasslist", toRules([](KonfigRules& rules, const ParamList& line) {
                       rules.rooms.sendSubclassList(line);
                   })));
    registrations.push_back(
        table_.add("sendsubclass", toRules([](KonfigRules& rules, const ParamList& line) {
                       rules.rooms.sendSubclass(line);
                   })));
    registrations.push_back(
        table_.add("configure", toRules([](KonfigRules& rules, const ParamList& line) {
                       // caction is compared in lower case, so "SendUsers" matches too. A
                       // "configure" line with any other caction is ignored.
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
