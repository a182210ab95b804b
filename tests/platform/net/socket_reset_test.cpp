// The proxy connection against a loopback peer that ends it: a regular close (FIN) gives the
// disconnect event alone, a reset (RST, a close with SO_LINGER 0) the error event alone.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

#include "modal_script.h"
#include "platform/net/client_socket.h"

namespace pallidor {
namespace {

// A loopback address for the peer, used both to listen and as the host the socket connects to.
const QHostAddress kAddress(QStringLiteral("127.0.0.64"));

// One way the peer ends the connection, and the exact sequence of event names it must produce.
struct EndCase {
    const char* name;
    bool reset;
    std::vector<std::string> events;
};

class SocketEnd : public testing::TestWithParam<EndCase> {};

TEST_P(SocketEnd, GivesOneEventOfItsKind) {
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(kAddress)) << peer.errorString().toStdString();
    ClientSocket socket;
    std::vector<std::string> events;
    // Each signal appends its name, so the final comparison sees order and duplicates, not just
    // which events occurred.
    QObject::connect(&socket, &ClientSocket::connectionEstablished, &socket,
                     [&] { events.push_back("connect"); });
    QObject::connect(&socket, &ClientSocket::connectionClosed, &socket,
                     [&] { events.push_back("disconnect"); });
    QObject::connect(&socket, &ClientSocket::connectionError, &socket,
                     [&] { events.push_back("error"); });
    socket.setHost(kAddress.toString());
    socket.setPort(peer.serverPort());
    socket.open();

    // The peer must hold the pending connection and the socket must have reported its first event
    // before the peer ends the connection.
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the console's connection"), [&] {
        return peer.hasPendingConnections() && !events.empty();
    }));
    QTcpSocket* accepted = peer.nextPendingConnection();
    if (GetParam().reset) {
        // A linger of on with a zero timeout makes close send RST instead of FIN.
        const linger abortive{1, 0};
        ASSERT_EQ(::setsockopt(static_cast<int>(accepted->socketDescriptor()), SOL_SOCKET,
                               SO_LINGER, &abortive, sizeof(abortive)),
                  0);
    }
    accepted->close();

    // The close must produce a second event; the first is the connect.
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the event of the lost connection"),
                                     [&] { return events.size() > 1; }));
    // An event posted along with the first is delivered by the next pass.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Exact equality: a third event, such as both a disconnect and an error, fails here.
    EXPECT_EQ(events, GetParam().events);
    EXPECT_FALSE(socket.connected());
}

INSTANTIATE_TEST_SUITE_P(Table, SocketEnd,
                         testing::Values(EndCase{"RegularClose", false, {"connect", "disconnect"}},
                                         EndCase{"Reset", true, {"connect", "error"}}),
                         [](const testing::TestParamInfo<EndCase>& info) {
                             // The row's name becomes the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pallidor
