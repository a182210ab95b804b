/*
 * On Unix, half-closes a TCP socket, then reads and discards what still arrives, polling between
 * non-blocking reads, until the peer closes, a quiet spell passes or the overall bound runs out;
 * other platforms do nothing.
 */
#include "platform/net/socket_shutdown.h"

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#endif

namespace pallidor {

#ifdef Q_OS_UNIX

void shutDownAndDrain(qintptr descriptor, std::chrono::milliseconds bound,
                      std::chrono::milliseconds quiet) {
    const int handle = static_cast<int>(descriptor);
    if (handle < 0 || ::shutdown(handle, SHUT_WR) != 0) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + bound;
    Clock::time_point lastArrival = Clock::now();
    char discarded[65536];
    for (;;) {
        const ssize_t got = ::recv(handle, discarded, sizeof(discarded), MSG_DONTWAIT);
        if (got > 0) {
            lastArrival = Clock::now();
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return;  // the peer's end, or the connection is gone
        }
        const Clock::time_point now = Clock::now();
        // The wait ends at the earlier of the bound and `quiet` after the last data: with a bound
        // of 5 s, quiet of 200 ms and data at 1 s, it ends at 1.2 s.
        const Clock::time_point until = std::min(giveUp, lastArrival + quiet);
        if (now >= until) {
            return;
        }
        pollfd waiting{handle, POLLIN, 0};
        // This is truncated to milliseconds, so adding one keeps a remainder under a millisecond
        // from polling with a zero timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        ::poll(&waiting, 1, static_cast<int>(left.count()) + 1);
    }
}

#else

// Elsewhere the socket's own close has to do.
void shutDownAndDrain(qintptr, std::chrono::milliseconds, std::chrono::milliseconds) {}

#endif

}  // namespace pallidor
