#include "protocol/toclient.h"

#include "protocol/line_builder.h"

namespace pallidor {

std::string ToClientLine(const std::vector<std::string>& destinations, std::string_view command) {
    return LineBuilder("toclient")
        .addNumbered(destinations.size(),
                     [&](NumberedFields& fields, std::size_t i) {
                         fields.add("ClientDst", destinations[i]).add("ClientData", command);
                     })
        .add("ClientCount", std::to_string(destinations.size()))
        .line();
}

ToClientEnvelope ToSendableClients(const std::vector<std::string>& destinations,
                                   std::string_view command) {
    std::vector<std::string> sendable;
    sendable.reserve(destinations.size());
    for (const std::string& ip : destinations) {
        if (IsSendable(ip)) {
            sendable.push_back(ip);
        }
    }
    const bool leftOut = sendable.size() != destinations.size();
    return ToClientEnvelope{ToClientLine(sendable, command), leftOut};
}

void ReportLeftOut(bool leftOut) {
    if (leftOut) {
        ThrowUnsendable();
    }
}

std::string AutoLockLine(std::string_view ip) {
    return LineBuilder("toclient")
        .add("ClientDst0", ip)
        .add("ClientCount", "1")
        .add("ClientData0", kLockCommand)
        .line();
}

std::string SingleComputerLine(std::string_view ip, std::string_view command) {
    return LineBuilder("toclient")
        .add("clientcount", "1")
        .add("clientdst0", ip)
        .add("clientdata0", command)
        .line();
}

}  // namespace pallidor
