// The console's entry point: the application object, the three windows that live for the
// whole run, and the event loop.

#include <QApplication>
#include <QByteArray>
#include <memory>
#include <vector>

#include "platform/system/application.h"
#include "platform/system/registry_settings.h"
#include "platform/system/termination_signals.h"
#include "platform/system/text_codec.h"
#include "setup/application_setup.h"
#include "ui/main/console_start.h"

int main(int argc, char* argv[]) {
    // Qt takes its own options ("-reverse", "-style" ...) out of what it is given: it gets the
    // program name only, and the command line is read from this copy.
    const std::vector<QByteArray> given(argv + 1, argv + argc);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PALLIDOR_APP_ID));
    pallidor::setUpApplication();
    // Outlives the console, whose end writes what is queued for the proxy: a signal meanwhile
    // changes nothing.
    const pallidor::TerminationSignals endRequests([] { pallidor::Application::terminate(); });

    std::vector<std::string> arguments;
    for (const QByteArray& argument : given) {
        arguments.push_back(pallidor::toWire(QString::fromLocal8Bit(argument)));
    }

    pallidor::RegistrySettings settings;
    const std::unique_ptr<pallidor::ConsoleRun> run = pallidor::startConsole(settings, arguments);

    if (pallidor::Application::terminated()) {
        return 0;
    }
    if (pallidor::Application::showMainForm()) {
        run->window().show();
    }
    return QApplication::exec();
}
