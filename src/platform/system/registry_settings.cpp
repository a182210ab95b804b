#include "platform/system/registry_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/settings/ini_text.h"
#include "platform/system/text_codec.h"
#include "protocol/errors.h"
#include "protocol/text_helpers.h"

#ifdef Q_OS_WIN
#include <QSettings>
#include <QVariant>
#endif

namespace pallidor {
namespace {

ConsoleError typeError(const std::string& name) {
    return ConsoleError(wireText("Ungültiger Datentyp für '") + name + "'");
}

ConsoleError writeError(const std::string& name) {
    return ConsoleError(wireText("Fehler beim Setzen der Daten für '") + name + "'");
}

std::string utf8(const std::string& wire) {
    return fromWire(wire).toUtf8().toStdString();
}

// The whole file; none when it exists but cannot be read. A missing file is empty.
std::optional<std::string> readFile(const QString& location) {
    QFile file(location);
    if (!file.open(QIODevice::ReadOnly)) {
        return file.exists() ? std::nullopt : std::optional<std::string>(std::string());
    }
    return file.readAll().toStdString();
}

#ifdef Q_OS_WIN
bool usesRegistry() {
    return qEnvironmentVariableIsEmpty("PALLIDOR_SETTINGS");
}
#endif

}  // namespace

RegistrySettings::RegistrySettings() : location_(location()) {}

QString RegistrySettings::location() {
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

std::string RegistrySettings::readString(const std::string& name) {
#ifdef Q_OS_WIN
    if (usesRegistry()) {
        const QVariant value = QSettings(location_, QSettings::NativeFormat).value(fromWire(name));
        if (!value.isValid()) {
            return {};
        }
        if (value.typeId() != QMetaType::QString) {
            throw typeError(name);
        }
        return toWire(value.toString());
    }
#endif
    const std::optional<std::string> text = readFile(location_);
    const std::optional<std::string> value = text ? iniValue(*text, utf8(name)) : std::nullopt;
    if (!value) {
        return {};
    }
    // The file is UTF-8 text. Bytes that are not, wherever they stand, are no text value, and
    // neither is text the console cannot hold unchanged: either would be read as another value.
    const std::optional<std::string> wire = exactWireText(*value);
    if (!wire) {
        throw typeError(name);
    }
    return *wire;
}

void RegistrySettings::writeString(const std::string& name, const std::string& value) {
#ifdef Q_OS_WIN
    if (usesRegistry()) {
        QSettings settings(location_, QSettings::NativeFormat);
        settings.setValue(fromWire(name), fromWire(value));
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            throw writeError(name);
        }
        return;
    }
#endif
    const std::optional<std::string> text = readFile(location_);
    const std::optional<std::string> updated =
        text ? withIniValue(*text, utf8(name), utf8(value)) : std::nullopt;
    if (!updated) {
        throw writeError(name);
    }
    QDir().mkpath(QFileInfo(location_).absolutePath());
    QSaveFile file(location_);
    // A file the administrator may write in a folder we may not still takes the value.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(updated->data(), qint64(updated->size())) != qint64(updated->size()) ||
        !file.commit()) {
        throw writeError(name);
    }
}

}  // namespace pallidor
