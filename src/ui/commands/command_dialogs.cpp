#include "ui/commands/command_dialogs.h"

#include "core/classroom/classroom.h"
#include "core/commands/run_message_rules.h"
#include "core/commands/send_keys_rules.h"
#include "core/commands/shutdown_rules.h"
#include "platform/widgets/modal_dialog.h"
#include "protocol/hex_text.h"
#include "ui/commands/message_input.h"
#include "ui/commands/uniMessage.h"
#include "ui/commands/uniRun.h"
#include "ui/commands/uniSendKeys.h"
#include "ui/commands/uniShutdown.h"
#include "ui/session/sign_in.h"

namespace pallidor {
namespace {

// A command asked for by a dialog that may have nothing to send.
using AskedCommand = std::optional<std::optional<std::string>>;

// The command of a dialog closed with its OK button; nothing after cancelling.
std::optional<std::string> ifAccepted(const QDialog& dialog, std::string command) {
    return dialog.result() == QDialog::Accepted ? std::optional(std::move(command)) : std::nullopt;
}

}  // namespace

CommandDialogs::CommandDialogs(SelectedClients& selection, const ClientRoster& roster,
                               const SignIn& signIn, LineSink& proxy, QWidget* dialogParent)
    : selection_(selection),
      roster_(roster),
      signIn_(signIn),
      proxy_(proxy),
      dialogParent_(dialogParent) {}

std::vector<DispatchTable::Registration> CommandDialogs::registerBranches(DispatchTable& table) {
    std::vector<DispatchTable::Registration> registrations;
    registrations.push_back(
        table.add("message", [this](const ParamList& line) { onStudentMessage(line); }));
    return registrations;
}

void CommandDialogs::run() {
    const AskedCommand command = execAndRead<TfrmRun>(
        [](const TfrmRun& dialog) { return runCommand(dialog.program()); }, dialogParent_);
    sendAsked(command);
}

void CommandDialogs::message() {
    const std::optional<MessageInput> input = askForMessage(dialogParent_);
    sendAsked(input ? AskedCommand(messageCommand(input->message, input->allowAnswer))
                    : std::nullopt);
}

void CommandDialogs::sendAsked(const AskedCommand& command) {
    if (command && *command) {
        selection_.SendToSelectedClients(**command);
    }
}

void CommandDialogs::sendKeys() {
    const AskedCommand command = execAndRead<TfrmSendKeys>(
        [](const TfrmSendKeys& dialog) {
            return ifAccepted(dialog, sendKeysCommand(dialog.keys()));
        },
        dialogParent_);
    sendAsked(command);
}

void CommandDialogs::shutdown() {
    const AskedCommand command = execAndRead<TfrmShutdown>(
        [](const TfrmShutdown& dialog) {
            return ifAccepted(dialog, shutdownCommand(dialog.mode()));
        },
        signIn_.AuthLevel(), dialogParent_);
    sendAsked(command);
}

void CommandDialogs::onStudentMessage(const ParamList& line) {
    const std::string sendingClient = GetParamValue(line, "sendingclient");
    auto* window = new TfrmMessage(proxy_, dialogParent_);
    window->setAnswer(sendingClient, roster_.ClientLookup(sendingClient),
                      HexStrToStr(GetParamValue(line, "message")));
    window->show();
}

}  // namespace pallidor
