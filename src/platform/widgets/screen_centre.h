#pragma once
// Windows that open at the centre of the screen, as their forms say.

#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace pallidor {

// The position that centres `window` with its frame on the free area of its screen. Until a
// window was first shown, the system has not told its frame: the client area is centred then.
inline QPoint screenCentred(const QWidget& window) {
    const QScreen* screen = window.screen();
    const QRect frame = window.frameGeometry();
    return screen != nullptr
               ? screen->availableGeometry().center() - (frame.center() - frame.topLeft())
               : window.pos();
}

}  // namespace pallidor
