/*
 * Tests the simulated proxy over real loopback sockets. Before every test the fixture makes it
 * listen and connects one client socket. Requests then go out line by line, and each reply is read
 * back as a split parameter list. Every wait goes through the proxy's waitUntil, so the event loop
 * keeps turning for both ends in this one thread. The first test checks the classroom generator on
 * its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <array>

#include "protocol/hex_text.h"
#include "protocol/query_line.h"
#include "sim_proxy.h"

namespace simproxy {
namespace {

using pallidor::ParamIndex;
using pallidor::ParamList;
using pallidor::SplitQueryLine;
using pallidor::StrToHexStr;

// No port is given to listen, so the proxy takes its default 9101, which connectClient dials.
const QHostAddress kAddress(QStringLiteral("127.0.0.50"));

class SimProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(proxy_.listen(kAddress));
        connectClient(client_);
    }

    void connectClient(QTcpSocket& socket) {
        // Counting the connections taken before dialling lets the wait require this socket's
        // acceptance; the client reaching ConnectedState alone does not show that the proxy has
        // taken it.
        const int before = proxy_.connectionCount();
        socket.connectToHost(kAddress, 9101);
        ASSERT_TRUE(proxy_.waitUntil([&] {
            return socket.state() == QAbstractSocket::ConnectedState &&
                   proxy_.connectionCount() > before;
        }));
    }

    bool waitClosed(QTcpSocket& socket) {
        return proxy_.waitUntil(
            [&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    }

    void send(const std::string& line) { client_.write(QByteArray::fromStdString(line + "\r\n")); }

    // The next line from the proxy, split.
    ParamList reply() {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value; on a timeout readLine gives whatever is buffered, and the checks below
        // fail on it.
        EXPECT_TRUE(proxy_.waitUntil([&] { return client_.canReadLine(); }));
        QByteArray line = client_.readLine();
        EXPECT_TRUE(line.endsWith("\r\n")) << line.toStdString();
        // Drops the CR LF checked above, so SplitQueryLine sees only the comma-separated fields.
        line.chop(2);
        return SplitQueryLine(line.toStdString());
    }

    // Three computers make two rooms, PC01 and PC02 in the first and PC03 in the second, which the
    // room cases below rely on.
    SimProxy proxy_{makeClassroom(3)};
    QTcpSocket client_;
};

TEST(SimClassroomTest, NumbersComputersAndSplitsThemIntoTwoRooms) {
    const SimClassroom three = makeClassroom(3);
    ASSERT_EQ(three.computers.size(), 3u);
    EXPECT_EQ(three.computers[0].ip, "10.0.0.1");
    EXPECT_EQ(three.computers[0].computerName, "PC01");
    EXPECT_EQ(three.computers[0].userName, "schueler01");
    ASSERT_EQ(three.rooms.size(), 2u);
    EXPECT_EQ(three.rooms[0].computers, (std::vector<std::string>{"PC01", "PC02"}));
    EXPECT_EQ(three.rooms[1].computers, (std::vector<std::string>{"PC03"}));

    const SimClassroom large = makeClassroom(300);
    EXPECT_EQ(large.computers[253].ip, "10.0.0.254");
    EXPECT_EQ(large.computers[254].ip, "10.0.1.1");
    EXPECT_EQ(large.computers[254].computerName, "PC255");
    EXPECT_EQ(large.computers[0].computerName, "PC001");

    // Four segments give three rooms: the empty one between the two semicolons is dropped, and
    // "Leer", with no colon, becomes a room without computers.
    const std::vector<SimRoom> parsed = parseRooms("Raum 1:PC01,PC02;;Raum 2:PC03;Leer");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].name, "Raum 1");
    EXPECT_EQ(parsed[0].computers, (std::vector<std::string>{"PC01", "PC02"}));
    EXPECT_EQ(parsed[2].name, "Leer");
    EXPECT_TRUE(parsed[2].computers.empty());
}

TEST_F(SimProxyTest, SignsInAndSendsTheWholeClassroom) {
    // The winuser value travels hex-encoded; by default the proxy answers status 2 and sends that
    // name back as the user name.
    send("action,request_auth,serverversion,2.4.0.0,winuser," + StrToHexStr("lehrer"));
    const ParamList auth = reply();
    const ParamIndex authKeys(auth);
    EXPECT_EQ(authKeys.value("action"), "authstatus");
    EXPECT_EQ(authKeys.value("authstatus"), "2");
    EXPECT_EQ(authKeys.value("username"), StrToHexStr("lehrer"));

    send("action,refresh");
    const ParamList refresh = reply();
    const ParamIndex keys(refresh);
    // The first pair is action,refresh, so its value sits at index 1; the per-computer keys carry
    // the index from 0, and locked is compared without encoding.
    EXPECT_EQ(refresh[1], "refresh");
    ASSERT_EQ(keys.value("clientcount"), "3");
    for (int i = 0; i < 3; ++i) {
        const SimComputer& pc = proxy_.classroom().computers[i];
        const std::string n = std::to_string(i);
        EXPECT_EQ(keys.value("username" + n), StrToHexStr(pc.userName));
        EXPECT_EQ(keys.value("locked" + n), pc.locked);
        EXPECT_EQ(keys.value("computername" + n), StrToHexStr(pc.computerName));
        EXPECT_EQ(keys.value("ip" + n), pc.ip);
    }
}

TEST_F(SimProxyTest, FollowsTheAuthScriptThenTheDefault) {
    // All three requests go out before any reply is read. The first two take the script's entries
    // in order, and the third gets defaultAuth's status 7 with the user name from its own
    // authenticate request.
    proxy_.state().authScript = {{"0", "", std::nullopt}, {"1", "available", "anna"}};
    proxy_.state().defaultAuth.authstatus = "7";
    send("action,request_auth,serverversion,2.4.0.0,winuser,");
    send("action,authenticate,username,bob,password,x");
    send("action,authenticate,username,carl,password,y");
    const std::vector<std::array<std::string, 3>> expected = {
        {"0", "", ""}, {"1", "available", "anna"}, {"7", "", "carl"}};
    for (const auto& [status, newversion, user] : expected) {
        const ParamList line = reply();
        const ParamIndex keys(line);
        EXPECT_EQ(keys.value("authstatus"), status);
        EXPECT_EQ(keys.value("newversion"), newversion);
        EXPECT_EQ(keys.value("username"), StrToHexStr(user));
    }
}

TEST_F(SimProxyTest, AnswersRoomConfigurationAndClientRequests) {
    // The cases run in order and each builds on the state the earlier ones left. Labor replaces
    // Raum 2 in the room list, bob is added and then deleted, and the lock reaches the client as a
    // clientupdate with locked true.
    proxy_.state().applyCommands = true;
    using Keys = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::string request;
        Keys expected;  // empty: no answer expected
    } cases[] = {
        {"action,getsubclass,subclass," + StrToHexStr("Raum 1"),
         {{"action", "sendsubclass"},
          {"subclasscount", "2"},
          {"subclass0", StrToHexStr("PC01")},
          {"subclass1", StrToHexStr("PC02")}}},
        {"action,getsubclass,subclass," + StrToHexStr("Nirgends"), {{"subclasscount", "0"}}},
        {"action,configure,caction,setsubclasslist,subclass," + StrToHexStr("Labor") +
             ",subclass0," + StrToHexStr("PC03") + ",subclasscount,1",
         {}},
        {"action,configure,caction,setsubclasslist,subclass," + StrToHexStr("Raum 2") +
             ",subclasscount,0",
         {}},
        {"action,getsubclasslist",
         {{"action", "sendsubclasslist"},
          {"subclasscount", "2"},
          {"subclass0", StrToHexStr("Raum 1")},
          {"subclass1", StrToHexStr("Labor")}}},
        {"action,configure,caction,updateuser,username,bob,password,pw,permission,1", {}},
        {"action,configure,caction,updateuser,username,admin,password,,permission,0", {}},
        {"action,configure,caction,getusers",
         {{"caction", "sendusers"}, {"usercount", "2"}, {"user0", "admin"}, {"user1", "bob"}}},
        {"action,configure,caction,userdetail,username,admin", {{"permission", "0"}}},
        {"action,configure,caction,deleteuser,username,bob", {}},
        {"action,configure,caction,getusers", {{"usercount", "1"}}},
        {"action,configure,caction,updateinvisible,privuser0," + StrToHexStr("a b") +
             ",privhost0," + StrToHexStr("PC-A") + ",invusercount,1,invhostcount,1",
         {}},
        {"action,configure,caction,getsettings",
         {{"caction", "sendsettings"},
          {"privusercount", "1"},
          {"privuser0", "a b"},
          {"privhostcount", "1"},
          {"privhost0", "PC-A"}}},
        {"action,toclient,clientcount,1,clientdst0,10.0.0.2,clientdata0,action|lock",
         {{"action", "clientupdate"},
          {"ip", "10.0.0.2"},
          {"locked", "true"},
          {"computername", StrToHexStr("PC02")}}},
        {"action,toclient,ClientDst0,10.0.0.9,ClientData0,action|getprocesslist,ClientCount,1",
         {{"action", "sendprocesslist"},
          {"processcount", "2"},
          {"process0", StrToHexStr("explorer.exe")}}},
        {"action,toclient,ClientDst0,10.0.0.9,ClientData0,action|lock,ClientCount,1", {}},
    };
    for (const auto& c : cases) {
        send(c.request);
        // Silent cases are not waited on. Had one answered, its line would be read as the next
        // case's reply and fail there, and a stray line left at the end is caught by the check
        // after the loop.
        if (c.expected.empty())
            continue;
        const ParamList line = reply();
        const ParamIndex keys(line);
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(keys.value(key), value) << c.request << " / " << key;
    }
    // After the updateuser with an empty password, admin's stored password is still "admin".
    EXPECT_EQ(proxy_.classroom().findAccount("admin")->password, "admin");
    // No reply beyond those expected has arrived.
    EXPECT_FALSE(client_.canReadLine());
}

TEST_F(SimProxyTest, RecordsEveryLineAsFramed) {
    int signalled = 0;
    QObject::connect(&proxy_, &SimProxy::lineReceived, &proxy_, [&] { ++signalled; });
    // Waiting until the first part has been written out makes the line reach the proxy in two
    // writes, so the receive buffer has to join the halves.
    client_.write("action,ref");
    ASSERT_TRUE(proxy_.waitUntil([&] { return client_.bytesToWrite() == 0; }));
    // Only CR LF ends a line: the lone CR stays inside "x\ry", and the final CR LF pair yields one
    // empty line.
    client_.write("resh\r\nx\ry\r\n\r\n");

    // The prefix match passes over action,refresh; the cursor then sits after "x\ry".
    EXPECT_EQ(proxy_.waitForLine("x"), QByteArray("x\ry"));
    ASSERT_TRUE(proxy_.waitUntil([&] { return proxy_.lines().size() == 3; }));
    EXPECT_EQ(proxy_.lines(), (QList<QByteArray>{"action,refresh", "x\ry", ""}));
    EXPECT_EQ(signalled, 3);
    // With 50 ms the miss comes quickly: action,refresh lies before the cursor, and no later line
    // starts with "action".
    EXPECT_FALSE(proxy_.waitForLine("action", 50)) << "lines before the last match are passed";
}

TEST_F(SimProxyTest, DropMidLineSendsHalfALineThenCloses) {
    // Half of the six bytes, "abc", go out without CR LF; once the connection is closed, every
    // send reports false.
    proxy_.dropMidLine("abcdef");
    ASSERT_TRUE(waitClosed(client_));
    EXPECT_EQ(client_.readAll(), QByteArray("abc"));
    EXPECT_FALSE(proxy_.isConnected());
    EXPECT_FALSE(proxy_.sendRefresh());
}

TEST_F(SimProxyTest, NewConnectionReplacesTheOld) {
    QTcpSocket second;
    connectClient(second);
    ASSERT_TRUE(waitClosed(client_));
    ASSERT_TRUE(proxy_.sendClientDelete("10.0.0.1"));
    ASSERT_TRUE(proxy_.waitUntil([&] { return second.canReadLine(); }));
    EXPECT_EQ(second.readLine(), QByteArray("action,clientdelete,ip,10.0.0.1\r\n"));
    EXPECT_EQ(proxy_.classroom().computers.size(), 2u);
}

}  // namespace
}  // namespace simproxy
