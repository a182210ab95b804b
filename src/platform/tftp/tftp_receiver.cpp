#include "platform/tftp/tftp_receiver.h"

#include <QDeadlineTimer>
#include <QUdpSocket>
#include <algorithm>

#include "platform/tftp/tftp_socket.h"

namespace pallidor {

namespace {

// How often a waiting loop looks whether it is asked to stop.
constexpr qint64 kStopCheckMs = 100;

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
    QUdpSocket socket;
    if (!socket.bind(bindAddress_, 0)) {
        complete({}, false);
        finished_();
        return;
    }
    TftpTransfer transfer(peer_, options_);
    TftpAddressCache addresses;
    QDeadlineTimer deadline;
    // The completion goes out before the last answer: a peer that hears it may send its next
    // request at once, which must find this transfer ended.
    const auto apply = [&](const TftpStep& step) {
        if (step.completed) {
            complete(transfer.takeData(), *step.completed);
        }
        for (const auto& datagram : step.send) {
            sendTftpDatagram(socket, datagram, addresses);
        }
        if (step.restartTimer) {
            deadline.setRemainingTime(transfer.timeoutSeconds() * qint64{1000});
        }
    };
    apply(transfer.start());
    std::string buffer;
    while (!transfer.closed() && !thread_->isInterruptionRequested()) {
        if (!socket.waitForReadyRead(
                static_cast<int>(std::min(deadline.remainingTime(), kStopCheckMs)))) {
            if (deadline.hasExpired()) {
                apply(transfer.onTimeout());
            }
            continue;
        }
        if (const auto received = receiveTftpDatagram(socket, buffer, addresses)) {
            apply(transfer.onDatagram(received->from, received->packet));
        }
    }
    finished_();
}

}  // namespace pallidor
