#pragma once
// What the listening port does with one datagram: ignore it, answer it at once, or hand a
// write request to the console's decision.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/tftp_options.h"
#include "platform/tftp_packet.h"

namespace pallidor {

struct TftpAdmission {
    enum class Kind { Ignore, Answer, AskWrite };
    Kind kind = Kind::Ignore;
    std::string answer;   // for Answer: the packet to send back
    TftpRequest request;  // for AskWrite
};

// Read requests, and writes in a mode other than octet or netascii, are refused with
// "Access to %s denied"; a write that announces more than sizeCap bytes gets "disk full".
// ERROR packets are never answered, so two endpoints cannot keep each other busy.
TftpAdmission AdmitTftpRequest(std::string_view datagram, std::size_t sizeCap = kTftpSizeCap);

}  // namespace pallidor
