#include "setup/application_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QNetworkProxyFactory>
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
    // The console speaks to its peers directly: the proxy connection and the download name no
    // proxy, and the screenshots' endpoint listens on the classroom's network. Without this the
    // endpoint's bind, before the main window is shown, would first start the desktop's proxy
    // lookup (its library and a thread of its own): 7 to 16 ms against 1 to 2.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    // Only closing the main window ends the program; a run without it lives on its own.
    QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace pallidor
