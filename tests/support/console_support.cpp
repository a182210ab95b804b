/*
 * Only an unset or empty QT_QPA_PLATFORM is replaced, so a platform chosen outside stays.
 */
#include "console_support.h"

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

void useOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

}  // namespace testsupport
