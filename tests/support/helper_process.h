#pragma once
// Helper processes of the tests (servers, senders, our own tools) run with one bound: far
// above what a start takes on a crowded machine, below the test runner's time-out. A server
// says itself when it serves; nothing guesses that from a pause or a probe.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

inline constexpr int kHelperProcessMs = 240000;

// Starts the helper and spins the event loop until it prints a line on its standard output
// that begins with `readyLine`. When it ends or the bound passes first, adds a test failure
// that names `what` and returns false.
bool startAndAwaitReady(QProcess& helper, const QString& program, const QStringList& arguments,
                        const QByteArray& readyLine, const QString& what);

}  // namespace testsupport
