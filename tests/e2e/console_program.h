#pragma once
// The console program itself, started as a process against a proxy on loopback.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace e2e {

class ConsoleProcess {
public:
    // Starts `program` with `arguments` and a settings file naming `proxyAddress`. Its windows
    // are offscreen, or with a `vncPort` on a VNC screen of that port, where keys can be typed
    // into them (VncKeyboard).
    ConsoleProcess(const QString& program, const QString& proxyAddress,
                   const QStringList& arguments, quint16 vncPort = 0);
    // Kills a program still running.
    ~ConsoleProcess();

    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    // Its exit code once it ended by itself, or -1 after a crash or when it was still running
    // at the bound of a helper's start (testsupport::kHelperProcessMs).
    int waitForExit();

private:
    QTemporaryFile ini_;
    QProcess process_;
};

// Runs the program to its end (ConsoleProcess); its exit code or -1.
int runConsoleProgram(const QString& program, const QString& proxyAddress,
                      const QStringList& arguments);

}  // namespace e2e
