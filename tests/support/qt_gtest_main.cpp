// The main of every test program that needs Qt: the application object under the offscreen
// platform (unless one was chosen), set up as the console's own main sets it up, with two
// watchdogs. A test still running at two thirds of its limit fails, naming the modal widgets
// open, and they are closed every second until it ends; past the limit the program aborts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "console_support.h"
#include "modal_script.h"
#include "setup/application_setup.h"
#include "watchdog.h"

namespace {

class ModalWatchdog : public testing::EmptyTestEventListener {
public:
    explicit ModalWatchdog(std::chrono::milliseconds limit) : limit_(limit) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { expire(); });
    }

    void OnTestStart(const testing::TestInfo&) override {
        reported_ = false;
        timer_.start(limit_);
    }
    void OnTestEnd(const testing::TestInfo&) override { timer_.stop(); }

private:
    void expire() {
        if (!reported_) {
            reported_ = true;
            ADD_FAILURE() << "the test still runs after " << limit_.count()
                          << " ms; open modal widgets: "
                          << testsupport::openModalWidgets().toStdString();
            timer_.start(1000);
        }
        testsupport::rejectOpenModals();
    }

    std::chrono::milliseconds limit_;
    QTimer timer_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    testsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    pallidor::setUpApplication();
    testing::InitGoogleTest(&argc, argv);
    const std::chrono::seconds limit = testsupport::testTimeLimit();
    testing::UnitTest::GetInstance()->listeners().Append(
        new ModalWatchdog(std::chrono::duration_cast<std::chrono::milliseconds>(limit) * 2 / 3));
    testsupport::installAbortingWatchdog(limit);
    return RUN_ALL_TESTS();
}
