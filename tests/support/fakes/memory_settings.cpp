/*
 * Reads come from the values map, with an absent name giving an empty string. Writes check every
 * name before storing any.
 */
#include "memory_settings.h"

#include "protocol/errors.h"
#include "protocol/text_helpers.h"

namespace testsupport {

std::string MemorySettings::readString(const std::string& name) {
    if (notText.count(name) != 0) {
        throw pallidor::ConsoleError(pallidor::wireText("Ungültiger Datentyp für '") + name + "'");
    }
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
}

void MemorySettings::writeStrings(const pallidor::SettingsValues& change) {
    for (const auto& [name, value] : change) {
        if (refused.count(name) != 0) {
            throw pallidor::ConsoleError(pallidor::wireText("Fehler beim Setzen der Daten für '") +
                                         name + "'");
        }
    }
    // This runs only after the first loop found no refused name, so a change is stored whole or
    // not at all: if its third name is refused, the first two are neither stored nor logged.
    for (const auto& [name, value] : change) {
        values[name] = value;
        written.push_back(name);
    }
}

}  // namespace testsupport
