#include "core/tftp/tftp_packet.h"

namespace pallidor {

namespace {

void appendWord(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

void appendText(std::string& out, std::string_view text) {
    out.append(text);
    out.push_back('\0');
}

// Cuts the zero-terminated text at the front of rest; none when no zero byte follows.
std::optional<std::string> takeText(std::string_view& rest) {
    const auto end = rest.find('\0');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string text(rest.substr(0, end));
    rest.remove_prefix(end + 1);
    return text;
}

}  // namespace

std::optional<std::uint16_t> tftpOpcodeOf(std::string_view packet) {
    if (packet.size() < 2) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>((static_cast<unsigned char>(packet[0]) << 8) |
                                      static_cast<unsigned char>(packet[1]));
}

std::uint16_t tftpSecondField(std::string_view packet) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(packet[2]) << 8) |
                                      static_cast<unsigned char>(packet[3]));
}

std::optional<TftpRequest> parseTftpRequest(std::string_view packet) {
    const auto opcode = tftpOpcodeOf(packet);
    if (!opcode || (*opcode != static_cast<std::uint16_t>(TftpOpcode::ReadRequest) &&
                    *opcode != static_cast<std::uint16_t>(TftpOpcode::WriteRequest))) {
        return std::nullopt;
    }
    TftpRequest request;
    request.opcode = static_cast<TftpOpcode>(*opcode);
    std::string_view rest = packet.substr(2);
    auto fileName = takeText(rest);
    auto mode = takeText(rest);
    if (!fileName || !mode) {
        return std::nullopt;
    }
    request.fileName = std::move(*fileName);
    request.mode = std::move(*mode);
    while (!rest.empty()) {
        auto name = takeText(rest);
        auto value = name ? takeText(rest) : std::nullopt;
        if (!value) {
            break;
        }
        request.options.push_back({std::move(*name), std::move(*value)});
    }
    return request;
}

std::string tftpLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string makeTftpAck(std::uint16_t block) {
    std::string out;
    appendWord(out, static_cast<std::uint16_t>(TftpOpcode::Ack));
    appendWord(out, block);
    return out;
}

std::string makeTftpError(TftpErrorCode code, std::string_view message) {
    std::string out;
    appendWord(out, static_cast<std::uint16_t>(TftpOpcode::Error));
    appendWord(out, static_cast<std::uint16_t>(code));
    appendText(out, message);
    return out;
}

std::string makeTftpOptionAck(const std::vector<TftpOption>& options) {
    std::string out;
    appendWord(out, static_cast<std::uint16_t>(TftpOpcode::OptionAck));
    for (const auto& option : options) {
        appendText(out, option.name);
        appendText(out, option.value);
    }
    return out;
}

std::string makeTftpAccessDenied(std::string_view fileName) {
    std::string message = "Access to ";
    message.append(fileName);
    message.append(" denied");
    return makeTftpError(TftpErrorCode::AccessViolation, message);
}

}  // namespace pallidor
