#pragma once
// The TFTP wire format: opcodes, error codes, packet builders and the request parser.
// Pure C++, so the transfer logic and its tests need no sockets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor {

enum class TftpOpcode : std::uint16_t {
    ReadRequest = 1,
    WriteRequest = 2,
    Data = 3,
    Ack = 4,
    Error = 5,
    OptionAck = 6,
};

enum class TftpErrorCode : std::uint16_t {
    AccessViolation = 2,
    DiskFull = 3,
    IllegalOperation = 4,
    UnknownTransferId = 5,
};

inline constexpr std::string_view kTftpIllegalOperationText = "Illegal TFTP operation";
inline constexpr std::string_view kTftpDiskFullText = "Disk full or allocation exceeded";
inline constexpr std::string_view kTftpUnknownTransferIdText = "Unknown transfer ID";

struct TftpOption {
    std::string name;
    std::string value;
    bool operator==(const TftpOption&) const = default;
};

struct TftpRequest {
    TftpOpcode opcode = TftpOpcode::WriteRequest;
    std::string fileName;
    std::string mode;
    std::vector<TftpOption> options;
};

// The opcode of a packet, or none when it is too short to carry one.
std::optional<std::uint16_t> tftpOpcodeOf(std::string_view packet);

// The 16-bit field at offset 2 (block number of DATA and ACK, error code of ERROR).
std::uint16_t tftpSecondField(std::string_view packet);

// A read or write request: opcode, file name and mode, each text ended by a zero byte, then
// option pairs (RFC 2347). An unterminated option at the end is dropped, as is everything
// after it; a name or mode without its zero byte makes the packet malformed. An empty name or
// mode is still a request, to be refused as such.
std::optional<TftpRequest> parseTftpRequest(std::string_view packet);

// Option names and modes are compared without regard to case (ASCII letters only).
std::string tftpLowerCase(std::string_view text);

std::string makeTftpAck(std::uint16_t block);
std::string makeTftpError(TftpErrorCode code, std::string_view message);
std::string makeTftpOptionAck(const std::vector<TftpOption>& options);
std::string makeTftpAccessDenied(std::string_view fileName);

}  // namespace pallidor
