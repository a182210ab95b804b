/*
 * Holds the client roster, the command-line options, the to-do queue and the lock-all flag, and
 * routes the proxy's client-list lines and the window's commands through them. registerBranches
 * hands the dispatch table lambdas that forward each line to the roster branch functions with the
 * shared RosterContext. That context refers to the roster, the proxy and the lock-all flag.
 * Commands to rows gather the rows' IPs and send one line built by toSendableClients, and left-out
 * rows are reported only after that line has gone.
 */
#include "core/classroom/classroom.h"

#include <utility>

#include "protocol/toclient.h"

namespace pallidor {
Classroom::Classroom(LineSink& proxy, SettingsStore& settings, ClassroomView& view,
                     QuitRequest& quit)
    : proxy_(proxy),
      settings_(settings),
      view_(view),
      quit_(quit),
      rosterContext_{roster_, proxy_, lockAllActive_} {}

std::vector<DispatchTable::Registration> Classroom::registerBranches(DispatchTable& table) {
    std::vector<DispatchTable::Registration> registrations;
    registrations.push_back(table.add("refresh", [this](ParamList line) {
        // One report per line: the to-do step's own, when it has one, stands for both.
        const bool autoLockLeftOut = refreshBranch(rosterContext_, std::move(line));
        // The to-do actions run after every refresh, before any left-out report is thrown, so an
        // unsendable row does not hold them back.
        runToDoActions(toDoActions_, roster_, proxy_, options_.quitAfterActions, quit_);
        throwIfLeftOut(autoLockLeftOut);
    }));
    registrations.push_back(table.add("clientupdate", [this](const ParamList& line) {
        clientUpdateBranch(rosterContext_, line);
    }));
    registrations.push_back(table.add(
        "clientdelete", [this](const ParamList& line) { clientDeleteBranch(roster_, line); }));
    registrations.push_back(table.add("sendsubclass", [this](const ParamList& line) {
        sendSubclassBranch(roster_, proxy_, line);
    }));
    return registrations;
}

void Classroom::readCommandLine(const std::vector<std::string>& arguments,
                                CommandLinePorts& ports) {
    pallidor::readCommandLine(arguments, options_, toDoActions_, ports);
}

void Classroom::RequestClientList() {
    pallidor::RequestClientList(roster_, proxy_, options_.roomParam,
                                [this] { return settings_.readString("selectedroom"); });
}

void Classroom::clearClientList() {
    roster_.clear();
}

void Classroom::SendToSelectedClients(std::string_view clientCommand) {
    std::vector<std::string> destinations;
    for (const int row : view_.selectedRows()) {
        destinations.push_back(roster_.row(row).ip);
    }
    const ToClientEnvelope envelope = toSendableClients(destinations, clientCommand);
    proxy_.SendToProxy(envelope.line);
    throwIfLeftOut(envelope.leftOut);
}

const ClientEntry* Classroom::firstSelected() const {
    const std::vector<int> selected = view_.selectedRows();
    return selected.empty() ? nullptr : &roster_.row(selected.front());
}

bool Classroom::sendToAllRows(std::string_view clientCommand) {
    std::vector<std::string> destinations;
    destinations.reserve(static_cast<std::size_t>(roster_.rowCount()));
    for (int row = 0; row < roster_.rowCount(); ++row) {
        destinations.push_back(roster_.row(row).ip);
    }
    const ToClientEnvelope envelope = toSendableClients(destinations, clientCommand);
    proxy_.SendToProxy(envelope.line);
    return envelope.leftOut;
}

// The state and the panel are set before an unsendable row is reported.
void Classroom::setLockAll(std::string_view clientCommand, bool active) {
    const bool leftOut = sendToAllRows(clientCommand);
    // The flag changes even when rows were left out, so rows that the refresh branch adds later
    // follow the new state.
    lockAllActive_ = active;
    view_.showLockAll(active);
    throwIfLeftOut(leftOut);
}

void Classroom::lockAll() {
    setLockAll(kLockCommand, true);
}

void Classroom::unlockAll() {
    setLockAll(kUnlockCommand, false);
}

// The list may have changed while the menu was open: the item stands for whatever row has its
// position now, and for none when the list has shrunk below it.
void Classroom::sendToRowAt(int position, std::string_view clientCommand) {
    // A position past the end, say 5 in a list of 3 rows, sends nothing.
    if (position < roster_.rowCount()) {
        proxy_.SendToProxy(singleComputerLine(roster_.row(position).ip, clientCommand));
    }
}

}  // namespace pallidor
