#pragma once
// Measures how long the user-interface thread goes without serving its event loop: a timer
// ticks every few milliseconds, and the longest gap between two ticks is the longest stall.
// Nested loops (dialogs, the dispatcher's event pass) serve the timer too, so only work that
// keeps the thread from any loop counts.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <string>

namespace soak {

class StallMeter : public QObject {
public:
    explicit StallMeter(int intervalMs = 10);

    void start();
    // What the run is doing; the longest stall is reported with the phase it ended in.
    void setPhase(std::string phase) { phase_ = std::move(phase); }

    double longestMs() const { return longestNs_ / 1e6; }
    const std::string& longestPhase() const { return longestPhase_; }
    long ticks() const { return ticks_; }
    long gapsOver(int ms) const;  // 50, 100 or 200

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
    long ticks_ = 0;
    long over50_ = 0;
    long over100_ = 0;
    long over200_ = 0;
    std::string phase_;
    std::string longestPhase_;
};

}  // namespace soak
