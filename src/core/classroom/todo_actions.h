#pragma once
// Actions from the command line, held until the first client list arrives.

#include <string>
#include <utility>
#include <vector>

#include "core/classroom/client_roster.h"
#include "core/dispatch/line_sink.h"

namespace pallidor {

struct ToDoAction {
    std::string command;      // "lock", "unlock" or "message"
    std::string destination;  // "all" in any case, an IP or a computer name, as typed
    std::string misc;         // the command's fields, as commandFields writes them

    bool operator==(const ToDoAction&) const = default;
};

// Shared by the command line, which fills it, and the to-do step, which empties it; a
// "refresh" handled while the command line is still being read sees what is queued so far.
class ToDoQueue {
public:
    void push(ToDoAction action) { actions_.push_back(std::move(action)); }
    const std::vector<ToDoAction>& actions() const { return actions_; }
    // Empties the queue and hands back what it held, in queue order.
    std::vector<ToDoAction> take();

private:
    std::vector<ToDoAction> actions_;
};

// The application's request to end; it takes effect when control returns to the message loop.
class QuitRequest {
public:
    virtual void requestQuit() = 0;

protected:
    ~QuitRequest() = default;
};

// The client command a queued action sends.
std::string toDoCommand(const ToDoAction& action);

// The to-do step at the end of every "refresh": sends the queued actions to the rows the
// roster lists, empties the queue and ends a "/quit" run. Rows whose IP cannot be sent are
// left out; that is reported once, by UnsendableField, after everything else is done.
void runToDoActions(ToDoQueue& queue, const ClientRoster& roster, LineSink& sender,
                    bool quitAfterActions, QuitRequest& quit);

}  // namespace pallidor
