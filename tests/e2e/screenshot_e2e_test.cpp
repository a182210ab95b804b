// A screenshot from the request in the real window to the saved file, with curl's TFTP sender
// playing the student computer.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "console_fixture.h"
#include "named_child.h"
#include "ui/screenshots/uniScreenCapture.h"

using testsupport::waitFor;

namespace {

class Screenshot : public ConsoleTest {
protected:
    Screenshot() : ConsoleTest("127.0.0.23") {}

    pallidor::TfrmScreenCapture* screenCapture() const {
        return testsupport::namedChild<pallidor::TfrmScreenCapture>(*window_, "frmScreenCapture");
    }

    static QByteArray patternJpeg(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG", 90);
        return bytes;
    }
};

TEST_F(Screenshot, TheFocusedComputerIsAskedAndItsPictureIsShownAndSavedUnchanged) {
    settings_.values["screenshotsize"] = "640";
    settings_.values["screenshotresize"] = "no";
    startSignedIn();
    const QByteArray jpeg = patternJpeg(1024, 700);
    ASSERT_FALSE(jpeg.isEmpty());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("shot.jpg"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();

    // Before the computer was asked, its write is refused.
    EXPECT_NE(sendByTftp(source), 0);

    // The simulated computers all send from 127.0.0.1: list that address (it sorts first).
    proxy_.sendClientUpdate({"127.0.0.1", "PC00", "schueler00", "false"});
    ASSERT_TRUE(waitFor(QStringLiteral("the row of 127.0.0.1 first"),
                        [&] { return window_->roster().row(0).ip == "127.0.0.1"; }));
    // The focus mark, not the selection, decides who is asked.
    QItemSelectionModel* selection =
        testsupport::namedChild<QTreeView>(*window_, "lvwClients")->selectionModel();
    selection->select(
        testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model()->index(1, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->setCurrentIndex(
        testsupport::namedChild<QTreeView>(*window_, "lvwClients")->model()->index(0, 0),
        QItemSelectionModel::NoUpdate);
    proxy_.skipReceivedLines();
    testsupport::namedChild<QToolButton>(*window_, "tlbScreenshot")->click();
    const auto request = proxy_.waitForLine("action,toclient");
    ASSERT_TRUE(request);
    EXPECT_EQ(
        request->toStdString(),
        "action,toclient,clientcount,1,clientdst0,127.0.0.1,clientdata0,action|sendscreenshot");

    EXPECT_NE(sendByTftp(source, QStringLiteral("Screenshot.jpg")), 0);  // name is exact
    EXPECT_EQ(sendByTftp(source), 0);
    ASSERT_TRUE(waitFor(QStringLiteral("the screenshot window"),
                        [&] { return screenCapture()->isVisible(); }));
    EXPECT_EQ(screenCapture()->centralWidget()->size(), QSize(640, 480));
    // Accepted once per request.
    EXPECT_NE(sendByTftp(source), 0);

    const QString saved = dir.filePath(QStringLiteral("saved.jpg"));
    screenCapture()->askSaveFileName = [&] { return saved; };
    screenCapture()->mnuSaveImageClick();
    QFile result(saved);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), jpeg);
}

// A save that fails, chosen from the window's menu by keys, shows its error over that window.
TEST_F(Screenshot, AFailedSaveShowsItsErrorOverTheScreenshotWindow) {
    start();
    screenCapture()->showScreenshot(patternJpeg(64, 48).toStdString(), settings_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screenCapture()));
    QTemporaryDir dir;
    screenCapture()->askSaveFileName = [&] { return dir.path(); };  // not a file
    QString error;
    const QWidget* owner = nullptr;
    modals_.then(testsupport::ModalMatch::messageBox(), [&](QWidget* box) {
        error = static_cast<QMessageBox*>(box)->text();
        owner = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(screenCapture(), Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(waitFor(QStringLiteral("the menu \"Datei\""),
                        [] { return QApplication::activePopupWidget() != nullptr; }));
    // The menu opens with "Bild speichern" marked (S would move on to "Fenster schließen").
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    EXPECT_TRUE(modals_.waitDone());
    EXPECT_TRUE(error.contains(QStringLiteral("kann nicht erstellt werden")))
        << error.toStdString();
    EXPECT_EQ(owner, screenCapture());
}

}  // namespace
