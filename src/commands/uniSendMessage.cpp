#include "commands/uniSendMessage.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "commands/cancel_key.h"
#include "commands/memo_lines.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace pallidor {

TfrmSendMessage::TfrmSendMessage(QWidget* parent)
    : FreeOnCloseDialog(parent),
      GroupBox1(new QGroupBox(QStringLiteral("&Nachricht"), this)),
      memMessage(new QPlainTextEdit(GroupBox1)),
      chkAnswer(new QCheckBox(QStringLiteral("&Antwort erlauben"), GroupBox1)),
      cmdSend(new QPushButton(QStringLiteral("&Senden"), this)),
      cmdCancel(new QPushButton(QStringLiteral("A&bbrechen"), this)) {
    setObjectName(QStringLiteral("frmSendMessage"));
    setWindowTitle(QStringLiteral("Nachricht senden"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setTabChangesFocus(true);
    chkAnswer->setObjectName(QStringLiteral("chkAnswer"));
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdSend->setDefault(true);

    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(memMessage);
    group->addWidget(chkAnswer);
    auto* layout = new QGridLayout(this);
    layout->addWidget(GroupBox1, 0, 0, 1, 3);
    layout->addWidget(cmdCancel, 1, 0);
    layout->addWidget(cmdSend, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    GroupBox1->setFixedSize(360, 200);
    setTabOrder(memMessage, chkAnswer);
    setTabOrder(chkAnswer, cmdSend);
    setTabOrder(cmdSend, cmdCancel);

    connect(cmdSend, &QPushButton::clicked, this, [this] { Guarded([this] { cmdSendClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded([this] { cmdCancelClick(); }); });
}

std::string TfrmSendMessage::message() const {
    return MemoToWire(ToWire(memMessage->toPlainText()));
}

void TfrmSendMessage::keyPressEvent(QKeyEvent* event) {
    if (!PressCancelButton(event, cmdCancel)) {
        FreeOnCloseDialog::keyPressEvent(event);
    }
}

void TfrmSendMessage::cmdSendClick() {
    if (memMessage->toPlainText().isEmpty()) {
        ShowMessage(QStringLiteral("Bitte geben Sie eine Nachricht ein!"));
        return;
    }
    close();
}

void TfrmSendMessage::cmdCancelClick() {
    memMessage->clear();
    close();
}

}  // namespace pallidor
