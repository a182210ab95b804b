// Closing the window while the update download waits ends the program: the sign-in that the
// failed download would go on with sends nothing more. Alone in its program, since the
// program cannot go on once it is ending.

#include <QTcpServer>

#include "console_fixture.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/net/client_socket.h"

namespace {

class CloseDuringUpdate : public ConsoleTest {
protected:
    CloseDuringUpdate() : ConsoleTest("127.0.0.27") {}
};

TEST_F(CloseDuringUpdate, TheSignInStopsAndNothingIsSent) {
    // An update host that takes the request and never answers.
    QTcpServer updateHost;
    ASSERT_TRUE(updateHost.listen(QHostAddress(address_), 9105));
    bool closed = false;
    qsizetype before = 0;
    QObject::connect(&updateHost, &QTcpServer::newConnection, &updateHost, [&] {
        before = proxy_.lines().size();
        window_->close();  // inside the download's wait
        closed = true;
    });
    proxy_.state().defaultAuth.newversion = "available";
    start();
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the window closed during the download"),
                                     [&] { return closed; }));
    // The connection keeps its order: what the sign-in sent would arrive before this.
    testsupport::namedChild<pallidor::ClientSocket>(run_->console(), "wsck")
        ->send("action,marker\r\n");
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the marker at the proxy"), [&] {
        return proxy_.waitForLine("action,marker", 10).has_value();
    }));
    EXPECT_EQ(proxy_.lines().mid(before), QList<QByteArray>{"action,marker"});
    EXPECT_TRUE(panel(0).isEmpty()) << "the sign-in went on to set the level";
}

}  // namespace
