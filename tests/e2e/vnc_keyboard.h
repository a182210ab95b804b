#pragma once
// Keys typed into a program that shows its windows on Qt's VNC screen, sent as a VNC viewer
// sends them: to whichever window of the program has the focus.

#include <QTcpSocket>
#include <QtGlobal>

namespace e2e {

// X key symbols, as the VNC protocol names keys.
enum Key : quint32 { kEscape = 0xff1b, kAltLeft = 0xffe9 };

class VncKeyboard {
public:
    // Connects to the screen on 127.0.0.1:`port` once the program listens there; false, with
    // a test failure, when it does not within the wait.
    bool connect(quint16 port);
    // Presses and releases `key` (a key symbol: a letter's is its code), with Alt held, then
    // waits as long as a person takes to the next key, the events going on meanwhile.
    void press(quint32 key, bool withAlt = false);

private:
    void send(quint32 key, bool down);
    bool read(qsizetype count, QByteArray& into);

    QTcpSocket socket_;
};

}  // namespace e2e
