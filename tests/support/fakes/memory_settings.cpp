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

void MemorySettings::writeString(const std::string& name, const std::string& value) {
    if (refused.count(name) != 0) {
        throw pallidor::ConsoleError(pallidor::wireText("Fehler beim Setzen der Daten für '") +
                                     name + "'");
    }
    values[name] = value;
    written.push_back(name);
}

}  // namespace testsupport
