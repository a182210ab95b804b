#pragma once
// The classroom: the client list with its room filter, the command-line actions waiting for
// the first list, locking all, and the commands sent to rows and to all rows. It has no
// widgets; the main window shows what it holds and tells it which rows are selected.

#include <string>
#include <string_view>
#include <vector>

#include "core/classroom/client_roster.h"
#include "core/classroom/command_line.h"
#include "core/classroom/roster_branches.h"
#include "core/classroom/todo_actions.h"
#include "core/dispatch/dispatch_table.h"
#include "core/dispatch/line_sink.h"
#include "core/settings/settings_store.h"

namespace pallidor {

// What the classroom needs of the window that shows it.
class ClassroomView {
public:
    // Rows of the client list that are selected, in display order.
    virtual std::vector<int> selectedRows() const = 0;
    // Shows that locking all is in force, or clears that.
    virtual void showLockAll(bool active) = 0;

protected:
    ~ClassroomView() = default;
};

// What the sign-in needs of the classroom: the client list emptied and asked for anew.
class ClientListRequests {
public:
    virtual void RequestClientList() = 0;
    virtual void clearClientList() = 0;

protected:
    ~ClientListRequests() = default;
};

// What the commands need of the classroom: the selected rows, and a command sent to them.
class SelectedClients {
public:
    // The selected rows' IPs, in one line. Rows whose IP cannot be sent are left out and
    // reported once the line has gone.
    virtual void SendToSelectedClients(std::string_view clientCommand) = 0;
    // The first selected row, or null.
    virtual const ClientEntry* firstSelected() const = 0;

protected:
    ~SelectedClients() = default;
};

class Classroom final : public ClientListRequests, public SelectedClients {
public:
    Classroom(LineSink& proxy, SettingsStore& settings, ClassroomView& view, QuitRequest& quit);

    // The client list's branches: "refresh", "clientupdate", "clientdelete" and, while no
    // dialog takes it, "sendsubclass".
    [[nodiscard]] std::vector<DispatchTable::Registration> registerBranches(DispatchTable& table);

    // The command line, read once while the main window is created.
    void readCommandLine(const std::vector<std::string>& arguments, CommandLinePorts& ports);

    // For reading and listening only: the list view's model follows the rows through it.
    const ClientRoster& roster() const { return roster_; }

    void RequestClientList() override;
    void clearClientList() override;

    void SendToSelectedClients(std::string_view clientCommand) override;
    const ClientEntry* firstSelected() const override;
    // tlbLockAllClick and tlbUnlockAllClick: every listed row, and whether rows added later
    // are locked as they come (LockAllActive).
    void lockAll();
    void unlockAll();
    // One computer of the drop-down menus, by the position its item was given.
    void sendToRowAt(int position, std::string_view clientCommand);

private:
    // Every row in one line; true when rows whose IP cannot be sent were left out.
    bool sendToAllRows(std::string_view clientCommand);
    void setLockAll(std::string_view clientCommand, bool active);

    LineSink& proxy_;
    SettingsStore& settings_;
    ClassroomView& view_;
    QuitRequest& quit_;
    ClientRoster roster_;
    ToDoQueue toDoActions_;
    CommandLineOptions options_;
    bool lockAllActive_ = false;  // LockAllActive
    const RosterContext rosterContext_;
};

}  // namespace pallidor
