/*
 * Centres a window with its frame on its screen's free area, and runs a callback once when the
 * window is first exposed. The frame is the window's size plus margins taken from the window
 * itself once it is exposed, else from another exposed window. The callback runs from an event
 * filter on the native window, which deletes itself after it fires.
 */
#include "platform/widgets/screen_centre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace pallidor {
namespace {

QMargins frameMargins(const QWidget& window) {
    if (const QWindow* own = window.windowHandle(); own != nullptr && own->isExposed()) {
        return own->frameMargins();
    }
    // Falls back to the first exposed top-level window whose margins are not null; when there is
    // none, the margins are zero.
    for (const QWindow* shown : QGuiApplication::topLevelWindows()) {
        if (shown->isExposed() && !shown->frameMargins().isNull()) {
            return shown->frameMargins();
        }
    }
    return {};
}

class FirstExposure : public QObject {
public:
    FirstExposure(QWindow& window, std::function<void()> exposed)
        : QObject(&window), exposed_(std::move(exposed)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() &&
            exposed_) {
            // exchange clears the callback before calling it, so an Expose event that arrives
            // before deleteLater runs calls nothing.
            std::exchange(exposed_, nullptr)();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> exposed_;
};

}  // namespace

QPoint screenCentred(const QWidget& window) {
    const QScreen* screen = window.screen();
    const QRect frame = QRect(QPoint(), window.size()).marginsAdded(frameMargins(window));
    // Example: a 800x600 window with margins 1,30,1,1 gives frame (-1,-30)-(800,600), centre
    // (399,285) and offset (400,315); free area 1920x1040 at 0,0 has centre (959,519), so the
    // result is (559,204).
    return screen != nullptr
               ? screen->availableGeometry().center() - (frame.center() - frame.topLeft())
               : window.pos();
}

void atFirstExposure(QWidget& window, std::function<void()> exposed) {
    // Creates the native window, so windowHandle() is not null below.
    window.winId();
    new FirstExposure(*window.windowHandle(), std::move(exposed));
}

}  // namespace pallidor
