/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call of end_ on the thread that owns this object. The
 * handler writes one byte to a non-blocking pipe, and a QSocketNotifier on the read end calls
 * received(), which empties the pipe and calls end_. The pipe ends live in file-scope globals that
 * the handler reads, so only one instance can hold them at a time.
 */
#include "platform/system/termination_signals.h"

#include <QSocketNotifier>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#endif

namespace pallidor {

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// The pipe's ends, set before the handler that writes to the first is installed.
volatile sig_atomic_t gWriteEnd = -1;
int gReadEnd = -1;

extern "C" void onTerminationSignal(int) {
    // write may change errno; the saved value is restored before returning, so the interrupted
    // code sees its own errno.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request to end.
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
    int ends[2];
    // Non-blocking, so neither the handler's write to a full pipe nor the draining loop can block.
    // On failure notifier_ stays null, no handler is installed and the destructor does nothing.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    // Both ends are stored before sigaction runs, so a signal that arrives right after
    // installation finds a valid write end.
    gReadEnd = ends[0];
    gWriteEnd = ends[1];
    notifier_ = new QSocketNotifier(gReadEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::received);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    // The default actions come back before the ends close, so no handler can write to a closed or
    // reused descriptor.
    for (const int signal : kSignals) {
        std::signal(signal, SIG_DFL);
    }
    delete notifier_;
    ::close(gWriteEnd);
    ::close(gReadEnd);
    gWriteEnd = -1;
    gReadEnd = -1;
}

void TerminationSignals::received() {
    char bytes[64];
    // Reads until the non-blocking pipe is empty, so several signals that arrive before one
    // activation lead to a single call of end_.
    while (::read(gReadEnd, bytes, sizeof(bytes)) > 0) {
    }
    end_();
}

#else

// Elsewhere the platform's own ending applies.
TerminationSignals::TerminationSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {}
TerminationSignals::~TerminationSignals() = default;
void TerminationSignals::received() {}

#endif

}  // namespace pallidor
