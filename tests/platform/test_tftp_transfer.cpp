/*
 * Drives a TftpTransfer, the receiving side of a TFTP write, through scripted scenarios and checks
 * every step. Each Scenario gives the request's options, a size cap and the answer start() must
 * send first. It then lists Events, each either a datagram from some peer or a timer expiry, with
 * the datagrams, timer restart and completion flag that step must produce. The parameterised test
 * feeds the events in order through onDatagram or onTimeout and compares each step. At the end it
 * checks takeData() and closed(). Two standalone tests cover an announced size above the cap and
 * block numbers wrapping past 65535.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tftp/tftp_transfer.h"
#include "tftp_packets.h"

namespace pallidor {
namespace {

using namespace test;

// kPeer is the sender the transfer belongs to; kForeign differs from it only in port, so a match
// on the address alone would let it through.
const TftpPeer kPeer{"10.0.0.7", 3456};
const TftpPeer kForeign{"10.0.0.7", 3457};
// A data block of exactly 512 bytes, the default block size, means more blocks follow, and a
// shorter one ends the transfer: "two blocks" completes on the 3-byte second block.
const std::string kFull(512, 'x');
// Expected error datagrams are built once with the shared packet helpers, so each event compares
// exact bytes.
const std::string kUnknownTid = Error(5, "Unknown transfer ID");
const std::string kIllegal = Error(4, "Illegal TFTP operation");
const std::string kDiskFull = Error(3, "Disk full or allocation exceeded");

// One input to the transfer and what must come out of it.
struct Event {
    // A Packet event calls onDatagram with from and packet; a Timeout event calls onTimeout, and
    // its from and packet are never read.
    enum Kind { Packet, Timeout } kind;
    TftpPeer from;
    std::string packet;
    // Each datagram the step must send, in order and with its destination; an empty list means the
    // step must stay silent.
    std::vector<std::pair<TftpPeer, std::string>> sent;
    bool restartTimer;
    // nullopt means the step must not report completion; true or false means it must complete with
    // that success flag.
    std::optional<bool> completed;
};

// Every answer goes back to kPeer, because a datagram from the transfer's own peer is only ever
// answered to that peer.
Event FromPeer(std::string packet, std::vector<std::string> answers, bool restart,
               std::optional<bool> completed = std::nullopt) {
    std::vector<std::pair<TftpPeer, std::string>> sent;
    for (auto& answer : answers) {
        sent.emplace_back(kPeer, std::move(answer));
    }
    return {Event::Packet, kPeer, std::move(packet), std::move(sent), restart, completed};
}

Event Silence(std::vector<std::string> answers, std::optional<bool> completed = std::nullopt) {
    // A time-out that resends something must re-arm the timer. The final give-up, or the end of
    // lingering, sends nothing and re-arms nothing.
    const bool restart = !answers.empty();
    Event event = FromPeer({}, std::move(answers), restart, completed);
    // FromPeer fills in kPeer as the source; onTimeout never looks at it.
    event.kind = Event::Timeout;
    return event;
}

// The data field holds the bytes takeData() must return at the end; closed tells whether the
// transfer must have stopped listening by then.
struct Scenario {
    const char* name;
    std::vector<TftpOption> options;
    std::size_t sizeCap;
    std::string firstAnswer;
    std::vector<Event> events;
    std::string data;
    bool closed;
};

// Lets gtest name each parameterised case by its scenario name instead of dumping the struct's
// bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

class TransferScenario : public testing::TestWithParam<Scenario> {};

TEST_P(TransferScenario, AnswersAndCompletesAsScripted) {
    const Scenario& s = GetParam();
    // The first answer must be one datagram to the peer with the timer armed, before any event is
    // fed.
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
        // Events run strictly in order on one transfer, so each expectation depends on the state
        // left by the events before it.
        const TftpStep step =
            e.kind == Event::Timeout ? transfer.onTimeout() : transfer.onDatagram(e.from, e.packet);
        // Copied into pairs so the whole list compares at once, order and destinations included.
        std::vector<std::pair<TftpPeer, std::string>> sent;
        for (const auto& datagram : step.send) {
            sent.emplace_back(datagram.to, datagram.bytes);
        }
        EXPECT_EQ(sent, e.sent);
        EXPECT_EQ(step.restartTimer, e.restartTimer);
        EXPECT_EQ(step.completed, e.completed);
        completions += step.completed ? 1 : 0;
    }
    // Completion is reported at most once, even when repeats of the last block or time-outs follow
    // it.
    EXPECT_LE(completions, 1);
    // After a normal end, closed() is still false: the transfer lingers for a repeat of its last
    // block until a time-out closes it.
    EXPECT_EQ(transfer.takeData(), s.data);
    EXPECT_EQ(transfer.closed(), s.closed);
}

// Retries yields kTftpMaxRetransmissions time-outs, each resending last. One more time-out follows
// that sends nothing and completes with failure. With a maximum of 5, that makes 6 events.
std::vector<Event> Retries(const std::string& last) {
    std::vector<Event> events;
    for (int i = 0; i < kTftpMaxRetransmissions; ++i) {
        events.push_back(Silence({last}));
    }
    events.push_back(Silence({}, false));
    return events;
}

// Takes a by value and appends b to it, so a caller's vector is never changed.
std::vector<Event> Concat(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Selected traces: after block 2, a repeat of block 1 is ignored and skipped block 4 is ignored,
// so only the previous block is acknowledged again. With cap 1000, block 2 would bring the total
// to 512+512=1024, so disk full is sent and only the first 512 bytes are kept. With cap 1024 the
// same total is accepted. BlkSize is matched case-insensitively and answered in lower case, the
// unknown colour option is dropped, and a 1024-byte block is then full.
INSTANTIATE_TEST_SUITE_P(
    Tftp, TransferScenario,
    testing::Values(
        Scenario{"two blocks",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Data(1, kFull), {Ack(1)}, true),
                  FromPeer(Data(2, "abc"), {Ack(2)}, true, true)},
                 kFull + "abc",
                 false},
        Scenario{
            "duplicate block is acknowledged again, stored once",
            {},
            kTftpSizeCap,
            Ack(0),
            {FromPeer(Data(1, kFull), {Ack(1)}, true), FromPeer(Data(1, kFull), {Ack(1)}, false),
             FromPeer(Data(2, "z"), {Ack(2)}, true, true)},
            kFull + "z",
            false},
        Scenario{"older and future blocks are ignored",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Data(1, kFull), {Ack(1)}, true),
                  FromPeer(Data(2, kFull), {Ack(2)}, true), FromPeer(Data(1, kFull), {}, false),
                  FromPeer(Data(4, "q"), {}, false), FromPeer(Data(3, "q"), {Ack(3)}, true, true)},
                 kFull + kFull + "q",
                 false},
        Scenario{"foreign port gets unknown transfer ID, transfer goes on",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {{Event::Packet,
                   kForeign,
                   Data(1, "evil"),
                   {{kForeign, kUnknownTid}},
                   false,
                   std::nullopt},
                  {Event::Packet,
                   {"10.0.0.8", 3456},
                   Data(1, "evil"),
                   {{{"10.0.0.8", 3456}, kUnknownTid}},
                   false,
                   std::nullopt},
                  {Event::Packet, kForeign, Error(0, "x"), {}, false, std::nullopt},
                  FromPeer(Data(1, "good"), {Ack(1)}, true, true)},
                 "good",
                 false},
        Scenario{"empty file",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Data(1, ""), {Ack(1)}, true, true)},
                 "",
                 false},
        Scenario{
            "exact multiple of the block size ends with an empty block",
            {},
            kTftpSizeCap,
            Ack(0),
            {FromPeer(Data(1, kFull), {Ack(1)}, true), FromPeer(Data(2, kFull), {Ack(2)}, true),
             FromPeer(Data(3, ""), {Ack(3)}, true, true)},
            kFull + kFull,
            false},
        Scenario{"after the last block: repeat acknowledged, then closed on time-out",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Data(1, "end"), {Ack(1)}, true, true),
                  FromPeer(Data(1, "end"), {Ack(1)}, false), FromPeer(Error(0, "bye"), {}, false),
                  Silence({})},
                 "end",
                 true},
        Scenario{"lingering ends on time-out",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Data(1, "end"), {Ack(1)}, true, true), Silence({})},
                 "end",
                 true},
        Scenario{"silent peer: ACK 0 repeated, then failure",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 Retries(Ack(0)),
                 "",
                 true},
        Scenario{
            "retries count afresh after a block",
            {},
            kTftpSizeCap,
            Ack(0),
            Concat({Silence({Ack(0)}), Silence({Ack(0)}), FromPeer(Data(1, kFull), {Ack(1)}, true)},
                   Retries(Ack(1))),
            kFull,
            true},
        Scenario{
            "peer error ends the transfer",
            {},
            kTftpSizeCap,
            Ack(0),
            {FromPeer(Data(1, kFull), {Ack(1)}, true), FromPeer(Error(3, "full"), {}, false, false),
             FromPeer(Data(2, "late"), {}, false)},
            kFull,
            true},
        Scenario{"size cap exceeded: disk full",
                 {},
                 1000,
                 Ack(0),
                 {FromPeer(Data(1, kFull), {Ack(1)}, true),
                  FromPeer(Data(2, kFull), {kDiskFull}, false, false)},
                 kFull,
                 true},
        Scenario{
            "size exactly at the cap is accepted",
            {},
            1024,
            Ack(0),
            {FromPeer(Data(1, kFull), {Ack(1)}, true), FromPeer(Data(2, kFull), {Ack(2)}, true),
             FromPeer(Data(3, ""), {Ack(3)}, true, true)},
            kFull + kFull,
            false},
        Scenario{"block larger than the block size",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Data(1, kFull + "!"), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"truncated data packet",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(std::string("\0\3\0", 3), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"ACK from the sender",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Ack(1), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"unknown opcode",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Word(9) + Word(1), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"one-byte packet",
                 {},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(std::string(1, '\3'), {kIllegal}, false, false)},
                 "",
                 true},
        Scenario{"negotiated block size and time-out",
                 {{"BlkSize", "1024"}, {"tsize", "1030"}, {"colour", "blue"}},
                 kTftpSizeCap,
                 Oack({"blksize", "1024", "tsize", "1030"}),
                 {FromPeer(Data(1, kFull + kFull), {Ack(1)}, true),
                  FromPeer(Data(2, "123456"), {Ack(2)}, true, true)},
                 kFull + kFull + "123456",
                 false},
        Scenario{"option acknowledgement repeated on silence",
                 {{"timeout", "1"}},
                 kTftpSizeCap,
                 Oack({"timeout", "1"}),
                 Retries(Oack({"timeout", "1"})),
                 "",
                 true},
        Scenario{"only unknown options: plain transfer",
                 {{"multicast", ""}, {"windowsize", "x"}},
                 kTftpSizeCap,
                 Ack(0),
                 {FromPeer(Data(1, "ok"), {Ack(1)}, true, true)},
                 "ok",
                 false}));

// Only a granted transfer learns of the size: it refuses at once and completes, unsuccessful.
TEST(TftpTransferTest, AnnouncedSizeOverTheCapEndsTheTransferAtItsStart) {
    // The announced tsize of 1001 exceeds the cap of 1000, so start() sends disk full where an
    // OACK would otherwise go.
    TftpTransfer transfer(kPeer, {{"tsize", "1001"}, {"blksize", "1024"}}, 1000);
    const TftpStep step = transfer.start();
    ASSERT_EQ(step.send.size(), 1u);
    EXPECT_EQ(step.send[0].to, kPeer);
    EXPECT_EQ(step.send[0].bytes, kDiskFull);
    EXPECT_EQ(step.completed, false);
    EXPECT_TRUE(transfer.closed());
    // Once closed, a datagram even from the right peer gets no answer.
    EXPECT_TRUE(transfer.onDatagram(kPeer, Data(1, "x")).send.empty());
    EXPECT_TRUE(transfer.takeData().empty());
}

TEST(TftpTransferTest, BlockNumbersRollOverToZero) {
    // With blocks of 8 bytes, 65537 full blocks need no more than about half a megabyte, yet they
    // still carry the block number past 65535.
    TftpTransfer transfer(kPeer, {{"blksize", "8"}});
    transfer.start();
    const std::string block(8, 'b');
    std::uint16_t number = 1;
    // number is 16-bit: iteration 65535 sends block 0 and iteration 65536 sends block 1, each of
    // which must be acknowledged under its wrapped number.
    for (int i = 0; i < 65537; ++i, ++number) {
        const TftpStep step = transfer.onDatagram(kPeer, Data(number, block));
        ASSERT_EQ(step.send.size(), 1u) << i;
        ASSERT_EQ(step.send[0].bytes, Ack(number)) << i;
    }
    // After 65537 increments from 1, number is 2, and an empty block with that number ends the
    // transfer.
    EXPECT_EQ(transfer.onDatagram(kPeer, Data(number, "")).completed, true);
    // 65537 blocks of 8 bytes each give 524296 bytes, so no wrapped block was dropped or stored
    // twice.
    EXPECT_EQ(transfer.takeData().size(), 65537u * 8u);
}

}  // namespace
}  // namespace pallidor
