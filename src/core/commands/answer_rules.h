#pragma once
// The window for a student's answer: its texts, and the reply to that one computer.
// All texts are wire bytes (Windows-1252).

#include <optional>
#include <string>
#include <string_view>

namespace pallidor {

// The heading naming the computer, one empty line, then the answer; lines end in CR LF.
std::string answerText(std::string_view computerName, std::string_view answer);
std::string answerCaption(std::string_view computerName);
// The reply in the single-computer form to `sendingClient`; nothing for an empty message.
std::optional<std::string> replyLine(std::string_view sendingClient, std::string_view message,
                                     bool allowAnswer);

}  // namespace pallidor
