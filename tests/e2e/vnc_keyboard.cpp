/*
 * Sends key presses to a program's screen by speaking the client side of the VNC protocol, version
 * 3.3, over a TCP socket. connect first retries until the program listens, then runs the
 * handshake, using read to collect each message of an exact length. press may only follow a
 * successful connect: it builds key events through send and then waits out a typing pause while
 * the event loop runs.
 */
#include "vnc_keyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>

#include "helper_process.h"
#include "modal_script.h"

namespace e2e {
namespace {

// Between two keys typed by a person.
constexpr int kTypingPauseMs = 100;

}  // namespace

// Empties `into`, then appends to it until it holds exactly `count` bytes or the socket is no
// longer connected. It never asks the socket for more than the bytes still missing, so bytes of
// the next message stay queued. The result is false on a time-out or a dropped connection, even
// when some bytes have arrived.
bool VncKeyboard::read(qsizetype count, QByteArray& into) {
    into.clear();
    const bool got =
        testsupport::waitFor(QStringLiteral("%1 bytes from the VNC screen").arg(count), [&] {
            into += socket_.read(count - into.size());
            return into.size() == count || socket_.state() != QAbstractSocket::ConnectedState;
        });
    return got && into.size() == count;
}

bool VncKeyboard::connect(quint16 port) {
    // The program opens its screen as it starts.
    const bool connected = testsupport::waitFor(
        QStringLiteral("the VNC screen on port %1").arg(port),
        [&] {
            // A refused attempt falls back to UnconnectedState, so each look retries until the
            // program listens; while an attempt is still under way, no second one is started.
            if (socket_.state() == QAbstractSocket::UnconnectedState) {
                socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
            }
            return socket_.state() == QAbstractSocket::ConnectedState;
        },
        testsupport::kHelperProcessMs);
    if (!connected) {
        return false;
    }
    // Version 3.3: the server names the security type (1, none); the client shares the screen;
    // the server describes it, ending in its name.
    QByteArray reply;
    // The greeting is the 12-byte version string "RFB xxx.yyy\n".
    if (!read(12, reply) || !reply.startsWith("RFB ")) {
        ADD_FAILURE() << "no VNC greeting: " << reply.toStdString();
        return false;
    }
    socket_.write("RFB 003.003\n");
    // Under 3.3 the server alone picks the security type and sends it as 4 big-endian bytes; any
    // value but 1 ends the handshake.
    if (!read(4, reply) || qFromBigEndian<quint32>(reply.constData()) != 1) {
        ADD_FAILURE() << "the VNC screen asks for a security type other than none";
        return false;
    }
    // ClientInit with the shared flag set to 1.
    socket_.write("\x01", 1);
    // ServerInit: width 2, height 2, pixel format 16 and name length 4 bytes, so the name's length
    // sits at offset 20.
    if (!read(24, reply)) {
        return false;
    }
    const auto nameLength = qFromBigEndian<quint32>(reply.constData() + 20);
    // Reads the name as well, so no handshake byte is left in front of later traffic; for a
    // zero-length name, read returns true at once.
    return read(static_cast<qsizetype>(nameLength), reply);
}

void VncKeyboard::send(quint32 key, bool down) {
    // A KeyEvent: type 4, the down flag, two padding bytes (zeroed by the initializer), then the
    // key symbol as big-endian bytes 4 to 7.
    char event[8] = {4, static_cast<char>(down ? 1 : 0), 0, 0};
    qToBigEndian(key, event + 4);
    socket_.write(event, sizeof(event));
    // Pushes the event out now rather than waiting for the event loop to write it.
    socket_.flush();
}

void VncKeyboard::press(quint32 key, bool withAlt) {
    if (withAlt) {
        send(kAltLeft, true);
    }
    send(key, true);
    send(key, false);
    if (withAlt) {
        send(kAltLeft, false);
    }
    // Runs the event loop for 100 ms instead of sleeping, so the socket keeps writing and the
    // program keeps handling events during the pause.
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < kTypingPauseMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

}  // namespace e2e
