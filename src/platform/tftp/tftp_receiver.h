#pragma once
// One accepted transfer on a thread of its own, in a plain blocking loop over its fresh UDP
// port: lock-step TFTP is bound by round trips, and a loop that only waits on its one socket
// answers each block sooner than a shared event loop can.

#include <QHostAddress>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tftp/tftp_transfer.h"

namespace pallidor {

class TftpReceiver {
public:
    // completed is called once, on the receiver's thread; finished last, when its loop is done.
    using Completed = std::function<void(std::string bytes, bool success)>;

    TftpReceiver(TftpPeer peer, std::vector<TftpOption> options, QHostAddress bindAddress,
                 Completed completed, std::function<void()> finished);
    // Stops a running transfer without completion and waits for its thread.
    ~TftpReceiver();

    const TftpPeer& peer() const { return peer_; }
    // Completed already: what the peer sends to the listening port now is a new request.
    bool ended() const { return ended_; }

private:
    void complete(std::string bytes, bool success);
    void run();

    const TftpPeer peer_;
    const std::vector<TftpOption> options_;
    const QHostAddress bindAddress_;
    Completed completed_;
    std::function<void()> finished_;
    std::atomic<bool> ended_ = false;
    std::unique_ptr<QThread> thread_;
};

}  // namespace pallidor
