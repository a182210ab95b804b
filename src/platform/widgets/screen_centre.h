#pragma once
// Windows that open at the centre of the screen, as their forms say.

#include <QPoint>
#include <functional>

class QWidget;

namespace pallidor {

// The position of the frame's top-left corner that centres `window` with its frame on the free
// area of its screen. The system tells a window's frame only once the window is on the screen;
// until then the frame of a window already shown stands for it, which the window manager draws
// alike but for details such as a grip on a window that can be resized.
QPoint screenCentred(const QWidget& window);

// Runs `exposed` once, when `window`, being shown, is first on the screen: its frame is known
// then, and it is stacked where the window manager put it.
void atFirstExposure(QWidget& window, std::function<void()> exposed);

}  // namespace pallidor
