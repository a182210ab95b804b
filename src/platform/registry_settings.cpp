/*
 * Reads and writes named string settings in the Windows registry, or in an INI file when
 * PALLIDOR_SETTINGS names one or on other systems, opening the store anew through Open for each
 * call. Names and values are converted with FromWire and ToWire, and failures are thrown as
 * ConsoleError with German messages.
 */
#include "platform/registry_settings.h"

#include <QSettings>
#include <QVariant>
#include <memory>

#include "platform/text_codec.h"
#include "protocol/errors.h"

namespace pallidor {
namespace {

std::unique_ptr<QSettings> Open(const QString& location) {
#ifdef Q_OS_WIN
    // With the variable set, Windows too reads the named INI file instead of the registry.
    if (qEnvironmentVariableIsEmpty("PALLIDOR_SETTINGS")) {
        return std::make_unique<QSettings>(location, QSettings::NativeFormat);
    }
#endif
    return std::make_unique<QSettings>(location, QSettings::IniFormat);
}

}  // namespace

RegistrySettings::RegistrySettings() : location_(Location()) {}

QString RegistrySettings::Location() {
    const QString override = qEnvironmentVariable("PALLIDOR_SETTINGS");
    if (!override.isEmpty()) {
        return override;
    }
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Pallidor\\v2");
#else
    return QStringLiteral("/etc/pallidor/v2.ini");
#endif
}

std::string RegistrySettings::ReadString(const std::string& name) {
    const auto settings = Open(location_);
    const QVariant value = settings->value(FromWire(name));
    if (!value.isValid()) {
        return {};
    }
    // A present value that is not a string is refused rather than converted.
    if (value.typeId() != QMetaType::QString) {
        throw ConsoleError("Ung\xFCltiger Datentyp f\xFCr '" + name + "'");
    }
    return ToWire(value.toString());
}

void RegistrySettings::WriteString(const std::string& name, const std::string& value) {
    const auto settings = Open(location_);
    settings->setValue(FromWire(name), FromWire(value));
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        throw ConsoleError("Fehler beim Setzen der Daten f\xFCr '" + name + "'");
    }
}

}  // namespace pallidor
