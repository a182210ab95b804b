// The main window's commands that open a dialog (run, message, keys, shutdown, client
// details) and the two branches that show what students send back (answers, process lists).

#include <QPointer>

#include "app/open_dialog.h"
#include "app/uniMain.h"
#include "commands/details_rules.h"
#include "commands/run_message_rules.h"
#include "commands/send_keys_rules.h"
#include "commands/shutdown_rules.h"
#include "commands/uniClientDetails.h"
#include "commands/uniMessage.h"
#include "commands/uniRun.h"
#include "commands/uniSendKeys.h"
#include "commands/uniSendMessage.h"
#include "commands/uniShutdown.h"
#include "platform/free_on_close.h"
#include "platform/text_codec.h"
#include "protocol/hex_text.h"

namespace pallidor {

void TfrmMain::tlbRunClick() {
    const auto program =
        ExecAndRead(new TfrmRun(this), [](const TfrmRun& dialog) { return dialog.program(); });
    if (program) {
        if (const std::optional<std::string> command = RunCommand(*program)) {
            SendToSelectedClients(*command);
        }
    }
}

void TfrmMain::tlbMessageClick() {
    const auto message = ExecAndRead(new TfrmSendMessage(this), [](const TfrmSendMessage& dialog) {
        return std::make_pair(dialog.message(), dialog.allowAnswer());
    });
    if (message) {
        if (const std::optional<std::string> command =
                MessageCommand(message->first, message->second)) {
            SendToSelectedClients(*command);
        }
    }
}

void TfrmMain::tlbSendKeysClick() {
    const QPointer<TfrmSendKeys> dialog = new TfrmSendKeys(this);
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    if (dialog.isNull()) {
        return;
    }
    const std::string keys = dialog->keys();
    delete dialog;
    if (confirmed) {
        SendToSelectedClients(SendKeysCommand(keys));
    }
}

void TfrmMain::tlbShutdownClick() {
    const auto mode =
        ExecAndRead(new TfrmShutdown(AuthLevel(), this), [](const TfrmShutdown& dialog) {
            return dialog.result() == QDialog::Accepted ? std::optional<int>(dialog.mode())
                                                        : std::nullopt;
        });
    if (mode && mode->has_value()) {
        SendToSelectedClients(ShutdownCommand(**mode));
    }
}

void TfrmMain::lvwClientsDblClick() {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) {
        return;
    }
    const ClientEntry row = Roster().row(selected.front());
    detailsOpen_ = true;
    const OpenDialog<TfrmClientDetails> open(details_, detailsOpen_);
    details_ = new TfrmClientDetails(
        [this](const std::string& command) { SendToSelectedClients(command); }, this);
    details_->FormCreate(AuthLevel());
    details_->setCaption(DetailsCaption(row.computerName, true));
    details_->edtComputerName->setText(FromWire(row.computerName));
    details_->edtUserName->setText(FromWire(row.userName));
    details_->edtIP->setText(FromWire(row.ip));
    details_->exec();
}

void TfrmMain::OnProcessList(const ParamList& line) {
    if (details_ == nullptr) {
        return;
    }
    details_->setProcesses(ProcessListFromReply(ParamIndex(line)));
    const std::vector<int> selected = SelectedRows();
    if (!selected.empty()) {
        details_->setCaption(DetailsCaption(Roster().row(selected.front()).computerName, false));
    }
}

void TfrmMain::OnStudentMessage(const ParamList& line) {
    const std::string sendingClient = GetParamValue(line, "sendingclient");
    auto* window = new TfrmMessage(*this, this);
    window->SetAnswer(sendingClient, ClientLookup(sendingClient),
                      HexStrToStr(GetParamValue(line, "message")));
    window->show();
}

}  // namespace pallidor
