#include "core/admin/konfig_rules.h"

#include "core/admin/configure_line.h"
#include "protocol/text_helpers.h"

namespace pallidor {

void KonfigRules::FormCreate() {
    sink_.SendToProxy(configureLine("getsettings").line());
    sink_.SendToProxy(getSubclassListLine());
    local_.setProxy(settings_.readString("Proxy"));
    local_.setScreenshotSize(screenshotSizeFromSetting(settings_.readString("screenshotsize")));
    local_.setResizeTicked(resizeTickedFromSetting(settings_.readString("screenshotresize")));
    users.cmdNewUserClick();
}

bool KonfigRules::cmdOKClick(ProxyConnection& connection) {
    const std::string proxy = local_.proxy();
    if (proxy.empty()) {
        dialogs_.showMessage(
            wireText("Sie müssen einen Proxy eintragen, bevor sie fortfahren können!"));
        return false;
    }
    SettingsValues values = {{"Proxy", proxy}};
    if (view_.roomTabShown()) {
        if (const std::optional<std::string> room = rooms.localRoomToStore()) {
            values.emplace_back("selectedroom", *room);
        }
    }
    values.emplace_back("screenshotsize", screenshotSizeSetting(local_.screenshotSize()));
    values.emplace_back("screenshotresize", resizeSetting(local_.resizeTicked()));
    settings_.writeStrings(values);
    connection.setProxyHost(proxy);
    if (view_.privTabShown()) {
        if (const std::optional<std::string> line = invisible.updateLine()) {
            sink_.SendToProxy(*line);
        }
    }
    return true;
}

}  // namespace pallidor
