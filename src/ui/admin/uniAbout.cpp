/*
 * Builds the fixed-size modal About dialog: the application icon, product name, version and
 * purpose in a sunken panel, with an OK button below. FormCreate runs, guarded, at the end of the
 * constructor and writes the version read from programFile_ into the Version label. setVisible
 * re-centres the window on the screen each time it is shown, and keyPressEvent swallows Escape so
 * that only OK, Enter or the close box end the dialog.
 */
#include "ui/admin/uniAbout.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/system/application.h"
#include "platform/widgets/screen_centre.h"
#include "platform/widgets/widget_wiring.h"
#include "protocol/file_version.h"

namespace pallidor {

TfrmAbout::TfrmAbout(std::string programFile, QWidget* parent)
    : QDialog(parent), programFile_(std::move(programFile)) {
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);
    setFixedSize(298, 213);

    auto* panel = named(new QFrame(this), "Panel1");
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    ProgramIcon = named(new QLabel(panel), "ProgramIcon");
    // The 32×32 pixmap is scaled up to fill this 41×41 label.
    ProgramIcon->setFixedSize(41, 41);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    ProductName =
        named(new QLabel(QStringLiteral("Pallidor Lehrerinterface"), panel), "ProductName");
    ProductName->setWordWrap(true);
    QFont productFont = ProductName->font();
    productFont.setPixelSize(19);
    ProductName->setFont(productFont);

    Version = named(new QLabel(QStringLiteral("Version"), panel), "Version");
    auto* purpose = named(new QLabel(QStringLiteral("Lehrerkonsole"), panel), "Purpose");

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addWidget(purpose);
    texts->addStretch();
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(ProgramIcon, 0, Qt::AlignTop);
    panelLayout->addLayout(texts, 1);

    OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    // As the default button, OK is pressed by Enter.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);

    // Runs last, because FormCreate writes into Version, which must already exist. An error in it
    // is handled by guarded, not thrown out of the constructor.
    guarded([this] { FormCreate(); });
}

// Centred on the screen at every showing, not over the main window as Qt places dialogs; once
// more when on the screen, its own frame known.
void TfrmAbout::setVisible(bool visible) {
    if (visible) {
        move(screenCentred(*this));
        atFirstExposure(*this, [this] { move(screenCentred(*this)); });
    }
    QDialog::setVisible(visible);
}

// The window has no cancel button: Esc leaves it open; OK, Enter and the close box end it.
void TfrmAbout::keyPressEvent(QKeyEvent* event) {
    // Accepting the event stops QDialog from handling Escape, so the dialog stays open.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAbout::FormCreate() {
    Version->setText(QStringLiteral("Version ") +
                     QString::fromStdString(GetFileVersion(programFile_).text()));
}

}  // namespace pallidor
