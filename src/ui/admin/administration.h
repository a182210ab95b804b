#pragma once
// Administration: the configuration dialog, opened from the menu or at the first start, and
// the proxy's replies that reach it while it is open.

#include <QPointer>
#include <vector>

#include "core/dispatch/dispatch_table.h"

class QWidget;

namespace pallidor {

class LineSink;
class ProxyConnection;
class SettingsStore;
class TfrmKonfig;

class Administration {
public:
    Administration(DispatchTable& table, LineSink& proxy, ProxyConnection& connection,
                   SettingsStore& settings, QWidget* dialogParent);

    // mnuErweitertKonfigClick: without a connection only the local settings are offered.
    void openKonfig();
    // Before the first connection, when no proxy is set: the local settings only.
    void runFirstStartConfiguration();

private:
    // The dialog's branches, in the table exactly while it is open (KonfigOpen).
    std::vector<DispatchTable::Registration> registerBranches(const QPointer<TfrmKonfig>& konfig);

    DispatchTable& table_;
    LineSink& proxy_;
    ProxyConnection& connection_;
    SettingsStore& settings_;
    QWidget* dialogParent_;
};

}  // namespace pallidor
