/*
 * Starts a helper and polls its standard output through waitFor until the ready text appears or
 * the process stops.
 */
#include "helper_process.h"

#include <gtest/gtest.h>

#include "modal_script.h"

namespace testsupport {

bool startAndAwaitReady(QProcess& helper, const QString& program, const QStringList& arguments,
                        const QByteArray& readyLine, const QString& what) {
    helper.start(program, arguments);
    QByteArray printed;
    bool ready = false;
    const bool settled = waitFor(
        what + QStringLiteral(" to say it is ready"),
        [&] {
            printed += helper.readAllStandardOutput();
            // Output is kept whole because the text may arrive split across reads. It counts only
            // at the very start of the output or right after a newline, so the same bytes in
            // mid-line do not count.
            ready = printed.startsWith(readyLine) || printed.contains('\n' + readyLine);
            return ready || helper.state() == QProcess::NotRunning;
        },
        kHelperProcessMs);
    // A timeout has already failed inside waitFor, so only an early exit adds its own failure
    // here.
    if (settled && !ready) {
        ADD_FAILURE() << what.toStdString()
                      << " ended before it was ready: " << helper.errorString().toStdString()
                      << "\n"
                      << printed.toStdString() << helper.readAllStandardError().toStdString();
    }
    return ready;
}

}  // namespace testsupport
