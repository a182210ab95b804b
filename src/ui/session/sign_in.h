#pragma once
// Signing in at the proxy: the request once connected, the login dialog, the "authstatus"
// reply with its update step, and the level the teacher is signed in with.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/auth_level.h"
#include "core/dispatch/dispatch_table.h"

class QWidget;

namespace pallidor {

class ClientListRequests;
class LineSink;
class ProxyConnection;

// What the sign-in shows in the main window.
class SignInView {
public:
    // The level's panel and the administrator's menu, for a level of auth_level.h.
    virtual void showAuthLevel(int level) = 0;
    // The signed-in user's name (wire text), empty to clear it.
    virtual void showUserName(const std::string& name) = 0;

protected:
    ~SignInView() = default;
};

class SignIn {
public:
    // `programFile` is the program whose version the request names; the update is fetched
    // from `connection`'s host.
    SignIn(LineSink& proxy, const ProxyConnection& connection, ClientListRequests& clientList,
           SignInView& view, std::string programFile, QWidget* dialogParent);
    ~SignIn();

    // "authstatus".
    [[nodiscard]] std::vector<DispatchTable::Registration> registerBranches(DispatchTable& table);

    // The connection is established: asks the proxy for the sign-in state. `showConnected`
    // runs before the request goes out, once the version has been read: an unreadable version
    // raises its error before anything is shown or sent.
    void requestAuth(const std::function<void()>& showConnected);
    // A new connection may offer the login dialog by itself once more.
    void resetLoginPrompt() {
        loginPrompted_ = false;
        loginCancelled_ = false;
    }
    // mnuDateiAnmeldenClick: the login dialog, and the user and password when confirmed. A run
    // without the main window ends when the dialog is cancelled: it has no other way on.
    void login();
    // Whether the last login dialog was cancelled.
    bool loginCancelled() const { return loginCancelled_; }
    int AuthLevel() const { return authLevel_; }

private:
    LineEnd onAuthStatus(const ParamList& line);
    // The update step: true when nothing more of the line may run (the updater was started,
    // or the program is ending).
    bool runUpdate(const std::string& newVersion);

    LineSink& proxy_;
    const ProxyConnection& connection_;
    ClientListRequests& clientList_;
    SignInView& view_;
    std::string programFile_;
    QWidget* dialogParent_;
    struct UpdateParts;
    std::unique_ptr<UpdateParts> update_;
    bool loginPrompted_ = false;  // LoginPrompted: the login dialog was offered by itself
    bool loginCancelled_ = false;
    int authLevel_ = kNotSignedIn;  // AuthLevel
};

}  // namespace pallidor
