#pragma once

#include <QMessageBox>
#include <QString>
#include <string>

class QWidget;

namespace pallidor {

// The simple message box: the application's title as caption, the text, one OK; modal.
void showMessageBox(const QString& text);
// The same for a text of the logic, which is wire text: what the logic's ports show.
void showWireMessageBox(const std::string& text);

// Every box of the console: `caption`, `icon` and `text` with one OK, modal, standing over
// `owner` when one is given, and wide enough for its caption.
void execMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                    QWidget* owner = nullptr);

}  // namespace pallidor
