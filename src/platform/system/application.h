#pragma once
// The application object the windows rely on: its title, whether the main window is shown in
// this run, the request to end, one pass over pending events, and the standard error box for
// an error that leaves a handler. Qt never sees a C++ exception: every handler runs Guarded.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace pallidor {

class Application {
public:
    static QString title();
    static void setTitle(const QString& title);

    // Cleared by "/quit", "/help" and "/?": the main window is not shown in this run.
    static bool showMainForm();
    static void setShowMainForm(bool show);

    // Asks the application to end once control is back in the main event loop; every open
    // modal dialog closes as cancelled.
    static void terminate();
    static bool terminated();
    // A run without the main window has no way on after a lost connection or a cancelled
    // login: it ends, as terminate() does; a run with the window goes on.
    static void terminateWithoutMainForm();

    // One pass over the pending events of the user-interface thread.
    static void processMessages();

    // The standard error box: the error's message, the title as caption, one OK; over
    // `owner`, the window whose handler failed, when one is given.
    static void showException(const QString& message, QWidget* owner = nullptr);
};

// Runs one handler; an error that leaves it is shown in the standard error box, over `owner`
// when one is given and the handler left it, and the program goes on.
void guarded(const std::function<void()>& handler, const QPointer<QWidget>& owner = {});

}  // namespace pallidor
