/*
 * Tests the screenshot window by handing it JPEG bytes through showScreenshot with in-memory
 * settings. Each test then checks whether the window is visible, the client area size, how the
 * picture is drawn and scrolled, and what the save command writes. The fixture gives each test a
 * temporary folder, the settings, a fresh window and two encoded pictures: a small red one and a
 * blue one larger than the default area. Saving normally bypasses the file dialog by assigning
 * askSaveFileName; one test drives the real dialog through a modal script instead.
 */
#include "commands/uniScreenCapture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "jpeg_test_pictures.h"
#include "memory_settings.h"
#include "modal_script.h"
#include "protocol/errors.h"

namespace pallidor {
namespace {

using test::EncodeJpeg;
using test::Filled;
using test::Near;

// An unreadable file yields "<missing>" instead of empty bytes, so comparing it with picture bytes
// fails visibly and never matches an empty result.
std::string ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll().toStdString();
}

class ScreenCapture : public testing::Test {
protected:
    // The event pass lets the layout and visibility settle, so size and scroll bar checks see the
    // final state.
    void Show(const std::string& bytes) {
        form->showScreenshot(bytes, settings);
        QApplication::processEvents();
    }
    QSize ClientSize() const { return form->centralWidget()->size(); }
    QWidget* Image() const { return form->findChild<QWidget*>(QStringLiteral("imgScreen")); }
    QScrollArea* Scroller() const { return form->findChild<QScrollArea*>(); }
    // The grab is in device pixels, which is why a size check divides by devicePixelRatio.
    QImage Drawn() const { return Image()->grab().toImage(); }
    // Saves through the menu command into the temporary folder; the file's path.
    QString Save(const QString& name = QStringLiteral("bild.jpg")) {
        const QString path = folder.filePath(name);
        // Replacing askSaveFileName makes mnuSaveImageClick take this path without opening the
        // dialog.
        form->askSaveFileName = [path] { return path; };
        form->mnuSaveImageClick();
        return path;
    }

    QTemporaryDir folder;
    testsupport::MemorySettings settings;
    // A new window per test starts hidden and holds no picture until the first screenshot.
    std::unique_ptr<TfrmScreenCapture> form = std::make_unique<TfrmScreenCapture>();
    // Red is 320 x 160, which is 2:1 and smaller than every client size. Blue is 1000 x 700, wider
    // and taller than the default 800 x 600.
    const std::string red = EncodeJpeg(Filled(320, 160, Qt::red));
    const std::string blue = EncodeJpeg(Filled(1000, 700, Qt::blue));
};

TEST_F(ScreenCapture, FormMenuAndSaveDialog) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Bildübertragung"));
    EXPECT_TRUE(form->isHidden());
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Datei"));
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Bild &speichern"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Fenster &schließen"));

    const auto* dialog = form->findChild<QFileDialog*>(QStringLiteral("dlgSave"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
    EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("JPEG Bilddateien (*.jpg)"),
                                                  QStringLiteral("Alle Dateien (*.*)")}));
    // Overwrite confirmation stays on, since the option to skip it is cleared.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
}

// Only the exact texts "640", "1024" and "800" choose a size. "1280", the empty text and "640 "
// with a trailing space all fall back to 800 x 600.
TEST_F(ScreenCapture, ClientAreaFromSettingAtEveryScreenshot) {
    const struct {
        const char* value;
        QSize client;
    } cases[] = {{"640", {640, 480}},  {"1024", {1024, 768}}, {"800", {800, 600}},
                 {"1280", {800, 600}}, {"", {800, 600}},      {"640 ", {800, 600}}};
    for (const auto& c : cases) {
        // Resizing before each screenshot shows that the client area is set again at every
        // screenshot, not only at the first.
        form->resize(300, 200);  // what the teacher may have made of it meanwhile
        settings.values["screenshotsize"] = c.value;
        Show(red);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(ClientSize(), c.client) << '"' << c.value << '"';
    }
}

TEST_F(ScreenCapture, FittedPictureFillsTheAreaCentredWithItsAspect) {
    Show(blue);  // at natural size first, larger than the window
    settings.values["screenshotresize"] = "yes";
    // Scale is min(800 / 320, 600 / 160) = 2.5, giving 800 x 400. It is centred at (600 - 400) / 2
    // = 100, so rows 100 to 499 are red and y 50 and y 550 are not.
    Show(red);  // 2:1 in 800 x 600: 800 x 400 from y 100
    const QImage drawn = Drawn();
    ASSERT_EQ(drawn.size() / drawn.devicePixelRatio(), QSize(800, 600));
    EXPECT_TRUE(Near(drawn.pixelColor(5, 300), Qt::red));
    EXPECT_TRUE(Near(drawn.pixelColor(795, 105), Qt::red));
    EXPECT_FALSE(Near(drawn.pixelColor(400, 50), Qt::red));
    EXPECT_FALSE(Near(drawn.pixelColor(400, 550), Qt::red));
    EXPECT_FALSE(Scroller()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(Scroller()->verticalScrollBar()->isVisible());
}

TEST_F(ScreenCapture, OtherwiseNaturalSizeFromTopLeftWithScrollBars) {
    // Only the exact lower-case "yes" fits the picture. "Yes" shows that case matters, alongside
    // "no" and the empty text.
    for (const char* value : {"Yes", "no", ""}) {
        settings.values["screenshotresize"] = value;
        Show(red);
        EXPECT_EQ(Image()->geometry(), QRect(0, 0, 320, 160)) << value;
        EXPECT_TRUE(Near(Drawn().pixelColor(319, 159), Qt::red));
        EXPECT_FALSE(Scroller()->verticalScrollBar()->isVisible());

        // At 1000 x 700 the picture exceeds the 800 x 600 area in both directions, so both scroll
        // bars appear.
        Show(blue);
        EXPECT_EQ(Image()->size(), QSize(1000, 700));
        EXPECT_TRUE(Scroller()->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(Scroller()->verticalScrollBar()->isVisible());
    }
}

TEST_F(ScreenCapture, BytesThatDoNotDecodeLeaveThePreviousPicture) {
    Show("not a picture");
    EXPECT_TRUE(form->isVisible());
    // With no decoded picture yet, the save command creates no file.
    EXPECT_FALSE(QFile::exists(Save()));  // nothing to save yet

    Show(red);
    // An empty buffer, plain text and the first 100 bytes of a JPEG all fail to decode. Each keeps
    // the red picture and the exact red bytes for saving.
    for (const std::string& bad : {std::string(), std::string("garbage"), red.substr(0, 100)}) {
        Show(bad);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(ReadFile(Save()), red);
        EXPECT_EQ(Image()->size(), QSize(320, 160));
    }
}

TEST_F(ScreenCapture, PictureCutShortIsShownAndSavedAsReceived) {
    // Half of the blue file still decodes, taking its 1000 x 700 size from the header. The file is
    // saved as the received bytes, not re-encoded.
    const std::string cut = blue.substr(0, blue.size() / 2);
    Show(cut);
    EXPECT_EQ(Image()->size(), QSize(1000, 700));
    EXPECT_TRUE(Near(Drawn().pixelColor(10, 10), Qt::blue));
    EXPECT_EQ(ReadFile(Save()), cut);
}

// The size setting is applied and the window shown before the resize setting is read and throws.
// The picture is not stored, so nothing can be saved.
TEST_F(ScreenCapture, SettingsErrorStopsAtItsStep) {
    settings.values["screenshotsize"] = "640";
    settings.notText = {"screenshotresize"};  // as a damaged registry value would read
    EXPECT_THROW(Show(red), ConsoleError);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ClientSize(), QSize(640, 480));
    EXPECT_FALSE(QFile::exists(Save()));
}

TEST_F(ScreenCapture, ClosingHidesUntilTheNextScreenshot) {
    Show(red);
    // The menu action only hides the window. The next screenshot shows it again and replaces the
    // saved picture.
    form->findChild<QAction*>(QStringLiteral("mnuDateiClose"))->trigger();
    EXPECT_TRUE(form->isHidden());
    Show(blue);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ReadFile(Save()), blue);
}

TEST_F(ScreenCapture, SavingReplacesAFileAndCancellingWritesNothing) {
    Show(red);
    const QString path = folder.filePath(QStringLiteral("old.jpg"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    // The 100000-byte file is fully replaced, not overwritten in part, since the result equals the
    // red bytes exactly.
    EXPECT_EQ(ReadFile(Save(QStringLiteral("old.jpg"))), red);

    // An empty name stands for a cancelled dialog: the folder keeps only the earlier file.
    form->askSaveFileName = [] { return QString(); };
    form->mnuSaveImageClick();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.jpg")});
}

TEST_F(ScreenCapture, SaveDialogAddsTheDefaultExtension) {
    Show(red);
    // The script answers the modal save dialog when it opens; done() confirms that this step
    // really ran.
    testsupport::ModalScript script;
    // The folder chosen, then the name typed without its extension and Return, as a person does.
    script.then(testsupport::ModalMatch::of<QFileDialog>(QStringLiteral("dlgSave")),
                [this](QWidget* modal) {
                    auto* dialog = static_cast<QFileDialog*>(modal);
                    dialog->setDirectory(folder.path());
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    name->clear();
                    // The name has no extension; the dialog's default suffix turns it into
                    // bild.jpg.
                    QTest::keyClicks(name, QStringLiteral("bild"));
                    QTest::keyClick(name, Qt::Key_Return);
                });
    form->mnuSaveImageClick();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("bild.jpg"))), red);
}

TEST_F(ScreenCapture, FailedWriteLeavesTheHandler) {
    Show(red);
    // The subfolder does not exist, so creating the file fails and the error names the path with
    // native separators.
    const QString missing = folder.filePath(QStringLiteral("fehlt/bild.jpg"));
    form->askSaveFileName = [missing] { return missing; };
    try {
        form->mnuSaveImageClick();
        ADD_FAILURE() << "no error";
    } catch (const ConsoleError& error) {
        EXPECT_EQ(error.what(), "Die Datei " + QDir::toNativeSeparators(missing).toStdString() +
                                    " kann nicht erstellt werden.");
    }
    // /dev/full opens but refuses writes, so a failure while writing, not only while creating,
    // also raises ConsoleError; where the device is absent this part is skipped.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        form->askSaveFileName = [] { return QStringLiteral("/dev/full"); };
        EXPECT_THROW(form->mnuSaveImageClick(), ConsoleError);
    }
}

}  // namespace
}  // namespace pallidor
