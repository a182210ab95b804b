#pragma once
// Client commands and the "toclient" envelope that carries them, in the forms in which the
// console writes them.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor {

// One field of a client command, written "|key|value" after its action.
struct CommandField {
    std::string_view key;
    std::string_view value;
};

// The one writer of a client command, the data a "toclient" line carries to a computer:
// "action|" and the action, then each field in order. Nothing in it is escaped: what a user
// types goes as hex text, and the line's writer quotes the whole command where the line
// needs it.
std::string clientCommand(std::string_view action, std::initializer_list<CommandField> fields = {});
// The same with fields that commandFields wrote before the action was known.
std::string clientCommand(std::string_view action, std::string_view writtenFields);
// The fields as clientCommand writes them after the action.
std::string commandFields(std::initializer_list<CommandField> fields);

// The client commands of the lock and unlock buttons and menus, exiting and restarting the
// client, and requesting a screenshot.
inline const std::string kLockCommand = clientCommand("lock");
inline const std::string kUnlockCommand = clientCommand("unlock");
inline const std::string kUnloadCommand = clientCommand("unload");
inline const std::string kRestartCommand = clientCommand("restart");
inline const std::string kSendScreenshotCommand = clientCommand("sendscreenshot");

// Selected-rows form; also the all-rows form and, with one destination, the to-do form.
std::string toClientLine(const std::vector<std::string>& destinations, std::string_view command);
// The selected-rows form to every destination that a line can name: one whose IP holds CR, LF
// or NUL is left out and the others are numbered on. A command that cannot be sent throws.
struct ToClientEnvelope {
    std::string line;
    bool leftOut = false;
};
ToClientEnvelope toSendableClients(const std::vector<std::string>& destinations,
                                   std::string_view command);
// Throws UnsendableField when destinations were left out, once the line went to the others.
void throwIfLeftOut(bool leftOut);

// Auto-lock form for a computer newly listed while locking all is in force.
std::string autoLockLine(std::string_view ip);
// Single-computer form: keys in lower case, the count first.
std::string singleComputerLine(std::string_view ip, std::string_view command);

}  // namespace pallidor
