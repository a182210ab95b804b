#include "platform/system/application.h"

#include <QApplication>
#include <exception>

#include "platform/system/text_codec.h"
#include "platform/widgets/message_box.h"
#include "protocol/errors.h"

namespace pallidor {
namespace {

// Kept apart from Qt's application display name, which Qt would append to every caption.
QString gTitle;
bool gShowMainForm = true;
bool gTerminated = false;

QString messageOf(const std::exception& error) {
    return fromWire(error.what());
}

}  // namespace

QString Application::title() {
    return gTitle;
}

void Application::setTitle(const QString& title) {
    gTitle = title;
}

bool Application::showMainForm() {
    return gShowMainForm;
}

void Application::setShowMainForm(bool show) {
    gShowMainForm = show;
}

void Application::terminate() {
    gTerminated = true;
    // Leaves every running event loop, so an open modal dialog or message box closes as
    // cancelled and one opened later closes at once; main() does not enter its loop after this.
    QCoreApplication::exit(0);
}

bool Application::terminated() {
    return gTerminated;
}

void Application::terminateWithoutMainForm() {
    if (!gShowMainForm) {
        terminate();
    }
}

void Application::processMessages() {
    QApplication::processEvents(QEventLoop::AllEvents);
}

void Application::showException(const QString& message, QWidget* owner) {
    QString text = message;
    if (!text.endsWith(QLatin1Char('.'))) {
        text += QLatin1Char('.');
    }
    execMessageBox(QMessageBox::Critical, title(), text, owner);
}

void guarded(const std::function<void()>& handler, const QPointer<QWidget>& owner) {
    try {
        handler();
    } catch (const std::exception& error) {
        Application::showException(messageOf(error), owner);
    } catch (...) {
        Application::showException(QStringLiteral("Unbekannter Fehler"), owner);
    }
}

}  // namespace pallidor
