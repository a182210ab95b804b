#pragma once
// The console's local settings (proxy address, selected room, screenshot display): named text
// values; a missing store or value reads as the empty text.

#include <string>

namespace pallidor {

class SettingsStore {
public:
    // Throws ConsoleError "Ungültiger Datentyp für '<name>'" for a value that is not text.
    virtual std::string readString(const std::string& name) = 0;
    // Throws ConsoleError "Fehler beim Setzen der Daten für '<name>'" when the write fails.
    virtual void writeString(const std::string& name, const std::string& value) = 0;

protected:
    ~SettingsStore() = default;
};

}  // namespace pallidor
