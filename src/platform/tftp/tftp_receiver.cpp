#include "platform/tftp/tftp_receiver.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>

#include "platform/system/resident_memory.h"
#include "platform/tftp/tftp_transfer_socket.h"

namespace pallidor {

namespace {

// How often a waiting loop looks whether it is asked to stop.
constexpr std::chrono::milliseconds kStopCheck{100};

}  // namespace

TftpReceiver::TftpReceiver(TftpPeer peer, std::vector<TftpOption> options, QHostAddress bindAddress,
                           Completed completed, std::function<void()> finished)
    : peer_(std::move(peer)),
      options_(std::move(options)),
      bindAddress_(std::move(bindAddress)),
      completed_(std::move(completed)),
      finished_(std::move(finished)),
      thread_(QThread::create([this] { run(); })) {
    thread_->setObjectName(QStringLiteral("tftp transfer"));
    thread_->start();
}

TftpReceiver::~TftpReceiver() {
    thread_->requestInterruption();
    thread_->wait();
}

void TftpReceiver::complete(std::string bytes, bool success) {
    completed_(std::move(bytes), success);
    // Only after the completion is on its way, so that the decision on a next request from
    // this peer comes after it.
    ended_ = true;
}

void TftpReceiver::run() {
    TftpTransferSocket socket;
    if (!socket.bind(bindAddress_)) {
        complete({}, false);
        finished_();
        return;
    }
    TftpTransfer transfer(peer_, options_);
    // Fresh pages cost a fault each, far more than a block's round trip on some machines.
    makeResident(transfer.reservedRoom());
    QDeadlineTimer deadline;
    // The completion goes out before the last answer: a peer that hears it may send its next
    // request at once, which must find this transfer ended.
    const auto apply = [&](const TftpStep& step) {
        if (step.completed) {
            complete(transfer.takeData(), *step.completed);
        }
        for (const auto& datagram : step.send) {
            socket.send(datagram);
        }
        if (step.restartTimer) {
            deadline.setRemainingTime(transfer.timeoutSeconds() * qint64{1000});
        }
    };
    apply(transfer.start());
    while (!transfer.closed() && !thread_->isInterruptionRequested()) {
        const auto received = socket.receive(std::min(
            std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()),
            kStopCheck));
        if (received) {
            apply(transfer.onDatagram(received->from, received->packet));
        } else if (deadline.hasExpired()) {
            apply(transfer.onTimeout());
        }
    }
    finished_();
}

}  // namespace pallidor
