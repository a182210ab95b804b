#include "core/classroom/todo_actions.h"

#include <utility>

#include "protocol/query_line.h"
#include "protocol/toclient.h"

namespace pallidor {

namespace {

std::vector<std::string> allIps(const ClientRoster& roster) {
    std::vector<std::string> ips;
    ips.reserve(static_cast<std::size_t>(roster.rowCount()));
    for (int index = 0; index < roster.rowCount(); ++index) {
        ips.push_back(roster.row(index).ip);
    }
    return ips;
}

// The last row whose IP or computer name equals the folded destination; none without a match.
const ClientEntry* lastMatch(const std::string& wanted, const ClientRoster& roster) {
    const ClientEntry* match = nullptr;
    for (int index = 0; index < roster.rowCount(); ++index) {
        const ClientEntry& row = roster.row(index);
        if (asciiLower(row.ip) == wanted || asciiLower(row.computerName) == wanted) {
            match = &row;
        }
    }
    return match;
}

}  // namespace

std::vector<ToDoAction> ToDoQueue::take() {
    return std::exchange(actions_, {});
}

std::string toDoCommand(const ToDoAction& action) {
    return clientCommand(action.command, action.misc);
}

void runToDoActions(ToDoQueue& queue, const ClientRoster& roster, LineSink& sender,
                    bool quitAfterActions, QuitRequest& quit) {
    // Taken out before sending, so that a line that fails cannot leave sent actions queued
    // to be sent again at the next "refresh".
    bool leftOut = false;
    for (const ToDoAction& action : queue.take()) {
        const std::string command = toDoCommand(action);
        const std::string wanted = asciiLower(action.destination);
        if (wanted == "all") {
            const ToClientEnvelope envelope = toSendableClients(allIps(roster), command);
            sender.SendToProxy(envelope.line);
            leftOut = leftOut || envelope.leftOut;
        } else if (const ClientEntry* row = lastMatch(wanted, roster)) {
            const ToClientEnvelope envelope = toSendableClients({row->ip}, command);
            if (!envelope.leftOut) {
                sender.SendToProxy(envelope.line);
            }
            leftOut = leftOut || envelope.leftOut;
        }
    }
    if (quitAfterActions) {
        quit.requestQuit();
    }
    throwIfLeftOut(leftOut);
}

}  // namespace pallidor
