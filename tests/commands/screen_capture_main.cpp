/*
 * Prepares the platform before the QApplication exists, then hands control to Google Test.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "console_support.h"

int main(int argc, char** argv) {
    testsupport::UseOffscreenPlatform();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
