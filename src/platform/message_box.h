#pragma once

#include <QString>

class QWidget;

namespace pallidor {

// The simple message box: the application's title as caption, the text, one OK; modal.
void showMessageBox(const QString& text);

}  // namespace pallidor
