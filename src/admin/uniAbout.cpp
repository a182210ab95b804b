/*
 * Builds a fixed-size modal about box: a sunken panel with the application icon, the product name,
 * a version line and a purpose line, above a default OK button that accepts. The widgets are made
 * and laid out first; FormCreate then runs under Guarded to put the program file's version into
 * the version label.
 */
#include "admin/uniAbout.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/application.h"
#include "protocol/file_version.h"

namespace pallidor {

TfrmAbout::TfrmAbout(std::string programFile, QWidget* parent)
    : QDialog(parent), programFile_(std::move(programFile)) {
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);
    setFixedSize(298, 213);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setFixedSize(41, 41);
    ProgramIcon->setScaledContents(true);
    // A 32-pixel icon is scaled up to fill the 41-pixel label by setScaledContents.
    ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    ProductName = new QLabel(QStringLiteral("Pallidor Lehrerinterface"), panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setWordWrap(true);
    QFont productFont = ProductName->font();
    productFont.setPixelSize(19);
    ProductName->setFont(productFont);

    // Shows only the word until FormCreate adds the number.
    Version = new QLabel(QStringLiteral("Version"), panel);
    Version->setObjectName(QStringLiteral("Version"));
    auto* purpose = new QLabel(QStringLiteral("Lehrerkonsole"), panel);
    purpose->setObjectName(QStringLiteral("Purpose"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addWidget(purpose);
    // The stretch keeps the three texts at the top of the panel.
    texts->addStretch();
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(ProgramIcon, 0, Qt::AlignTop);
    panelLayout->addLayout(texts, 1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);

    // Runs last, after Version exists.
    Guarded([this] { FormCreate(); });
}

void TfrmAbout::FormCreate() {
    // Joins the prefix with the text GetFileVersion gives for the program file.
    Version->setText(QStringLiteral("Version ") +
                     QString::fromStdString(GetFileVersion(programFile_).text()));
}

}  // namespace pallidor
