#pragma once
// A window that opens while modal dialogs run takes input while they go on, as on the
// teacher's platform, where a modal run disables only the windows that exist when it starts. A
// modal run that starts after the window opened blocks it like any other window.

class QWidget;

namespace pallidor {

// To be called as `window` is about to be shown; the modal runs open at that moment leave it
// usable for as long as they last.
void keepUsableOverOpenModalRuns(QWidget& window);

}  // namespace pallidor
