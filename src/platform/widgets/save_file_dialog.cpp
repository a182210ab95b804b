/*
 * Qt's own save dialog that keeps itself open when the chosen name lies in a folder that does not
 * exist. accept() checks the folder of the first selected file, shows a warning and returns early
 * when it is missing, and otherwise lets QFileDialog close normally.
 */
#include "platform/widgets/save_file_dialog.h"

#include <QDir>
#include <QFileInfo>

#include "platform/widgets/message_box.h"

namespace pallidor {

SaveFileDialog::SaveFileDialog(QWidget* parent) : QFileDialog(parent) {
    // The folder check below runs only in Qt's own dialog, never in a desktop's.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

void SaveFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QString folder = QFileInfo(files.first()).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            execMessageBox(QMessageBox::Warning, windowTitle(),
                           QStringLiteral("Der Ordner %1 ist nicht vorhanden.\n"
                                          "Bitte überprüfen Sie den Pfad.")
                               .arg(QDir::toNativeSeparators(folder)),
                           this);
            // Returning without calling QFileDialog::accept leaves the dialog open for another
            // name.
            return;
        }
    }
    QFileDialog::accept();
}

}  // namespace pallidor
