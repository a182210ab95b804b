#pragma once
// The window for one student's answer: modeless, top-most, destroyed when closed; its
// "&Antworten" replies to that one computer.

#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "core/dispatch/line_sink.h"

namespace pallidor {

class TfrmMessage : public QWidget {
    Q_OBJECT
public:
    TfrmMessage(LineSink& proxy, QWidget* parent = nullptr);

    // Fills the window for the answer `answer` (decoded) from `sendingClient`, which the
    // client list names `computerName`. Texts are wire bytes.
    void setAnswer(const std::string& sendingClient, const std::string& computerName,
                   const std::string& answer);

    QPlainTextEdit* memMessage;
    QPushButton* cmdAnswer;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPoint freeCorner(QPoint centred) const;
    void FormShow();
    void cmdAnswerClick();

    LineSink& proxy_;
    std::string SendingClient;
    QPoint corner_;  // where the window was opened
};

}  // namespace pallidor
