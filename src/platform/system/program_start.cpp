/*
 * Reports where the running program lives and starts other programs detached, converting between
 * std::string paths and QString with the platform's file-name encoding.
 */
#include "platform/system/program_start.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace pallidor {

ProgramLocation currentProgram() {
    return {
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
        QFile::encodeName(QCoreApplication::applicationDirPath() + QLatin1Char('/')).toStdString(),
        PALLIDOR_DATA_DIR "/"};
}

std::string runningProgramImage() {
#ifdef Q_OS_LINUX
    // On Linux this link opens the executable the process runs, even after another file has taken
    // its path.
    return "/proc/self/exe";
#else
    return currentProgram().path;
#endif
}

void DetachedStarter::startDetached(const std::string& program,
                                    const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QFile::decodeName(QByteArray::fromStdString(argument));
    }
    QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(program)), list);
}

}  // namespace pallidor
