#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to end: the program ends the way closing its window
// ends it, so that what it has queued for the proxy still goes out whole. The signal handler
// only writes a byte to a pipe; the pipe's notifier runs the request on the user-interface
// thread.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace pallidor {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `end` runs on the user-interface thread once per signal that reaches an event loop.
    explicit TerminationSignals(std::function<void()> end, QObject* parent = nullptr);
    // Gives the signals their default action back.
    ~TerminationSignals() override;

private:
    void received();

    std::function<void()> end_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace pallidor
