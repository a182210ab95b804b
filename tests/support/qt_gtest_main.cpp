// The main of every test program that needs Qt: the application object under the offscreen
// platform (unless one was chosen), set up as the console's own main sets it up.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/application_setup.h"
#include "console_support.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    testsupport::UseOffscreenPlatform();
    QApplication app(argc, argv);
    pallidor::SetUpApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    pallidor::Application::SetTitle(QStringLiteral("Pallidor Lehrerinterface"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
