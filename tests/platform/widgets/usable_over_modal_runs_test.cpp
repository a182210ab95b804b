// Windows shown while modal dialogs run take input while those runs last; runs that start
// later block them as any other window, and the runs block the windows open before them.

#include "platform/widgets/usable_over_modal_runs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace {

// A top-level window and whether Qt lets input reach it, as Qt tells the window.
class Window : public QObject {
public:
    explicit Window(QWidget* parent, bool shownOverRuns = true)
        : widget(new QWidget(parent, Qt::Dialog)) {
        widget->installEventFilter(this);
        if (shownOverRuns) {
            pallidor::keepUsableOverOpenModalRuns(*widget);
        }
        widget->show();
    }
    ~Window() override { delete widget; }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
            blocked = event->type() == QEvent::WindowBlocked;
        }
        return false;
    }

    QWidget* widget;
    bool blocked = false;
};

// A dialog shown application-modal, as a modal run shows it.
std::unique_ptr<QDialog> runModal(QWidget* parent) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
}

class UsableOverModalRuns : public testing::Test {
protected:
    void SetUp() override { main_.show(); }
    QWidget main_;
};

TEST_F(UsableOverModalRuns, AWindowShownDuringARunTakesInputAndTheOlderOnesDoNot) {
    Window older(&main_, false);
    auto run = runModal(&main_);
    Window newer(&main_);
    EXPECT_TRUE(older.blocked);
    EXPECT_FALSE(newer.blocked);
    run.reset();
    EXPECT_FALSE(older.blocked);
    EXPECT_FALSE(newer.blocked);
    EXPECT_EQ(newer.widget->windowHandle()->transientParent(), main_.windowHandle())
        << "the window's own parent after the runs";
}

TEST_F(UsableOverModalRuns, ARunStartedLaterBlocksTheWindowUntilItEnds) {
    auto first = runModal(&main_);
    Window window(&main_);
    auto later = runModal(&main_);
    EXPECT_TRUE(window.blocked);
    later.reset();
    EXPECT_FALSE(window.blocked);
    auto afterThat = runModal(&main_);
    EXPECT_TRUE(window.blocked) << "a second later run";
}

// The teacher replies from a window that opened over a run; a window that opens during the
// reply outlasts it and the window it answered, and takes input while the first run goes on.
TEST_F(UsableOverModalRuns, AWindowShownDuringANestedRunStaysUsableWhenThatRunEnds) {
    auto first = runModal(&main_);
    auto answered = std::make_unique<Window>(&main_);
    auto reply = runModal(answered->widget);
    Window newer(&main_);
    EXPECT_FALSE(newer.blocked);
    EXPECT_TRUE(answered->blocked);
    reply.reset();
    answered.reset();
    EXPECT_FALSE(newer.blocked);
    auto later = runModal(&main_);
    EXPECT_TRUE(newer.blocked);
    later.reset();
    EXPECT_FALSE(newer.blocked) << "blocked by the first run, which was open when it was shown";
}

}  // namespace
