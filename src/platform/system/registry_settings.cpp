#include "platform/system/registry_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/settings/ini_text.h"
#include "platform/system/text_codec.h"
#include "protocol/errors.h"
#include "protocol/text_helpers.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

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

// The file holds four short values; a longer file is no settings file, and a device or a
// FIFO is none either: both would otherwise be read without end.
constexpr qint64 kMaxFileBytes = qint64(1) << 20;

ConsoleError readError(const std::string& name, const QString& location, const char* reason) {
    return ConsoleError(wireText("Fehler beim Lesen der Daten für '") + name +
                        "': " + toWire(QDir::toNativeSeparators(location)) + wireText(reason));
}

struct FileText {
    enum class State { Read, Unopened, NoFile, TooLong } state;
    std::string text;  // once read
};

// The whole file, read to at most kMaxFileBytes. A missing file is empty.
FileText readFile(const QString& location) {
    QFile file;
#ifdef Q_OS_UNIX
    // A plain open of a FIFO waits for a writer, without end when none comes.
    const int fd =
        ::open(QFile::encodeName(location).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {errno == ENOENT ? FileText::State::Read : FileText::State::Unopened, {}};
    }
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {regular ? FileText::State::Unopened : FileText::State::NoFile, {}};
    }
#else
    file.setFileName(location);
    if (!file.open(QIODevice::ReadOnly)) {
        return {file.exists() ? FileText::State::Unopened : FileText::State::Read, {}};
    }
    if (file.isSequential()) {
        return {FileText::State::NoFile, {}};
    }
#endif
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return {FileText::State::Unopened, {}};
    }
    if (bytes.size() > kMaxFileBytes) {
        return {FileText::State::TooLong, {}};
    }
    return {FileText::State::Read, bytes.toStdString()};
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
    const FileText file = readFile(location_);
    if (file.state == FileText::State::TooLong) {
        throw readError(name, location_, " ist größer als 1 MiB");
    }
    if (file.state == FileText::State::NoFile) {
        throw readError(name, location_, " ist keine gewöhnliche Datei");
    }
    const std::optional<std::string> value =
        file.state == FileText::State::Read ? iniValue(file.text, utf8(name)) : std::nullopt;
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

void RegistrySettings::writeStrings(const SettingsValues& values) {
    if (values.empty()) {
        return;
    }
    const std::string& first = values.front().first;
#ifdef Q_OS_WIN
    if (usesRegistry()) {
        // The registry holds any text; what can fail is the key, which refuses the first.
        QSettings settings(location_, QSettings::NativeFormat);
        if (!settings.isWritable()) {
            throw writeError(first);
        }
        for (const auto& [name, value] : values) {
            settings.setValue(fromWire(name), fromWire(value));
            settings.sync();
            if (settings.status() != QSettings::NoError) {
                throw writeError(name);
            }
        }
        return;
    }
#endif
    // One read, every value checked, one write: a value the file cannot hold stores none.
    const FileText file = readFile(location_);
    if (file.state != FileText::State::Read) {
        throw writeError(first);
    }
    std::string updated = file.text;
    for (const auto& [name, value] : values) {
        std::optional<std::string> next = withIniValue(updated, utf8(name), utf8(value));
        if (!next) {
            throw writeError(name);
        }
        updated = std::move(*next);
    }
    QDir().mkpath(QFileInfo(location_).absolutePath());
    QSaveFile save(location_);
    // A file the administrator may write in a folder we may not still takes the values.
    save.setDirectWriteFallback(true);
    if (!save.open(QIODevice::WriteOnly) ||
        save.write(updated.data(), qint64(updated.size())) != qint64(updated.size()) ||
        !save.commit()) {
        throw writeError(first);
    }
}

}  // namespace pallidor
