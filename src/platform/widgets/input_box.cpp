/*
 * Shows a modal text-input dialog over the active window with the caption, prompt and prefilled
 * text, and returns the text only when OK is pressed.
 */
#include "platform/widgets/input_box.h"
#include "platform/widgets/widget_wiring.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace pallidor {

std::optional<QString> showInputBox(const QString& caption, const QString& prompt,
                                    const QString& text) {
    QInputDialog box(QApplication::activeWindow());
    named(&box, "InputBox");
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(text);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Abbrechen"));
    // The dialog's line edit is looked up to cap the text at kInputBoxMaxLength; if none is found,
    // no cap is set.
    if (auto* edit = box.findChild<QLineEdit*>()) {
        edit->setMaxLength(kInputBoxMaxLength);
    }
    if (box.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.textValue();
}

}  // namespace pallidor
