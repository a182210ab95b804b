/*
 * Runs a TftpWorker on a private thread and relays between that thread and this object's thread.
 * The worker's write questions and completions are queued onto this object, where onWriteFile and
 * onTransferComplete run. Each decision is queued back to the worker under the request's id.
 * start() starts the thread and binds the port there, so no request arrives before it.
 */
#include "platform/tftp/tftp_server.h"

#include <optional>

#include "platform/tftp/tftp_worker.h"

namespace pallidor {

TftpServer::TftpServer(QObject* parent)
    : QObject(parent),
      worker_(new TftpWorker(
          [this](quint64 id, std::string fileName, std::string peerIp) {
              // Runs on the worker's thread; the strings are moved into the queued functor so they
              // outlive this call.
              QMetaObject::invokeMethod(
                  this,
                  [this, id, fileName = std::move(fileName), peerIp = std::move(peerIp)] {
                      decideWrite(id, fileName, peerIp);
                  },
                  Qt::QueuedConnection);
          },
          [this](std::string bytes, bool success) {
              QMetaObject::invokeMethod(
                  this,
                  [this, bytes = std::move(bytes), success]() mutable {
                      // The handler is checked when the call is delivered, not when the transfer
                      // completes.
                      if (onTransferComplete) {
                          onTransferComplete(std::move(bytes), success);
                      }
                  },
                  Qt::QueuedConnection);
          })) {
    thread_.setObjectName(QStringLiteral("tftp"));
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once that thread's event loop has ended.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
}

TftpServer::~TftpServer() {
    // A thread that never started emits no finished, so the worker is deleted here directly.
    if (thread_.isRunning()) {
        thread_.quit();
        thread_.wait();
    } else {
        delete worker_;
    }
}

bool TftpServer::start() {
    thread_.start();
    std::optional<quint16> bound;
    // The blocking connection makes the worker thread write bound before this returns, which is
    // what allows the capture by reference.
    QMetaObject::invokeMethod(
        worker_, [&] { bound = worker_->listen(bindAddress_, port_); },
        Qt::BlockingQueuedConnection);
    if (bound) {
        port_ = *bound;
    }
    return bound.has_value();
}

void TftpServer::decideWrite(quint64 id, const std::string& fileName, const std::string& peerIp) {
    // Without a handler, granted is false and the write is refused.
    const bool granted = onWriteFile && onWriteFile(fileName, peerIp);
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, id, granted] { worker->answerWrite(id, granted); },
        Qt::QueuedConnection);
}

}  // namespace pallidor
