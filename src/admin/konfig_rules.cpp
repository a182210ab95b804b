/*
 * Runs the configuration dialog's rules through its view, settings and proxy-line interfaces.
 * FormCreate asks the proxy for settings and rooms and loads the local options; cmdOKClick checks
 * the proxy entry, saves the local options and returns the proxy address.
 */
#include "admin/konfig_rules.h"

#include "admin/configure_line.h"
#include "protocol/text_helpers.h"

namespace pallidor {

void KonfigRules::FormCreate() {
    sink_.SendToProxy(ConfigureLine("getsettings").line());
    sink_.SendToProxy(GetSubclassListLine());
    local_.setProxy(settings_.ReadString("Proxy"));
    local_.setScreenshotSize(ScreenshotSizeFromSetting(settings_.ReadString("screenshotsize")));
    local_.setResizeTicked(ResizeTickedFromSetting(settings_.ReadString("screenshotresize")));
    users.cmdNewUserClick();
}

bool KonfigRules::cmdOKClick(std::string& proxyHost) {
    const std::string proxy = local_.proxy();
    // An empty proxy stops OK before anything is written, and the dialog stays open.
    if (proxy.empty()) {
        dialogs_.showMessage(
            wireText("Sie müssen einen Proxy eintragen, bevor sie fortfahren können!"));
        return false;
    }
    settings_.WriteString("Proxy", proxy);
    // The room choice is saved only while the room tab is visible.
    if (view_.roomTabShown()) {
        settings_.WriteString("selectedroom", roomsView_.localRoom());
    }
    settings_.WriteString("screenshotsize", ScreenshotSizeSetting(local_.screenshotSize()));
    settings_.WriteString("screenshotresize", ResizeSetting(local_.resizeTicked()));
    proxyHost = proxy;
    if (view_.privTabShown()) {
        if (const std::optional<std::string> line = invisible.UpdateLine()) {
            sink_.SendToProxy(*line);
        }
    }
    return true;
}

}  // namespace pallidor
