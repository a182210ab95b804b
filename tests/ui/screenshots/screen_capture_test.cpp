#include "ui/screenshots/uniScreenCapture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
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
#include <csignal>
#include <functional>
#include <memory>

#include "jpeg_test_pictures.h"
#include "memory_settings.h"
#include "modal_script.h"
#include "protocol/errors.h"

namespace pallidor {
namespace {

using test::encodeJpeg;
using test::filled;
using test::near;

std::string readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll().toStdString();
}

// While it lives, no file of this process grows past `bytes`: a write beyond fails as on a
// disk with that much room left.
class DiskRoom {
public:
    explicit DiskRoom(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~DiskRoom() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    DiskRoom(const DiskRoom&) = delete;
    DiskRoom& operator=(const DiskRoom&) = delete;

private:
    rlimit saved_{};
    void (*signal_)(int);
};

class ScreenCapture : public testing::Test {
protected:
    void show(const std::string& bytes) {
        form_->showScreenshot(bytes, settings_);
        QApplication::processEvents();
    }
    QSize clientSize() const { return form_->centralWidget()->size(); }
    QWidget* image() const { return form_->findChild<QWidget*>(QStringLiteral("imgScreen")); }
    QScrollArea* scroller() const { return form_->findChild<QScrollArea*>(); }
    QImage drawnImage() const { return image()->grab().toImage(); }
    // Saves through the menu command into the temporary folder; the file's path.
    QString save(const QString& name = QStringLiteral("bild.jpg")) {
        const QString path = folder_.filePath(name);
        form_->askSaveFileName = [path] { return path; };
        form_->mnuSaveImageClick();
        return path;
    }

    QAction* saveMenu() const { return form_->findChild<QAction*>(QStringLiteral("mnuSaveImage")); }
    // A step on the save dialog, which shows the temporary folder when the step begins.
    void inSaveDialog(testsupport::ModalScript& script,
                      const std::function<void(QFileDialog&)>& step) {
        script.then(testsupport::ModalMatch::of<QFileDialog>(QStringLiteral("dlgSave")),
                    [this, step](QWidget* modal) {
                        auto* dialog = static_cast<QFileDialog*>(modal);
                        dialog->setDirectory(folder_.path());
                        step(*dialog);
                    });
    }
    // Types `name` over the file name in `dialog`, then Return, as a person does.
    static void typeFileName(QFileDialog& dialog, const QString& name) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void writeFile(const QString& name) const {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir folder_;
    testsupport::MemorySettings settings_;
    std::unique_ptr<TfrmScreenCapture> form_ = std::make_unique<TfrmScreenCapture>();
    const std::string red_ = encodeJpeg(filled(320, 160, Qt::red));
    const std::string blue_ = encodeJpeg(filled(1000, 700, Qt::blue));
};

TEST_F(ScreenCapture, FormMenuAndSaveDialog) {
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Bildübertragung"));
    EXPECT_TRUE(form_->isHidden());
    const QList<QAction*> menus = form_->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Datei"));
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Bild &speichern"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Fenster &schließen"));

    // The save dialog is built when first used, then kept with the folder it was left in.
    EXPECT_EQ(form_->findChild<QFileDialog*>(), nullptr) << "built at start";
    QString firstFolder;
    testsupport::ModalScript script;
    inSaveDialog(script, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("jpg"));
        const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0).toStdString(), "JPEG Bilddateien (*.jpg)");
        EXPECT_EQ(types->itemText(1).toStdString(), "Alle Dateien (*.*)");
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        firstFolder = dialog.directory().absolutePath();
        dialog.reject();
    });
    script.then<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.objectName().toStdString(), "dlgSave");
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), firstFolder.toStdString());
        dialog.reject();
    });
    saveMenu()->trigger();
    saveMenu()->trigger();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(firstFolder.toStdString(), QDir(folder_.path()).absolutePath().toStdString());
}

TEST_F(ScreenCapture, ClientAreaFromSettingAtEveryScreenshot) {
    const struct {
        const char* value;
        QSize client;
    } cases[] = {{"640", {640, 480}},  {"1024", {1024, 768}}, {"800", {800, 600}},
                 {"1280", {800, 600}}, {"", {800, 600}},      {"640 ", {800, 600}}};
    for (const auto& c : cases) {
        form_->resize(300, 200);  // what the teacher may have made of it meanwhile
        settings_.values["screenshotsize"] = c.value;
        show(red_);
        EXPECT_TRUE(form_->isVisible());
        EXPECT_EQ(clientSize(), c.client) << '"' << c.value << '"';
    }
}

TEST_F(ScreenCapture, FittedPictureFillsTheAreaCentredWithItsAspect) {
    show(blue_);  // at natural size first, larger than the window
    settings_.values["screenshotresize"] = "yes";
    show(red_);  // 2:1 in 800 x 600: 800 x 400 from y 100
    const QImage drawn = drawnImage();
    ASSERT_EQ(drawn.size() / drawn.devicePixelRatio(), QSize(800, 600));
    EXPECT_TRUE(near(drawn.pixelColor(5, 300), Qt::red));
    EXPECT_TRUE(near(drawn.pixelColor(795, 105), Qt::red));
    EXPECT_FALSE(near(drawn.pixelColor(400, 50), Qt::red));
    EXPECT_FALSE(near(drawn.pixelColor(400, 550), Qt::red));
    EXPECT_FALSE(scroller()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroller()->verticalScrollBar()->isVisible());
}

TEST_F(ScreenCapture, OtherwiseNaturalSizeFromTopLeftWithScrollBars) {
    for (const char* value : {"Yes", "no", ""}) {
        settings_.values["screenshotresize"] = value;
        show(red_);
        EXPECT_EQ(image()->geometry(), QRect(0, 0, 320, 160)) << value;
        EXPECT_TRUE(near(drawnImage().pixelColor(319, 159), Qt::red));
        EXPECT_FALSE(scroller()->verticalScrollBar()->isVisible());

        show(blue_);
        EXPECT_EQ(image()->size(), QSize(1000, 700));
        EXPECT_TRUE(scroller()->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(scroller()->verticalScrollBar()->isVisible());
    }
}

TEST_F(ScreenCapture, BytesThatDoNotDecodeLeaveThePreviousPicture) {
    show("not a picture");
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(QFile::exists(save()));  // nothing to save yet

    show(red_);
    for (const std::string& bad : {std::string(), std::string("garbage"), red_.substr(0, 100)}) {
        show(bad);
        EXPECT_TRUE(form_->isVisible());
        EXPECT_EQ(readFile(save()), red_);
        EXPECT_EQ(image()->size(), QSize(320, 160));
    }
}

// Screenshots of one screen after another, each decoded into the memory of an earlier one:
// every one is shown, and saved, as it came.
TEST_F(ScreenCapture, EachOfASeriesOfPicturesOfOneSizeIsShown) {
    const std::string green = encodeJpeg(filled(320, 160, Qt::green));
    const std::string blue = encodeJpeg(filled(320, 160, Qt::blue));
    for (const auto& [bytes, colour] :
         {std::pair(red_, QColor(Qt::red)), std::pair(green, QColor(Qt::green)),
          std::pair(blue, QColor(Qt::blue)), std::pair(red_, QColor(Qt::red)),
          std::pair(green, QColor(Qt::green))}) {
        show(bytes);
        EXPECT_TRUE(near(drawnImage().pixelColor(160, 80), colour)) << colour.name().toStdString();
        EXPECT_EQ(readFile(save()), bytes);
    }
    show("garbage");
    EXPECT_TRUE(near(drawnImage().pixelColor(160, 80), Qt::green));
}

TEST_F(ScreenCapture, PictureCutShortIsShownAndSavedAsReceived) {
    const std::string cut = blue_.substr(0, blue_.size() / 2);
    show(cut);
    EXPECT_EQ(image()->size(), QSize(1000, 700));
    EXPECT_TRUE(near(drawnImage().pixelColor(10, 10), Qt::blue));
    EXPECT_EQ(readFile(save()), cut);
}

TEST_F(ScreenCapture, SettingsErrorStopsAtItsStep) {
    settings_.values["screenshotsize"] = "640";
    settings_.notText = {"screenshotresize"};  // as a damaged registry value would read
    EXPECT_THROW(show(red_), ConsoleError);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(clientSize(), QSize(640, 480));
    EXPECT_FALSE(QFile::exists(save()));
}

TEST_F(ScreenCapture, ClosingHidesUntilTheNextScreenshot) {
    show(red_);
    form_->findChild<QAction*>(QStringLiteral("mnuDateiClose"))->trigger();
    EXPECT_TRUE(form_->isHidden());
    show(blue_);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(readFile(save()), blue_);
}

TEST_F(ScreenCapture, SavingReplacesAFileAndCancellingWritesNothing) {
    show(red_);
    const QString path = folder_.filePath(QStringLiteral("old.jpg"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    EXPECT_EQ(readFile(save(QStringLiteral("old.jpg"))), red_);

    form_->askSaveFileName = [] { return QString(); };
    form_->mnuSaveImageClick();
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.jpg")});
}

// A disk that fills up during the save: the error box, and the folder holds what it held,
// neither a part of the picture under a new name nor a replaced file cut short.
TEST_F(ScreenCapture, ADiskThatFillsUpLeavesTheFolderAsItWas) {
    const std::string picture = blue_ + std::string(40000, 'x');  // kept as received
    show(picture);
    const auto room = static_cast<rlim_t>(picture.size() / 2);
    const std::string old(room / 2, 'o');
    {
        QFile file(folder_.filePath(QStringLiteral("alt.jpg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old.data(), static_cast<qint64>(old.size()));
    }
    for (const QString& name : {QStringLiteral("neu.jpg"), QStringLiteral("alt.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        try {
            const DiskRoom full(room);
            save(name);
            ADD_FAILURE() << "no error";
        } catch (const ConsoleError& error) {
            EXPECT_EQ(std::string(error.what()), "Stream-Schreibfehler");
        }
        EXPECT_EQ(
            QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
            "alt.jpg");
        const std::string kept = readFile(folder_.filePath(QStringLiteral("alt.jpg")));
        EXPECT_TRUE(kept == old) << "alt.jpg holds " << kept.size() << " bytes";
    }
    EXPECT_TRUE(readFile(save(QStringLiteral("alt.jpg"))) == picture);
}

TEST_F(ScreenCapture, SaveDialogAddsTheDefaultExtension) {
    show(red_);
    testsupport::ModalScript script;
    inSaveDialog(script, [](QFileDialog& dialog) { typeFileName(dialog, QStringLiteral("bild")); });
    form_->mnuSaveImageClick();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(readFile(folder_.filePath(QStringLiteral("bild.jpg"))), red_);
}

TEST_F(ScreenCapture, AllFilesKeepsTheNameAndListsFilesWithoutExtension) {
    show(red_);
    writeFile(QStringLiteral("alt.jpg"));
    writeFile(QStringLiteral("notiz"));
    testsupport::ModalScript script;
    inSaveDialog(script, [](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* files = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_TRUE(edit != nullptr && types != nullptr && files != nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("shot1.jpg"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(types->currentText().toStdString(), "Alle Dateien (*.*)");
        EXPECT_EQ(edit->text().toStdString(), "shot1.jpg");
        testsupport::waitFor(QStringLiteral("the file without extension in the dialog"), [files] {
            const QModelIndex folder = files->rootIndex();
            for (int row = 0; row < files->model()->rowCount(folder); ++row) {
                if (files->model()->index(row, 0, folder).data() == QStringLiteral("notiz")) {
                    return true;
                }
            }
            return false;
        });
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    form_->mnuSaveImageClick();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files, QDir::Name).join(u' ').toStdString(),
              "alt.jpg notiz shot1.jpg");
    EXPECT_TRUE(readFile(folder_.filePath(QStringLiteral("shot1.jpg"))) == red_);
}

TEST_F(ScreenCapture, AFolderThatDoesNotExistIsRefusedInTheOpenDialog) {
    show(red_);
    const QString missing = folder_.filePath(QStringLiteral("fehlt"));
    QString refusal;
    testsupport::ModalScript script;
    inSaveDialog(script, [](QFileDialog& dialog) {
        typeFileName(dialog, QStringLiteral("fehlt/bild.jpg"));
        ASSERT_TRUE(dialog.isVisible()) << "the dialog took a folder that does not exist";
        typeFileName(dialog, QStringLiteral("bild.jpg"));
    });
    script.acceptMessage(&refusal);
    EXPECT_NO_THROW(form_->mnuSaveImageClick());
    EXPECT_TRUE(script.waitDone());
    EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(missing))) << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(readFile(folder_.filePath(QStringLiteral("bild.jpg"))) == red_);
}

TEST_F(ScreenCapture, FailedWriteLeavesTheHandler) {
    show(red_);
    const QString missing = folder_.filePath(QStringLiteral("fehlt/bild.jpg"));
    form_->askSaveFileName = [missing] { return missing; };
    try {
        form_->mnuSaveImageClick();
        ADD_FAILURE() << "no error";
    } catch (const ConsoleError& error) {
        EXPECT_EQ(error.what(), "Die Datei " + QDir::toNativeSeparators(missing).toStdString() +
                                    " kann nicht erstellt werden.");
    }
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        form_->askSaveFileName = [] { return QStringLiteral("/dev/full"); };
        EXPECT_THROW(form_->mnuSaveImageClick(), ConsoleError);
    }
}

}  // namespace
}  // namespace pallidor
