#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tftp/tftp_admission.h"
#include "core/tftp/tftp_options.h"
#include "tftp_packets.h"

namespace pallidor {
namespace {

using namespace test;
using Kind = TftpAdmission::Kind;

struct AdmissionCase {
    const char* name;
    std::string datagram;
    Kind kind;
    std::string answer;
};

void PrintTo(const AdmissionCase& c, std::ostream* os) {
    *os << c.name;
}

class Admission : public testing::TestWithParam<AdmissionCase> {};

TEST_P(Admission, DecidesWhatTheListeningPortDoes) {
    const auto& c = GetParam();
    const TftpAdmission admission = admitTftpRequest(c.datagram);
    EXPECT_EQ(admission.kind, c.kind);
    EXPECT_EQ(admission.answer, c.answer);
}

const std::string kDenied = errorPacket(2, "Access to screenshot.jpg denied");
const std::string kIllegal = errorPacket(4, "Illegal TFTP operation");

INSTANTIATE_TEST_SUITE_P(
    Tftp, Admission,
    testing::Values(
        AdmissionCase{"write octet", requestPacket(2, {"screenshot.jpg", "octet"}), Kind::AskWrite,
                      ""},
        AdmissionCase{"write netascii any case", requestPacket(2, {"screenshot.jpg", "NetASCII"}),
                      Kind::AskWrite, ""},
        AdmissionCase{"write in mail mode", requestPacket(2, {"screenshot.jpg", "mail"}),
                      Kind::Answer, kDenied},
        AdmissionCase{"read", requestPacket(1, {"screenshot.jpg", "octet"}), Kind::Answer, kDenied},
        AdmissionCase{"read names the file", requestPacket(1, {"/etc/passwd", "octet"}),
                      Kind::Answer, errorPacket(2, "Access to /etc/passwd denied")},
        AdmissionCase{"announced size over the cap is asked about first",
                      requestPacket(2, {"a", "octet", "tsize", std::to_string(kTftpSizeCap + 1)}),
                      Kind::AskWrite, ""},
        AdmissionCase{"announced size at the cap",
                      requestPacket(2, {"a", "octet", "tsize", std::to_string(kTftpSizeCap)}),
                      Kind::AskWrite, ""},
        AdmissionCase{"name without zero byte", word(2) + "screenshot.jpg", Kind::Answer, kIllegal},
        AdmissionCase{"mode without zero byte", word(2) + std::string("a\0octet", 7), Kind::Answer,
                      kIllegal},
        AdmissionCase{"write with an empty name is asked about", requestPacket(2, {"", "octet"}),
                      Kind::AskWrite, ""},
        AdmissionCase{"write with an empty mode", requestPacket(2, {"screenshot.jpg", ""}),
                      Kind::Answer, kDenied},
        AdmissionCase{"read with an empty name", requestPacket(1, {"", "octet"}), Kind::Answer,
                      errorPacket(2, "Access to  denied")},
        AdmissionCase{"read with an empty mode", requestPacket(1, {"screenshot.jpg", ""}),
                      Kind::Answer, kDenied},
        AdmissionCase{"read with name and mode empty", requestPacket(1, {"", ""}), Kind::Answer,
                      errorPacket(2, "Access to  denied")},
        AdmissionCase{"read name without zero byte", word(1) + "screenshot.jpg", Kind::Answer,
                      kIllegal},
        AdmissionCase{"acknowledgement on the listening port", ackPacket(0), Kind::Answer,
                      kIllegal},
        AdmissionCase{"unknown opcode", word(9) + std::string("a\0octet\0", 8), Kind::Answer,
                      kIllegal},
        AdmissionCase{"data on the listening port", dataPacket(1, "x"), Kind::Answer, kIllegal},
        AdmissionCase{"error is never answered", errorPacket(0, "x"), Kind::Ignore, ""},
        AdmissionCase{"single byte", std::string(1, '\2'), Kind::Ignore, ""},
        AdmissionCase{"empty datagram", "", Kind::Ignore, ""}));

TEST(TftpRequestTest, ParsesNameModeAndOptionsDroppingAnUnfinishedTail) {
    const auto request = parseTftpRequest(
        requestPacket(2, {"screenshot.jpg", "octet", "blksize", "1428", "tsize", "77"}) + "timeo");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->opcode, TftpOpcode::WriteRequest);
    EXPECT_EQ(request->fileName, "screenshot.jpg");
    EXPECT_EQ(request->mode, "octet");
    EXPECT_EQ(request->options, (std::vector<TftpOption>{{"blksize", "1428"}, {"tsize", "77"}}));
}

struct NegotiationCase {
    const char* name;
    std::vector<TftpOption> requested;
    std::size_t blockSize;
    int timeoutSeconds;
    std::vector<TftpOption> accepted;
};

void PrintTo(const NegotiationCase& c, std::ostream* os) {
    *os << c.name;
}

class Negotiation : public testing::TestWithParam<NegotiationCase> {};

TEST_P(Negotiation, AcceptsOnlyWhatItCanHonour) {
    const auto& c = GetParam();
    const TftpNegotiation result = negotiateTftpOptions(c.requested);
    EXPECT_EQ(result.blockSize, c.blockSize);
    EXPECT_EQ(result.timeoutSeconds, c.timeoutSeconds);
    EXPECT_EQ(result.accepted, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Tftp, Negotiation,
    testing::Values(
        NegotiationCase{"none", {}, 512, kTftpDefaultTimeoutSeconds, {}},
        NegotiationCase{"all three, names in any case",
                        {{"BLKSIZE", "1428"}, {"Timeout", "3"}, {"tsize", "0"}},
                        1428,
                        3,
                        {{"blksize", "1428"}, {"timeout", "3"}, {"tsize", "0"}}},
        NegotiationCase{"block size limits",
                        {{"blksize", "8"}},
                        8,
                        kTftpDefaultTimeoutSeconds,
                        {{"blksize", "8"}}},
        NegotiationCase{"block size above the maximum is lowered",
                        {{"blksize", "65536"}},
                        65464,
                        kTftpDefaultTimeoutSeconds,
                        {{"blksize", "65464"}}},
        NegotiationCase{"block size below the minimum is ignored",
                        {{"blksize", "7"}},
                        512,
                        kTftpDefaultTimeoutSeconds,
                        {}},
        NegotiationCase{"time-out out of range is ignored",
                        {{"timeout", "0"}, {"tsize", "5"}},
                        512,
                        kTftpDefaultTimeoutSeconds,
                        {{"tsize", "5"}}},
        NegotiationCase{
            "time-out 256 is ignored", {{"timeout", "256"}}, 512, kTftpDefaultTimeoutSeconds, {}},
        NegotiationCase{
            "values must be plain decimals",
            {{"blksize", "+1024"}, {"timeout", " 5"}, {"tsize", "99999999999999999999"}},
            512,
            kTftpDefaultTimeoutSeconds,
            {}},
        NegotiationCase{"first of a repeated option counts",
                        {{"blksize", "1024"}, {"BLKSIZE", "2048"}},
                        1024,
                        kTftpDefaultTimeoutSeconds,
                        {{"blksize", "1024"}}},
        NegotiationCase{"unknown options are ignored",
                        {{"windowsize", "16"}, {"rollover", "0"}},
                        512,
                        kTftpDefaultTimeoutSeconds,
                        {}}));

}  // namespace
}  // namespace pallidor
