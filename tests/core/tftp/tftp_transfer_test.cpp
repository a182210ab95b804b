#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/tftp/tftp_transfer.h"
#include "tftp_packets.h"

namespace pallidor {
namespace {

using namespace test;

const TftpPeer kPeer{"10.0.0.7", 3456};
const TftpPeer kForeign{"10.0.0.7", 3457};
const std::string kFull(512, 'x');
const std::string kUnknownTid = errorPacket(5, "Unknown transfer ID");
const std::string kIllegal = errorPacket(4, "Illegal TFTP operation");
const std::string kDiskFull = errorPacket(3, "Disk full or allocation exceeded");

// One input to the transfer and what must come out of it.
struct Event {
    enum Kind { Packet, Timeout } kind;
    TftpPeer from;
    std::string packet;
    std::vector<std::pair<TftpPeer, std::string>> sent;
    bool restartTimer;
    std::optional<bool> completed;
};

Event fromPeer(std::string packet, std::vector<std::string> answers, bool restart,
               std::optional<bool> completed = std::nullopt) {
    std::vector<std::pair<TftpPeer, std::string>> sent;
    for (auto& answer : answers) {
        sent.emplace_back(kPeer, std::move(answer));
    }
    return {Event::Packet, kPeer, std::move(packet), std::move(sent), restart, completed};
}

Event silence(std::vector<std::string> answers, std::optional<bool> completed = std::nullopt) {
    const bool restart = !answers.empty();
    Event event = fromPeer({}, std::move(answers), restart, completed);
    event.kind = Event::Timeout;
    return event;
}

struct Scenario {
    const char* name;
    std::vector<TftpOption> options;
    std::size_t sizeCap;
    std::string firstAnswer;
    std::vector<Event> events;
    std::string data;
    bool closed;
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

class TransferScenario : public testing::TestWithParam<Scenario> {};

TEST_P(TransferScenario, AnswersAndCompletesAsScripted) {
    const Scenario& s = GetParam();
    TftpTransfer transfer(kPeer, s.options, s.sizeCap);
    const TftpStep first = transfer.start();
    ASSERT_EQ(first.send.size(), 1u);
    EXPECT_EQ(first.send[0].to, kPeer);
    EXPECT_EQ(first.send[0].bytes, s.firstAnswer);
    EXPECT_TRUE(first.restartTimer);
    int completions = 0;
    for (std::size_t i = 0; i < s.events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        const Event& e = s.events[i];
        const TftpStep step =
            e.kind == Event::Timeout ? transfer.onTimeout() : transfer.onDatagram(e.from, e.packet);
        std::vector<std::pair<TftpPeer, std::string>> sent;
        for (const auto& datagram : step.send) {
            sent.emplace_back(datagram.to, datagram.bytes);
        }
        EXPECT_EQ(sent, e.sent);
        EXPECT_EQ(step.restartTimer, e.restartTimer);
        EXPECT_EQ(step.completed, e.completed);
        completions += step.completed ? 1 : 0;
    }
    EXPECT_LE(completions, 1);
    EXPECT_EQ(transfer.takeData(), s.data);
    EXPECT_EQ(transfer.closed(), s.closed);
}

std::vector<Event> retries(const std::string& last) {
    std::vector<Event> events;
    for (int i = 0; i < kTftpMaxRetransmissions; ++i) {
        events.push_back(silence({last}));
    }
    events.push_back(silence({}, false));
    return events;
}

std::vector<Event> concat(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Tftp, TransferScenario,
    testing::Values(
        Scenario{"two blocks",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true),
                  fromPeer(dataPacket(2, "abc"), {ackPacket(2)}, true, true)},
                 kFull + "abc",
                 false},
        Scenario{"duplicate block is acknowledged again, stored once",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true),
                  fromPeer(dataPacket(1, kFull), {ackPacket(1)}, false),
                  fromPeer(dataPacket(2, "z"), {ackPacket(2)}, true, true)},
                 kFull + "z",
                 false},
        Scenario{
            "older and future blocks are ignored",
            {},
            kTftpSizeCap,
            ackPacket(0),
            {fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true),
             fromPeer(dataPacket(2, kFull), {ackPacket(2)}, true),
             fromPeer(dataPacket(1, kFull), {}, false), fromPeer(dataPacket(4, "q"), {}, false),
             fromPeer(dataPacket(3, "q"), {ackPacket(3)}, true, true)},
            kFull + kFull + "q",
            false},
        Scenario{"foreign port gets unknown transfer ID, transfer goes on",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {{Event::Packet,
                   kForeign,
                   dataPacket(1, "evil"),
                   {{kForeign, kUnknownTid}},
                   false,
                   std::nullopt},
                  {Event::Packet,
                   {"10.0.0.8", 3456},
                   dataPacket(1, "evil"),
                   {{{"10.0.0.8", 3456}, kUnknownTid}},
                   false,
                   std::nullopt},
                  {Event::Packet, kForeign, errorPacket(0, "x"), {}, false, std::nullopt},
                  fromPeer(dataPacket(1, "good"), {ackPacket(1)}, true, true)},
                 "good",
                 false},
        Scenario{"empty file",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, ""), {ackPacket(1)}, true, true)},
                 "",
                 false},
        Scenario{"exact multiple of the block size ends with an empty block",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true),
                  fromPeer(dataPacket(2, kFull), {ackPacket(2)}, true),
                  fromPeer(dataPacket(3, ""), {ackPacket(3)}, true, true)},
                 kFull + kFull,
                 false},
        Scenario{"after the last block: repeat acknowledged, then closed on time-out",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, "end"), {ackPacket(1)}, true, true),
                  fromPeer(dataPacket(1, "end"), {ackPacket(1)}, false),
                  fromPeer(errorPacket(0, "bye"), {}, false), silence({})},
                 "end",
                 true},
        Scenario{"lingering ends on time-out",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, "end"), {ackPacket(1)}, true, true), silence({})},
                 "end",
                 true},
        Scenario{"silent peer: ACK 0 repeated, then failure",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 retries(ackPacket(0)),
                 "",
                 true},
        Scenario{"retries count afresh after a block",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 concat({silence({ackPacket(0)}), silence({ackPacket(0)}),
                         fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true)},
                        retries(ackPacket(1))),
                 kFull,
                 true},
        Scenario{"peer error ends the transfer",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true),
                  fromPeer(errorPacket(3, "full"), {}, false, false),
                  fromPeer(dataPacket(2, "late"), {}, false)},
                 kFull,
                 true},
        Scenario{"size cap exceeded: disk full",
                 {},
                 1000,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true),
                  fromPeer(dataPacket(2, kFull), {kDiskFull}, false, false)},
                 kFull,
                 true},
        Scenario{"size exactly at the cap is accepted",
                 {},
                 1024,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, kFull), {ackPacket(1)}, true),
                  fromPeer(dataPacket(2, kFull), {ackPacket(2)}, true),
                  fromPeer(dataPacket(3, ""), {ackPacket(3)}, true, true)},
                 kFull + kFull,
                 false},
        Scenario{"block larger than the block size",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, kFull + "!"), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"truncated data packet",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(std::string("\0\3\0", 3), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"ACK from the sender",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(ackPacket(1), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"unknown opcode",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(word(9) + word(1), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"one-byte packet",
                 {},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(std::string(1, '\3'), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"negotiated block size and time-out",
                 {{"BlkSize", "1024"}, {"tsize", "1030"}, {"colour", "blue"}},
                 kTftpSizeCap,
                 oackPacket({"blksize", "1024", "tsize", "1030"}),
                 {fromPeer(dataPacket(1, kFull + kFull), {ackPacket(1)}, true),
                  fromPeer(dataPacket(2, "123456"), {ackPacket(2)}, true, true)},
                 kFull + kFull + "123456",
                 false},
        Scenario{"option acknowledgement repeated on silence",
                 {{"timeout", "1"}},
                 kTftpSizeCap,
                 oackPacket({"timeout", "1"}),
                 retries(oackPacket({"timeout", "1"})),
                 "",
                 true},
        Scenario{"only unknown options: plain transfer",
                 {{"multicast", ""}, {"windowsize", "x"}},
                 kTftpSizeCap,
                 ackPacket(0),
                 {fromPeer(dataPacket(1, "ok"), {ackPacket(1)}, true, true)},
                 "ok",
                 false}));

// Only a granted transfer learns of the size: it refuses at once and completes, unsuccessful.
TEST(TftpTransferTest, AnnouncedSizeOverTheCapEndsTheTransferAtItsStart) {
    TftpTransfer transfer(kPeer, {{"tsize", "1001"}, {"blksize", "1024"}}, 1000);
    EXPECT_LT(transfer.reservedRoom().size(), 1000u) << "no room is reserved for a refused size";
    const TftpStep step = transfer.start();
    ASSERT_EQ(step.send.size(), 1u);
    EXPECT_EQ(step.send[0].to, kPeer);
    EXPECT_EQ(step.send[0].bytes, kDiskFull);
    EXPECT_EQ(step.completed, false);
    EXPECT_TRUE(transfer.closed());
    EXPECT_TRUE(transfer.onDatagram(kPeer, dataPacket(1, "x")).send.empty());
    EXPECT_TRUE(transfer.takeData().empty());
}

// The room for an announced size is reserved before the first block and shrinks as blocks
// fill it; without an announcement there is none to make resident ahead.
TEST(TftpTransferTest, AnnouncedSizeIsReservedAhead) {
    TftpTransfer announced(kPeer, {{"tsize", "1000"}}, 1000);
    announced.start();
    ASSERT_GE(announced.reservedRoom().size(), 1000u);
    const char* room = announced.reservedRoom().data();
    announced.onDatagram(kPeer, dataPacket(1, kFull));
    EXPECT_EQ(announced.reservedRoom().data(), room + kFull.size());
    EXPECT_GE(announced.reservedRoom().size(), 1000u - kFull.size());

    TftpTransfer unannounced(kPeer, {});
    unannounced.start();
    EXPECT_LT(unannounced.reservedRoom().size(), kFull.size());
}

TEST(TftpTransferTest, BlockNumbersRollOverToZero) {
    TftpTransfer transfer(kPeer, {{"blksize", "8"}});
    transfer.start();
    const std::string block(8, 'b');
    std::uint16_t number = 1;
    for (int i = 0; i < 65537; ++i, ++number) {
        const TftpStep step = transfer.onDatagram(kPeer, dataPacket(number, block));
        ASSERT_EQ(step.send.size(), 1u) << i;
        ASSERT_EQ(step.send[0].bytes, ackPacket(number)) << i;
    }
    EXPECT_EQ(transfer.onDatagram(kPeer, dataPacket(number, "")).completed, true);
    EXPECT_EQ(transfer.takeData().size(), 65537u * 8u);
}

}  // namespace
}  // namespace pallidor
