#include "setup/application_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/system/application.h"
#include "platform/widgets/mnemonics.h"
#include "setup/toolbar_pictures.h"

namespace pallidor {

void setUpApplication() {
    Application::setTitle(QStringLiteral("Pallidor Lehrerinterface"));
    QApplication::setWindowIcon(programIcon());
    // The standard dialogs (open, save, the overwrite question) and buttons speak German as
    // the console does; without the translations installed they stay English.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
    installImmediateMnemonics();
    // Only closing the main window ends the program; a run without it lives on its own.
    QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace pallidor
