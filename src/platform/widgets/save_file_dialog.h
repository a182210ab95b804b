#pragma once

#include <QFileDialog>

namespace pallidor {

// The save dialog: Qt's own, so that it behaves alike on every desktop. It asks before it
// replaces a file, and a name in a folder that does not exist is refused with a message while
// the dialog stays open for another name.
class SaveFileDialog : public QFileDialog {
public:
    explicit SaveFileDialog(QWidget* parent);

    void accept() override;
};

}  // namespace pallidor
