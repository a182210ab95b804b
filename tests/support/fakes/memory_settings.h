#pragma once
// The console's settings in memory, for every suite. Names in `notText` read with the type
// error, names in `refused` fail to be written; every write is logged in order.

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
    void writeString(const std::string& name, const std::string& value) override;
};

}  // namespace testsupport
