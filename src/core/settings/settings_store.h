#pragma once
// The console's local settings (proxy address, selected room, screenshot display): named text
// values; a missing store or value reads as the empty text.

#include <string>
#include <utility>
#include <vector>

namespace pallidor {

// Values by name, in the order they are stored.
using SettingsValues = std::vector<std::pair<std::string, std::string>>;

class SettingsStore {
public:
    // Throws ConsoleError "Ungültiger Datentyp für '<name>'" for a value that is not text, and
    // ConsoleError "Fehler beim Lesen der Daten für '<name>': ..." for a store that cannot be
    // read as one.
    virtual std::string readString(const std::string& name) = 0;
    // Stores every value in one change, or none: when one of them cannot be stored, or the
    // store takes nothing, throws ConsoleError "Fehler beim Setzen der Daten für '<name>'"
    // naming that value (the first one when the store takes nothing) and leaves the store as
    // it was.
    virtual void writeStrings(const SettingsValues& values) = 0;

protected:
    ~SettingsStore() = default;
};

}  // namespace pallidor
