#include "platform/widgets/usable_over_modal_runs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace pallidor {
namespace {

// Qt lets a window take input past the newest modal run only when that run's window is one of
// its (transient) parents. The window is made transient for the newest of the runs open when it
// was shown, each time one of them ends, for as long as any of them lasts; then it gets back
// the parent it had.
class ModalRunFollower : public QObject {
public:
    ModalRunFollower(QWindow& window, QWindow& newest)
        : QObject(&window), window_(window), ownParent_(window.transientParent()) {
        for (QWindow* run : QGuiApplication::topLevelWindows()) {
            if (run->isModal() && run->isVisible()) {
                openAtShow_.push_back(run);
                run->installEventFilter(this);
            }
        }
        window_.setTransientParent(&newest);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            follow();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Qt counts a run as ended by the time its window gets the hide event.
    void follow() {
        QWindow* newest = QGuiApplication::modalWindow();
        const bool oneLasts = std::any_of(
            openAtShow_.begin(), openAtShow_.end(),
            [](const QPointer<QWindow>& run) { return !run.isNull() && run->isVisible(); });
        if (newest == nullptr || !oneLasts) {
            window_.setTransientParent(ownParent_);
            deleteLater();
        } else if (openAtShow_.contains(newest)) {
            window_.setTransientParent(newest);
        } else {
            // A run started later blocks the window; once it ends, the window follows again.
            newest->installEventFilter(this);
        }
    }

    QWindow& window_;
    QPointer<QWindow> ownParent_;
    QList<QPointer<QWindow>> openAtShow_;
};

}  // namespace

void keepUsableOverOpenModalRuns(QWidget& window) {
    QWindow* newest = QGuiApplication::modalWindow();
    if (newest == nullptr || window.isVisible()) {
        return;
    }
    window.winId();  // the native window, whose transient parent is set
    new ModalRunFollower(*window.windowHandle(), *newest);
}

}  // namespace pallidor
