#include "platform/net/socket_watch.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace pallidor {

#ifdef Q_OS_LINUX

void SocketWatch::watch(qintptr descriptor) {
    release();
    handle_ = ::dup(static_cast<int>(descriptor));
}

bool SocketWatch::wasReset() const {
    if (handle_ < 0) {
        return false;
    }
    tcp_info info{};
    socklen_t size = sizeof(info);
    if (::getsockopt(handle_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) {
        return false;
    }
    // A FIN leaves our side waiting to close; a reset ends the connection at once.
    return info.tcpi_state == TCP_CLOSE;
}

void SocketWatch::release() {
    if (handle_ >= 0) {
        ::close(handle_);
        handle_ = -1;
    }
}

#else

// Elsewhere the platform gives no such view: every loss counts as a regular close.
void SocketWatch::watch(qintptr) {}
bool SocketWatch::wasReset() const {
    return false;
}
void SocketWatch::release() {}

#endif

}  // namespace pallidor
