#include "core/tftp/tftp_admission.h"

namespace pallidor {

namespace {

// Both modes are stored exactly as received: the file is passed on byte for byte.
bool isStoredMode(std::string_view mode) {
    const std::string lower = tftpLowerCase(mode);
    return lower == "octet" || lower == "netascii";
}

TftpAdmission answerWith(std::string packet) {
    return {TftpAdmission::Kind::Answer, std::move(packet), {}};
}

}  // namespace

TftpAdmission admitTftpRequest(std::string_view datagram) {
    const auto opcode = tftpOpcodeOf(datagram);
    if (!opcode || *opcode == static_cast<std::uint16_t>(TftpOpcode::Error)) {
        return {};
    }
    auto request = parseTftpRequest(datagram);
    if (!request) {
        return answerWith(
            makeTftpError(TftpErrorCode::IllegalOperation, kTftpIllegalOperationText));
    }
    if (request->opcode == TftpOpcode::ReadRequest || !isStoredMode(request->mode)) {
        return answerWith(makeTftpAccessDenied(request->fileName));
    }
    return {TftpAdmission::Kind::AskWrite, {}, std::move(*request)};
}

}  // namespace pallidor
