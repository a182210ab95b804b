/*
 * Aborts the whole test program when a single gtest test outlives a time limit, from a thread that
 * does not depend on any event loop. A listener records the running test's name and deadline under
 * a shared mutex and bumps a generation counter at each test start and end, waking the thread each
 * time. While no test runs, the thread sleeps. Otherwise it waits until the deadline for the
 * generation to change, and if it does not change, it prints the name to stderr and calls abort.
 */
#include "watchdog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

namespace {

// Lives until the process ends: the thread may still wait on it during static destruction.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::string test;  // empty: no test running
    std::chrono::steady_clock::time_point deadline;
    // Changes at every start and end. A test that ends, followed at once by the next one, still
    // counts as a change even though a name is set both times.
    long generation = 0;
};

class AbortingWatchdog : public testing::EmptyTestEventListener {
public:
    explicit AbortingWatchdog(std::chrono::seconds limit) : limit_(limit) {
        // The thread captures the raw pointer, not `this`. Nothing deletes the Watch, so the
        // thread can keep waiting after the listener is gone.
        std::thread([watch = watch_] { guard(*watch); }).detach();
    }

    void OnTestStart(const testing::TestInfo& info) override {
        const std::lock_guard<std::mutex> lock(watch_->mutex);
        watch_->test = std::string(info.test_suite_name()) + "." + info.name();
        watch_->deadline = std::chrono::steady_clock::now() + limit_;
        ++watch_->generation;
        watch_->changed.notify_all();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        const std::lock_guard<std::mutex> lock(watch_->mutex);
        watch_->test.clear();
        ++watch_->generation;
        watch_->changed.notify_all();
    }

private:
    static void guard(Watch& watch) {
        std::unique_lock<std::mutex> lock(watch.mutex);
        for (;;) {
            if (watch.test.empty()) {
                // There is no predicate here: a spurious wakeup just loops back to the emptiness
                // check.
                watch.changed.wait(lock);
                continue;
            }
            const long generation = watch.generation;
            // This returns false only when the deadline passes with the generation unchanged. With
            // a limit of 180 s, a test starting at t sets its deadline to t+180. If it ends at
            // t+5, the predicate turns true and the loop sleeps again.
            if (!watch.changed.wait_until(lock, watch.deadline,
                                          [&] { return watch.generation != generation; })) {
                std::fprintf(stderr, "\n%s still runs past its time limit; aborting\n",
                             watch.test.c_str());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::chrono::seconds limit_;
    Watch* watch_ = new Watch;
};

}  // namespace

std::chrono::seconds testTimeLimit() {
    const char* text = std::getenv("PALLIDOR_TEST_LIMIT");
    // strtol gives 0 for text without digits, so "abc", "0" and "-5" all fall back to 180, while
    // "30" gives 30 s.
    const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 180);
}

void installAbortingWatchdog(std::chrono::seconds limit) {
    testing::UnitTest::GetInstance()->listeners().Append(new AbortingWatchdog(limit));
}

}  // namespace testsupport
