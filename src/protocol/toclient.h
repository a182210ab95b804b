#pragma once
// The "toclient" envelope in the forms in which the console writes it.

#include <string>
#include <string_view>
#include <vector>

namespace pallidor {

// The client commands of the lock and unlock buttons and menus.
inline constexpr std::string_view kLockCommand = "action|lock";
inline constexpr std::string_view kUnlockCommand = "action|unlock";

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
