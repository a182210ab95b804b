#pragma once
// The settings store on this platform: the registry key Software\Pallidor\v2 under
// HKEY_LOCAL_MACHINE on Windows, elsewhere the machine-wide INI file /etc/pallidor/v2.ini.
// PALLIDOR_SETTINGS names another INI file instead (trials and tests). The file is UTF-8;
// its values are read and written whole, as settings/ini_text.h describes, and a change with a
// value that cannot stand on one line (CR or LF) is not written. A value read that is no UTF-8,
// or that holds a character outside the console's code page, is refused as one of another type.
// The file is read only when it is a regular file of at most 1 MiB; anything else is refused
// with a read error, without reading past that bound.

#include <QString>

#include "core/settings/settings_store.h"

namespace pallidor {

class RegistrySettings : public SettingsStore {
public:
    RegistrySettings();
    std::string readString(const std::string& name) override;
    void writeStrings(const SettingsValues& values) override;

    static QString location();

private:
    QString location_;
};

}  // namespace pallidor
