#pragma once
// A second handle on a connected TCP socket. Qt closes its own descriptor before it reports
// a lost connection, and reports a reset with the same error as a regular close; the socket
// held open here still tells the two apart.

#include <QtGlobal>

namespace pallidor {

class SocketWatch {
public:
    SocketWatch() = default;
    ~SocketWatch() { release(); }
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    void watch(qintptr descriptor);
    // True when the peer reset the connection (RST) rather than closing it (FIN).
    bool wasReset() const;
    // Lets the socket close; a regular close then sends our FIN.
    void release();

private:
    int handle_ = -1;
};

}  // namespace pallidor
