#pragma once
// The console program itself, started as a process against a proxy on loopback.

#include <QString>
#include <QStringList>

namespace e2e {

// Runs `program` with `arguments` and a settings file naming `proxyAddress`; its exit code once
// it ended by itself, or -1 after a crash or when it was still running after a minute.
int runConsoleProgram(const QString& program, const QString& proxyAddress,
                      const QStringList& arguments);

}  // namespace e2e
