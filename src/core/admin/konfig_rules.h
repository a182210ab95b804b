#pragma once
// The configuration dialog as a whole: its creation step, OK, and the replies it receives,
// over the three tabs' logic. Each page of the window implements its own view; the dialog
// itself tells which pages are shown.

#include <optional>
#include <string>

#include "core/admin/dialog_ports.h"
#include "core/admin/invisible_lists.h"
#include "core/admin/local_settings.h"
#include "core/admin/rooms.h"
#include "core/admin/user_accounts.h"
#include "core/dispatch/line_sink.h"
#include "core/dispatch/proxy_connection.h"
#include "core/settings/settings_store.h"

namespace pallidor {

// The fields of the local settings page.
class LocalView {
public:
    virtual std::string proxy() const = 0;
    virtual void setProxy(const std::string& proxy) = 0;
    // The size whose button is selected; 800 x 600 when none is.
    virtual ScreenshotSize screenshotSize() const = 0;
    virtual void setScreenshotSize(ScreenshotSize size) = 0;
    virtual bool resizeTicked() const = 0;
    virtual void setResizeTicked(bool ticked) = 0;

protected:
    ~LocalView() = default;
};

// The dialog around the pages: whether the rooms and the invisible-lists pages are shown.
class KonfigView {
public:
    virtual bool roomTabShown() const = 0;
    virtual bool privTabShown() const = 0;

protected:
    ~KonfigView() = default;
};

class KonfigRules {
public:
    KonfigRules(KonfigView& view, LocalView& local, UsersView& usersView,
                InvisibleView& invisibleView, RoomsView& roomsView, LineSink& sink,
                DialogPorts& dialogs, SettingsStore& settings)
        : users(usersView, sink, dialogs),
          invisible(invisibleView, sink, dialogs),
          rooms(roomsView, sink, dialogs, settings),
          view_(view),
          local_(local),
          sink_(sink),
          dialogs_(dialogs),
          settings_(settings) {}

    // The two requests, the local settings into the fields, new-user mode. A value that is
    // not text, or a store that cannot be read as one, throws and leaves the rest undone.
    void FormCreate();
    // Stores the local settings (the local room once a room list has arrived), sets the
    // connection's host and sends the invisible lists (once they have arrived). False when
    // the dialog stays open: no proxy address given (after the message). The values are
    // stored in one change: a value that cannot be stored throws, with nothing stored and the
    // host unchanged.
    bool cmdOKClick(ProxyConnection& connection);

    UserAccounts users;
    InvisibleLists invisible;
    Rooms rooms;

private:
    KonfigView& view_;
    LocalView& local_;
    LineSink& sink_;
    DialogPorts& dialogs_;
    SettingsStore& settings_;
};

}  // namespace pallidor
