#pragma once
// The orderly end of a TCP connection. Closing a socket while received bytes wait unread makes
// the system reset the connection, and a peer that sees the reset may drop what it had not yet
// read of ours.

#include <QtGlobal>
#include <chrono>

namespace pallidor {

// Sends our end (FIN) after everything written, then reads and discards what still arrives
// until the peer closes too, nothing has come for `quiet`, or `bound` has passed, so that the
// descriptor can be closed without a reset. A peer that keeps sending is read until it has
// seen our end and closed.
void shutDownAndDrain(qintptr descriptor, std::chrono::milliseconds bound,
                      std::chrono::milliseconds quiet);

}  // namespace pallidor
