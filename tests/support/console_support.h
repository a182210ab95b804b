#pragma once
// What window tests of the console share: settings kept in memory, waiting on the event loop,
// and acting on the next modal dialog or message box that opens.

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "connection/settings_store.h"

namespace testsupport {

class MemorySettings : public pallidor::SettingsStore {
public:
    std::map<std::string, std::string> values;
    std::string ReadString(const std::string& name) override;
    void WriteString(const std::string& name, const std::string& value) override;
};

// Spins the event loop until `done` holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs `action` once on the next modal widget that opens (a dialog or a message box).
void OnNextModal(std::function<void(QWidget* modal)> action);
// Closes the next message box with OK and hands its text to `seen`.
void AcceptNextMessage(std::function<void(const QString& text)> seen = {});
// The text of the message box open now, or empty.
QString OpenMessageText();

// Sets QT_QPA_PLATFORM=offscreen unless a platform was chosen.
void UseOffscreenPlatform();

}  // namespace testsupport
