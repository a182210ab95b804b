// The console's entry point: the application object, the three windows that live for the
// whole run, and the event loop.

#include <QApplication>

#include "app/application_setup.h"
#include "app/uniMain.h"
#include "platform/application.h"
#include "platform/registry_settings.h"
#include "platform/text_codec.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    pallidor::SetUpApplication();
    // Only closing the main window ends the program; a run without it lives on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    pallidor::Application::SetTitle(QStringLiteral("Pallidor Lehrerinterface"));

    std::vector<std::string> arguments;
    const QStringList given = QCoreApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i) {
        arguments.push_back(pallidor::ToWire(given.at(i)));
    }

    pallidor::RegistrySettings settings;
    pallidor::TfrmMain window(settings);
    pallidor::frmMain = &window;
    window.FormCreate(arguments);
    pallidor::CreateSecondaryWindows();

    if (pallidor::Application::Terminated()) {
        return 0;
    }
    if (pallidor::Application::ShowMainForm()) {
        window.show();
    }
    return QApplication::exec();
}
