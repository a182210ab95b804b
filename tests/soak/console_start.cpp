/*
 * Starts the console against a simulated proxy and reads positive settings from the environment.
 */
#include "console_start.h"

#include <iostream>

namespace soak {

int positiveSetting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    // An unset, non-numeric, zero or negative value gives the fallback.
    return ok && value > 0 ? value : fallback;
}

StartedConsole::StartedConsole(simproxy::SimProxy& proxy, const char* address) {
    // After a failed listen run_ stays null, so started() reports false.
    if (!proxy.listen(QHostAddress(QString::fromLatin1(address)))) {
        std::cerr << "cannot listen on " << address << "\n";
        return;
    }
    // The console finds the proxy through the in-memory Proxy setting, which must be set before
    // startConsole reads it.
    settings_.values["Proxy"] = address;
    run_ = pallidor::startConsole(settings_, {}, pallidor::kFreePort);
    run_->window().show();
}

StartedConsole::~StartedConsole() = default;

}  // namespace soak
