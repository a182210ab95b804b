#include "ui/session/sign_in.h"

#include "core/classroom/classroom.h"
#include "core/dispatch/line_sink.h"
#include "core/dispatch/proxy_connection.h"
#include "core/update/update_download.h"
#include "platform/net/http_fetch.h"
#include "platform/system/application.h"
#include "platform/system/program_start.h"
#include "platform/system/user_name.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/modal_dialog.h"
#include "protocol/file_version.h"
#include "protocol/hex_text.h"
#include "protocol/line_builder.h"
#include "ui/session/uniLogin.h"

namespace pallidor {

// What the update downloads and starts its updater with, made when first offered.
struct SignIn::UpdateParts {
    HttpFetch http;
    DetachedStarter starter;
    UpdateDownload download{http, starter, currentProgram(), [] { Application::terminate(); }};
};

SignIn::SignIn(LineSink& proxy, const ProxyConnection& connection, ClientListRequests& clientList,
               SignInView& view, std::string programFile, QWidget* dialogParent)
    : proxy_(proxy),
      connection_(connection),
      clientList_(clientList),
      view_(view),
      programFile_(std::move(programFile)),
      dialogParent_(dialogParent) {}

SignIn::~SignIn() = default;

std::vector<DispatchTable::Registration> SignIn::registerBranches(DispatchTable& table) {
    std::vector<DispatchTable::Registration> registrations;
    registrations.push_back(table.addEnding(
        "authstatus", [this](const ParamList& line) { return onAuthStatus(line); }));
    return registrations;
}

void SignIn::requestAuth(const std::function<void()>& showConnected) {
    const std::string version = GetFileVersion(programFile_).text();
    const std::string user = currentUserName();
    showConnected();
    proxy_.SendToProxy(LineBuilder("request_auth")
                           .add("serverversion", version)
                           .add("winuser", StrToHexStr(user))
                           .line());
}

void SignIn::login() {
    struct Login {
        bool confirmed;
        std::string user;
        std::string password;
    };
    const std::optional<Login> login = execAndRead<TfrmLogin>(
        [](const TfrmLogin& dialog) {
            return Login{dialog.confirmed(), dialog.userName(), dialog.password()};
        },
        dialogParent_);
    loginCancelled_ = !login || !login->confirmed;
    if (loginCancelled_) {
        Application::terminateWithoutMainForm();
        return;
    }
    proxy_.SendToProxy(LineBuilder("authenticate")
                           .add("username", login->user)
                           .add("password", login->password)
                           .line());
}

bool SignIn::runUpdate(const std::string& newVersion) {
    if (!update_) {
        update_ = std::make_unique<UpdateParts>();
    }
    // A download cut short because the program is ending stops the sign-in as well.
    return update_->download.run(newVersion, connection_.ProxyHost()) || Application::terminated();
}

LineEnd SignIn::onAuthStatus(const ParamList& line) {
    if (runUpdate(GetParamValue(line, "newversion"))) {
        return LineEnd::Done;
    }
    const std::string level = GetParamValue(line, "authstatus");
    if (level == "0") {
        clientList_.clearClientList();
        authLevel_ = kNotSignedIn;
        view_.showAuthLevel(authLevel_);
        view_.showUserName({});
        if (!loginPrompted_) {
            loginPrompted_ = true;
            login();
            Application::processMessages();
            return LineEnd::Done;
        }
        showMessageBox(QStringLiteral("Die Anmeldung am Proxy ist fehlgeschlagen!"));
    } else {
        authLevel_ = level == "1" ? kTeacher : kAdministrator;
        view_.showAuthLevel(authLevel_);
    }
    view_.showUserName(HexStrToStr(GetParamValue(line, "username")));
    clientList_.clearClientList();
    clientList_.RequestClientList();
    return LineEnd::ProcessEvents;
}

}  // namespace pallidor
