#pragma once
// The console's settings in memory, for every suite. Names in `notText` read with the type
// error; a change holding a name in `refused` fails there and stores nothing; every value
// stored is logged in order.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/settings/settings_store.h"

namespace testsupport {

struct MemorySettings : pallidor::SettingsStore {
    std::map<std::string, std::string> values;
    std::set<std::string> notText;
    std::set<std::string> refused;
    std::vector<std::string> written;

    std::string readString(const std::string& name) override;
    void writeStrings(const pallidor::SettingsValues& change) override;
};

}  // namespace testsupport
