#pragma once
// The options of the command line, read once while the main window is created.

#include <string>
#include <vector>

#include "core/classroom/todo_actions.h"

namespace pallidor {

// What reading the options needs from the window and the application. The message boxes are
// modal with their own message loop, so a "refresh" may run the to-do step inside them.
class CommandLinePorts : public QuitRequest {
public:
    virtual void showMessage(const std::string& text) = 0;
    virtual void beep() = 0;
    virtual void showHelpBox(const std::string& text, const std::string& caption) = 0;
    // Clears the application's flag that shows the main window in this run.
    virtual void hideMainWindow() = 0;
    // Whether the run can no longer get its first list: the connection failed or was closed,
    // or the login dialog was cancelled, since the connection was opened.
    virtual bool cannotGoOn() const = 0;

protected:
    ~CommandLinePorts() = default;
};

// What the options set, kept by the classroom; written as each option is read, so that
// handlers running inside a message box see the options read before it.
struct CommandLineOptions {
    std::string roomParam;          // RoomParam
    bool quitAfterActions = false;  // QuitAfterActions
};

// `args` without the program name; its size is asked afresh at every step.
void readCommandLine(const std::vector<std::string>& args, CommandLineOptions& options,
                     ToDoQueue& queue, CommandLinePorts& ports);

}  // namespace pallidor
