/*
 * A precise timer calls tick at each interval from start on. Each tick measures the nanoseconds
 * since the previous tick, or since start for the first. It counts gaps past 50, 100 and 200 ms
 * and keeps the longest, together with the phase set at that moment.
 */
#include "stall_meter.h"

namespace soak {

StallMeter::StallMeter(int intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &StallMeter::tick);
}

void StallMeter::start() {
    clock_.start();
    lastNs_ = 0;
    timer_.start();
}

void StallMeter::tick() {
    const qint64 now = clock_.nsecsElapsed();
    const qint64 gap = now - lastNs_;
    lastNs_ = now;
    ++ticks_;
    // The whole gap counts, the timer's own interval included: the stricter measure.
    over50_ += gap > 50000000;
    over100_ += gap > 100000000;
    over200_ += gap > 200000000;
    if (gap > longestNs_) {
        longestNs_ = gap;
        longestPhase_ = phase_;
    }
}

long StallMeter::gapsOver(int ms) const {
    // Falls back to the nearest kept threshold below: asking for 150 reads the over-100 count, and
    // 40 reads the over-50 count.
    return ms >= 200 ? over200_ : ms >= 100 ? over100_ : over50_;
}

}  // namespace soak
