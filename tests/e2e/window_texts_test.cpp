// Every window of the console at the default font, shown and laid out: no text is cut, the
// program's icon is everywhere, and Qt's own texts are German.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "console_fixture.h"
#include "fake_proxy_connection.h"
#include "named_child.h"
#include "platform/system/application.h"
#include "sent_lines.h"
#include "ui/admin/uniAbout.h"
#include "ui/admin/uniKonfig.h"
#include "ui/commands/uniClientDetails.h"
#include "ui/commands/uniMessage.h"
#include "ui/commands/uniRun.h"
#include "ui/commands/uniSendKeys.h"
#include "ui/commands/uniSendMessage.h"
#include "ui/commands/uniShutdown.h"
#include "ui/screenshots/uniScreenCapture.h"
#include "ui/session/uniLogin.h"

namespace {

// What is cut, one text a line.
using Cut = std::vector<std::string>;

// Gives one line per cut text, for example "QLabel status3 "...": 120 x 20, needs 150 x 20".
std::string describe(const QWidget& widget, const QString& text, const QSize& needed) {
    return QStringLiteral("%1 %2 \"%3\": %4 x %5, needs %6 x %7")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text)
        .arg(widget.width())
        .arg(widget.height())
        .arg(needed.width())
        .arg(needed.height())
        .toStdString();
}

// Turns a size into text such as "194 x 140", so a failed comparison prints both sizes readably.
std::string sizeText(const QSize& size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// The labels and buttons of `window` that are smaller than their text needs.
Cut cutTexts(const QWidget& window) {
    Cut cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Hidden widgets are skipped, including those on tab pages that are not current.
        if (!widget->isVisible()) {
            continue;
        }
        QString text;
        QSize needed;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
            // A word-wrapped label can wrap to any width, so only the height it needs at its
            // present width is checked; a width of 0 never counts as cut.
            needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                       : label->sizeHint();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
            needed = button->minimumSizeHint();
        }
        // Widgets with no text, and any widget that is neither a label nor a button, are never
        // reported.
        if (!text.isEmpty() &&
            (widget->width() < needed.width() || widget->height() < needed.height())) {
            cut.push_back(describe(*widget, text, needed));
        }
    }
    return cut;
}

// Shows `window`, lets its layouts settle, and names what is cut in it.
Cut cutTextsShown(QWidget& window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << window.objectName().toStdString();
    // Runs the pending layout requests now, so geometries are final before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return cutTexts(window);
}

// The same for every page of `pages`, one after another.
Cut cutTextsOnEveryPage(QWidget& window, QTabWidget& pages) {
    Cut cut;
    // Each page is made current in turn because cutTexts only looks at visible widgets.
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        const Cut shown = cutTextsShown(window);
        cut.insert(cut.end(), shown.begin(), shown.end());
    }
    return cut;
}

class WindowTexts : public ConsoleTest {
protected:
    // Each fixture uses an address of its own for the proxy.
    WindowTexts() : ConsoleTest("127.0.0.92") {}
};

TEST_F(WindowTexts, EveryTextIsShownWhole) {
    startSignedIn();
    // Locking all computers puts its longest status text into the last panel before the bar is
    // measured.
    testsupport::namedChild<QToolButton>(*window_, "tlbLockAll")->click();
    ASSERT_EQ(testsupport::namedChild<QLabel>(*window_, "status3")->text(),
              QStringLiteral("Alle sperren aktiv!"));
    EXPECT_EQ(cutTextsShown(*window_), Cut()) << "main window";
    // A tool button that the bar has no room for is not shown at all.
    for (const QToolButton* button :
         {testsupport::namedChild<QToolButton>(*window_, "tlbLock"),
          testsupport::namedChild<QToolButton>(*window_, "tlbUnlock"),
          testsupport::namedChild<QToolButton>(*window_, "tlbLockAll"),
          testsupport::namedChild<QToolButton>(*window_, "tlbUnlockAll"),
          testsupport::namedChild<QToolButton>(*window_, "tlbRun"),
          testsupport::namedChild<QToolButton>(*window_, "tlbMessage"),
          testsupport::namedChild<QToolButton>(*window_, "tlbShutdown"),
          testsupport::namedChild<QToolButton>(*window_, "tlbScreenshot"),
          testsupport::namedChild<QToolButton>(*window_, "tlbSendKeys")}) {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    }
    // The last panel reaches the end of the bar, up to the size grip.
    const QRect last = testsupport::namedChild<QLabel>(*window_, "status3")->geometry();
    // Ends no further than twice the grip size from the bar's right edge: with a 16-pixel grip on
    // an 800-pixel bar, last.right() must be at least 768.
    EXPECT_GE(
        last.right() + 2 * window_->statusBar()->style()->pixelMetric(QStyle::PM_SizeGripSize),
        window_->statusBar()->width());

    // The about window is hidden after measuring so that it is not counted among the windows shown
    // later.
    EXPECT_EQ(cutTextsShown(*pallidor::frmAbout), Cut()) << "about";
    pallidor::frmAbout->hide();
    auto* screenCapture =
        testsupport::namedChild<pallidor::TfrmScreenCapture>(*window_, "frmScreenCapture");
    EXPECT_EQ(cutTextsShown(*screenCapture), Cut()) << "screenshot";
    screenCapture->hide();

    pallidor::TfrmRun run(window_);
    EXPECT_EQ(cutTextsShown(run), Cut()) << "run";
    pallidor::TfrmSendMessage message(window_);
    EXPECT_EQ(cutTextsShown(message), Cut()) << "message";
    pallidor::TfrmSendKeys keys(window_);
    EXPECT_EQ(cutTextsShown(keys), Cut()) << "keys";
    pallidor::TfrmShutdown shutdown(2, window_);
    EXPECT_EQ(cutTextsShown(shutdown), Cut()) << "shutdown";
    pallidor::TfrmLogin login(window_);
    EXPECT_EQ(cutTextsShown(login), Cut()) << "login";
    testsupport::SentLines sent;
    pallidor::TfrmMessage answer(sent, window_);
    // The answer window is measured with a message, a sender and a computer name filled in.
    answer.setAnswer("10.0.0.2", "PC02", "Hallo");
    EXPECT_EQ(cutTextsShown(answer), Cut()) << "answer";

    pallidor::TfrmClientDetails details([](const std::string&) {}, window_);
    EXPECT_EQ(cutTextsOnEveryPage(details, *details.PageControl1), Cut()) << "details";

    testsupport::FakeProxyConnection connection;
    pallidor::TfrmKonfig konfig(sent, settings_, connection, window_);
    // FormCreate fills the pages before they are measured.
    konfig.FormCreate();
    EXPECT_EQ(cutTextsOnEveryPage(konfig, *konfig.PageControl1), Cut()) << "konfig";
    konfig.PageControl1->setCurrentWidget(konfig.tbsUser);
    // Each permission shows different controls on the user page; cmbPermissionChange is called
    // after each index, so the page is laid out for that permission before it is measured.
    for (int permission = 0; permission < konfig.tbsUser->cmbPermission->count(); ++permission) {
        konfig.tbsUser->cmbPermission->setCurrentIndex(permission);
        konfig.rules().users.cmbPermissionChange();
        EXPECT_EQ(cutTextsShown(konfig), Cut())
            << konfig.tbsUser->cmbPermission->currentText().toStdString();
    }
}

// The windows whose forms give their client area keep it, shown, and cannot be resized.
TEST_F(WindowTexts, FixedWindowsHaveTheClientAreaOfTheirForms) {
    start();
    pallidor::TfrmLogin login(window_);
    testsupport::SentLines sent;
    pallidor::TfrmMessage answer(sent, window_);
    // The client area each fixed window's form sets for it.
    const struct {
        QWidget* window;
        QSize clientArea;
    } windows[] = {
        {&login, {194, 140}},
        {pallidor::frmAbout, {298, 213}},
        {&answer, {330, 313}},
    };
    for (const auto& [window, clientArea] : windows) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << window->objectName().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(sizeText(window->size()), sizeText(clientArea))
            << window->windowTitle().toStdString();
        // A window whose minimum size equals its maximum size cannot be resized.
        EXPECT_EQ(window->minimumSize(), window->maximumSize())
            << window->windowTitle().toStdString();
        window->hide();
    }
}

// A window manager draws a caption in its bold title font beside the window's icon, three
// buttons and the frame's padding, each about a title bar high, and cuts what has no room.
TEST_F(WindowTexts, MessageBoxesAreWideEnoughForTheirCaption) {
    start();
    QString caption;
    int width = 0;
    int needed = 0;
    // Finds the caption width in the bold title-bar font and adds five title-bar heights, for
    // example 150 + 5 × 20 = 250 pixels; Return then closes the box so that the script can go on.
    const testsupport::ModalScript::Action measure = [&](QWidget* box) {
        caption = box->windowTitle();
        width = box->width();
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        needed = QFontMetrics(font).horizontalAdvance(caption) +
                 5 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        QTest::keyClick(box, Qt::Key_Return);
    };
    const struct {
        const char* raisedBy;
        std::function<void()> raise;
    } boxes[] = {
        {"the message dialog's refusal of an empty message",
         [&] {
             // The box step is queued before Alt+S, so the refusal box is matched when it opens;
             // the wait for width > 0 confirms that measure ran before Escape closes the dialog.
             modals_.then<pallidor::TfrmSendMessage>([&](pallidor::TfrmSendMessage& dialog) {
                 modals_.then(testsupport::ModalMatch::messageBox(), measure);
                 QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
                 testsupport::waitFor(QStringLiteral("the refusal"), [&] { return width > 0; });
                 QTest::keyClick(&dialog, Qt::Key_Escape);
             });
             testsupport::namedChild<QToolButton>(*window_, "tlbMessage")->click();
         }},
        {"the standard error box",
         [&] {
             modals_.then(testsupport::ModalMatch::messageBox(), measure);
             pallidor::Application::showException(QStringLiteral("x"));
         }},
    };
    for (const auto& [raisedBy, raise] : boxes) {
        // Resetting width for each box means an earlier box's measurement cannot satisfy the wait
        // for this one.
        width = 0;
        raise();
        // Fails when a queued modal step never ran.
        EXPECT_TRUE(modals_.waitDone()) << raisedBy;
        EXPECT_EQ(caption.toStdString(), "Pallidor Lehrerinterface") << raisedBy;
        EXPECT_GE(width, needed) << raisedBy;
    }
}

TEST_F(WindowTexts, EveryWindowShowsTheProgramIcon) {
    start();
    // The application icon must be set, since windows without their own icon fall back to it.
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(window_->windowIcon().isNull());
    EXPECT_FALSE(pallidor::TfrmRun().windowIcon().isNull());
    ASSERT_NE(pallidor::frmAbout, nullptr);
    // The about window shows the icon as a label's pixmap, looked up by its object name.
    const auto* icon = pallidor::frmAbout->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
}

TEST_F(WindowTexts, QtsOwnTextsAreGerman) {
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    // The '&' marking the shortcut letter is removed before the texts are compared.
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Abbrechen"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')),
              QStringLiteral("Öffnen"));
    // The save dialog's question before it overwrites a file.
    const char* const overwrite = "%1 already exists.\nDo you want to replace it?";
    // translate returns the source text when no translation is loaded, so a differing result shows
    // that Qt's German catalogue is installed.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", overwrite),
              QString::fromLatin1(overwrite));
}

}  // namespace
