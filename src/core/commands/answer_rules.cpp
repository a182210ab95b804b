/*
 * Builds the texts shown for a student's answer and the reply sent back to the computer that
 * answered. The heading literal is turned into wire text by wireText.
 */
#include "core/commands/answer_rules.h"

#include "core/commands/run_message_rules.h"
#include "protocol/text_helpers.h"
#include "protocol/toclient.h"

namespace pallidor {

std::string answerText(std::string_view computerName, std::string_view answer) {
    std::string text = wireText("Der Schüler PC ");
    text.append(computerName);
    text.append(" antwortete mit der folgenden Nachricht:\r\n\r\n");
    text.append(answer);
    return text;
}

std::string answerCaption(std::string_view computerName) {
    return "Pallidor Antwort von " + std::string(computerName);
}

std::optional<std::string> replyLine(std::string_view sendingClient, std::string_view message,
                                     bool allowAnswer) {
    // When messageCommand gives no command, no line is built. Otherwise the command is addressed
    // to `sendingClient` alone through singleComputerLine.
    const std::optional<std::string> command = messageCommand(message, allowAnswer);
    if (!command) {
        return std::nullopt;
    }
    return singleComputerLine(sendingClient, *command);
}

}  // namespace pallidor
