/*
 * Decides what becomes of an incoming TFTP datagram: no reply, an error packet in answer, or a
 * write request to ask about.
 */
#include "tftp/tftp_admission.h"

namespace pallidor {

namespace {

// Both modes are stored exactly as received: the file is passed on byte for byte.
bool IsStoredMode(std::string_view mode) {
    const std::string lower = TftpLowerCase(mode);
    return lower == "octet" || lower == "netascii";
}

TftpAdmission Answer(std::string packet) {
    return {TftpAdmission::Kind::Answer, std::move(packet), {}};
}

}  // namespace

TftpAdmission AdmitTftpRequest(std::string_view datagram) {
    const auto opcode = TftpOpcodeOf(datagram);
    // Error packets and datagrams without an opcode get the empty admission, so no error is ever
    // answered with another error.
    if (!opcode || *opcode == static_cast<std::uint16_t>(TftpOpcode::Error)) {
        return {};
    }
    auto request = ParseTftpRequest(datagram);
    if (!request) {
        return Answer(MakeTftpError(TftpErrorCode::IllegalOperation, kTftpIllegalOperationText));
    }
    // Read requests are refused, and so are writes in any mode other than octet or netascii,
    // compared case-insensitively.
    if (request->opcode == TftpOpcode::ReadRequest || !IsStoredMode(request->mode)) {
        return Answer(MakeTftpAccessDenied(request->fileName));
    }
    return {TftpAdmission::Kind::AskWrite, {}, std::move(*request)};
}

}  // namespace pallidor
