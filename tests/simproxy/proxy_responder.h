#pragma once
// How the simulated proxy answers the lines a console sends. Plain C++; the socket side
// lives in SimProxy.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim_classroom.h"

namespace simproxy {

// One "authstatus" answer to "request_auth" or "authenticate".
struct AuthReply {
    std::string authstatus = "2";  // "0" refused, "1" normal user, anything else administrator
    std::string newversion;        // "available" offers the update
    std::optional<std::string> userName;  // reported name; unset: the name that signed in
};

struct ProxyState {
    SimClassroom classroom;
    std::deque<AuthReply> authScript;  // used front first, one per sign-in line
    AuthReply defaultAuth;             // once the script is used up
    bool answerRequests = true;        // off: lines are only recorded
    // On: "action|lock" / "action|unlock" in a toclient line change the computers and are
    // reported with clientupdate; "action|getprocesslist" is answered with `processes`.
    bool applyCommands = false;
    std::vector<std::string> processes = {"explorer.exe", "notepad.exe"};
};

// The bytes to send in answer to one received line (without CR LF): zero or more complete
// lines. Requests it does not know, and answers that cannot be written (a raw field with
// CR, LF or NUL), give nothing.
//
// Where the console leaves the proxy's side open, this proxy:
// - checks no password: the auth script decides every sign-in;
// - answers "refresh" with every computer, invisible ones included;
// - answers "getsubclass" for an unknown room with no computers;
// - answers "userdetail" only for a known account;
// - lets "updateuser" create or change an account, where an empty password keeps the old one,
//   and "deleteuser" remove it; neither is answered (the console asks "getusers" next);
// - lets "setsubclasslist" replace or add the room, and removes it when it has no computers;
// - replaces both invisible lists on "updateinvisible".
std::string answerLine(ProxyState& state, std::string_view line);

}  // namespace simproxy
