/*
 * Shows a blocking, icon-less dialog with the application title, the text and one OK button.
 */
#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/application.h"

namespace pallidor {

void showMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Application::title(), text, QMessageBox::Ok);
    box.exec();
}

}  // namespace pallidor
