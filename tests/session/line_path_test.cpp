// A line's way from the socket to the client list: through the session, the classroom and the
// list's model, in a program that has no windows at all.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

#include "core/classroom/classroom.h"
#include "memory_settings.h"
#include "modal_script.h"
#include "platform/widgets/client_list_model.h"
#include "proxy_lines.h"
#include "session/list_hold.h"
#include "session/proxy_session.h"

namespace pallidor {
namespace {

// A loopback address of this test's own, on which the peer listens and to which the session
// connects.
constexpr const char* kAddress = "127.0.0.71";

// Acts as both ClassroomView and QuitRequest without any window: it reports no selected rows and
// ignores lock-all display and quit requests.
class NoView final : public ClassroomView, public QuitRequest {
public:
    std::vector<int> selectedRows() const override { return {}; }
    void showLockAll(bool) override {}
    void requestQuit() override {}
};

TEST(LinePath, ClientUpdatesOfOneReadReachTheListModel) {
    QTcpServer peer;
    // The peer listens on port 9101 at kAddress, which is where the session connects once
    // setProxyHost names that host.
    ASSERT_TRUE(peer.listen(QHostAddress(QString::fromLatin1(kAddress)), 9101))
        << peer.errorString().toStdString();
    ProxySession session;
    testsupport::MemorySettings settings;
    NoView view;
    Classroom classroom(session, settings, view, view);
    // The registrations are held in this local until the test ends, while lines still arrive.
    const std::vector<DispatchTable::Registration> branches =
        classroom.registerBranches(session.table());
    ClientListModel model(classroom.roster());
    holdListAroundPasses(session, model);
    session.setProxyHost(kAddress);
    session.openConnection();
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("the session's connection"), [&] {
        return peer.hasPendingConnections() && session.connected();
    }));

    QTcpSocket* socket = peer.nextPendingConnection();
    // Both client updates go out in one write, so they can reach the session in a single read.
    socket->write(QByteArray::fromStdString(
        simproxy::clientUpdateLine({"10.0.0.2", "PC02", "schueler2", "false"}) +
        simproxy::clientUpdateLine({"10.0.0.1", "PC01", "schueler1", "true"})));
    ASSERT_TRUE(testsupport::waitFor(QStringLiteral("both rows in the list's model"),
                                     [&] { return model.rowCount() == 2; }));

    const auto shown = [&](int row, int column) {
        return model.data(model.index(row, column)).toString().toStdString();
    };
    // Row 0 holds PC01 although its update came second, so the rows do not follow arrival order.
    EXPECT_EQ(shown(0, ClientListModel::ComputerNameColumn), "PC01");
    EXPECT_EQ(shown(0, ClientListModel::IpColumn), "10.0.0.1");
    EXPECT_EQ(shown(1, ClientListModel::ComputerNameColumn), "PC02");
    EXPECT_EQ(shown(1, ClientListModel::UserNameColumn), "schueler2");
}

}  // namespace
}  // namespace pallidor
