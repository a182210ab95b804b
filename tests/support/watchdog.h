#pragma once
// Ends a test program whose test runs past a limit, so that no test waits for the runner's
// time-out: a thread beside the tests prints the test's name and aborts. It serves a test
// stuck outside any event loop; the window tests also fail and close modals before it.

#include <chrono>

namespace testsupport {

// The limit of one test: PALLIDOR_TEST_LIMIT seconds, 180 by default.
std::chrono::seconds testTimeLimit();

// Adds the aborting watchdog to gtest's listeners; call after InitGoogleTest.
void installAbortingWatchdog(std::chrono::seconds limit);

}  // namespace testsupport
