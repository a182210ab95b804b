#pragma once
// The classroom commands that ask first (run a program, a message, keys, shutdown), sent to
// the selected rows once their dialog has closed, and the students' answers, each in a
// window of its own.

#include <optional>
#include <string>
#include <vector>

#include "core/dispatch/dispatch_table.h"

class QWidget;

namespace pallidor {

class ClientRoster;
class LineSink;
class SelectedClients;
class SignIn;

class CommandDialogs {
public:
    // An answer names its computer as `roster` lists it.
    CommandDialogs(SelectedClients& selection, const ClientRoster& roster, const SignIn& signIn,
                   LineSink& proxy, QWidget* dialogParent);

    // "message": a student's answer.
    [[nodiscard]] std::vector<DispatchTable::Registration> registerBranches(DispatchTable& table);

    void run();
    void message();
    void sendKeys();
    void shutdown();

private:
    // Sends what a dialog asked for, if anything, to the selected rows.
    void sendAsked(const std::optional<std::optional<std::string>>& command);
    void onStudentMessage(const ParamList& line);

    SelectedClients& selection_;
    const ClientRoster& roster_;
    const SignIn& signIn_;
    LineSink& proxy_;
    QWidget* dialogParent_;
};

}  // namespace pallidor
