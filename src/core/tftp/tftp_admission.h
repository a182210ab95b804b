#pragma once
// What the listening port does with one datagram: ignore it, answer it at once, or hand a
// write request to the console's decision.

#include <string>
#include <string_view>

#include "core/tftp/tftp_packet.h"

namespace pallidor {

struct TftpAdmission {
    enum class Kind { Ignore, Answer, AskWrite };
    Kind kind = Kind::Ignore;
    std::string answer;   // for Answer: the packet to send back
    TftpRequest request;  // for AskWrite
};

// Read requests, and writes in a mode other than octet or netascii (an empty one too), are
// refused with "Access to %s denied"; only a packet that is no request at all is an illegal
// operation. A write's announced size is no business of this port: only a granted
// transfer is refused for its size. ERROR packets are never answered, so two endpoints cannot
// keep each other busy.
TftpAdmission admitTftpRequest(std::string_view datagram);

}  // namespace pallidor
