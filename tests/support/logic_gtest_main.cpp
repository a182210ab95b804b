// The main of every test program without Qt.

#include <gtest/gtest.h>

#include "watchdog.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::installAbortingWatchdog(testsupport::testTimeLimit());
    return RUN_ALL_TESTS();
}
