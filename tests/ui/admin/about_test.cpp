/*
 * Tests the about dialog built from an executable path: its title, the labels found by object
 * name, and the default OK button. It also checks that the dialog can be run modally more than
 * once, opens centred on the screen rather than on its parent, ignores Esc, and shows an error
 * when the file has no version information. Modal runs are answered by steps queued on a
 * ModalScript, and done() checks afterwards that every queued step was used.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "modal_script.h"
#include "ui/admin/uniAbout.h"

namespace pallidor {
namespace {

// A missing label reads as "<missing>" instead of dereferencing null, so the failing expectation
// shows which text was expected.
QString labelText(const QWidget& form, const char* name) {
    const auto* label = form.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST(TfrmAbout, ShowsProductVersionAndOk) {
    TfrmAbout about(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    // Construction alone must not show the dialog; only exec() does.
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(labelText(about, "ProductName"), QStringLiteral("Pallidor Lehrerinterface"));
    EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version 2.4.0.0"));
    EXPECT_EQ(labelText(about, "Purpose"), QStringLiteral("Lehrerkonsole"));
    const auto* ok = about.findChild<QPushButton*>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());

    // Two modal runs, each ended by OK; the label stays as computed at creation.
    testsupport::ModalScript script;
    // Running twice shows the dialog can be opened again after OK. The version label is not
    // recomputed between runs.
    for (int run = 0; run < 2; ++run) {
        script.then<TfrmAbout>([](TfrmAbout& shown) {
            shown.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        // exec() blocks in its own event loop. The queued step clicks OK inside it, so exec()
        // returns Accepted.
        EXPECT_EQ(about.exec(), QDialog::Accepted);
        EXPECT_TRUE(script.done());
        EXPECT_FALSE(about.isVisible());
        EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version 2.4.0.0"));
    }
}

// Each run opens at the centre of the screen, also when the main window is elsewhere and the
// last run was moved; Esc leaves it open, Enter and the close box end it.
TEST(TfrmAbout, OpensCentredOnTheScreenAndEscLeavesItOpen) {
    QWidget main;
    // The parent sits at the top-left corner, 200x100. Centring on the parent would land far from
    // the screen's centre, so the two cases can be told apart.
    main.setGeometry(0, 0, 200, 100);
    main.show();
    TfrmAbout about(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                    &main);
    const auto key = [&about](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        // The key goes where a person's keystroke would go: the focused widget, or the dialog
        // itself when nothing has focus.
        QTest::keyClick(focus != nullptr ? focus : &about, key);
    };
    // Centred with its frame, or with its client area while the frame is not yet known.
    const auto expectCentred = [](const QWidget& shown) {
        const QPoint offCentre =
            shown.frameGeometry().center() - shown.screen()->availableGeometry().center();
        // The tolerance is the frame's thickness. If the frame adds 10 px across and 30 px down,
        // an offset of up to 10 and 30 passes. With no frame known yet, the centre must match
        // exactly.
        const QSize frame = shown.frameGeometry().size() - shown.size();
        EXPECT_LE(std::abs(offCentre.x()), frame.width()) << offCentre.x();
        EXPECT_LE(std::abs(offCentre.y()), frame.height()) << offCentre.y();
    };
    testsupport::ModalScript script;
    script.then<TfrmAbout>([&](TfrmAbout& shown) {
        expectCentred(shown);
        key(Qt::Key_Escape);
        EXPECT_TRUE(shown.isVisible()) << "Esc closed the window";
        // The dialog is moved away before Enter, so the second run proves it centres again instead
        // of reopening at 5,5.
        shown.move(5, 5);
        key(Qt::Key_Return);
    });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    script.then<TfrmAbout>([&](TfrmAbout& shown) {
        expectCentred(shown);
        // The close box ends the run like a rejection, which is why this exec() returns Rejected.
        shown.close();
    });
    EXPECT_EQ(about.exec(), QDialog::Rejected);
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(about.isVisible());
}

TEST(TfrmAbout, AFileWithoutVersionShowsTheErrorAndKeepsTheDesignText) {
    QString shown;
    testsupport::ModalScript script;
    // The message appears inside the constructor, so the answer must be queued before the dialog
    // is built.
    script.acceptMessage(&shown);
    TfrmAbout about("/nonexistent/PDServer");
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Can't get file version information for ")))
        << shown.toStdString();
    // The version label keeps its design-time text "Version" when no version can be read.
    EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version"));
}

}  // namespace
}  // namespace pallidor
