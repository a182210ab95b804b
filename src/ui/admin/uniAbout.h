#pragma once
// The About window: product name, program icon and the running program's version.

#include <QDialog>
#include <string>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace pallidor {

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // `programFile` is the running program, whose version the window shows.
    explicit TfrmAbout(std::string programFile, QWidget* parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();

    std::string programFile_;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QPushButton* OKButton = nullptr;
};

// The one About window, created at start beside the main window.
extern TfrmAbout* frmAbout;

}  // namespace pallidor
