// The update offered at sign-in, made with the platform's HTTP client and process start.

#include "app/main_update.h"

namespace pallidor {

bool TfrmMain::RunUpdate(const std::string& newVersion) {
    if (!update_) {
        update_ = std::make_unique<UpdateParts>();
    }
    // A download cut short because the program is ending stops the sign-in as well.
    return update_->download.Run(newVersion, ProxyHost) || Application::Terminated();
}

}  // namespace pallidor
