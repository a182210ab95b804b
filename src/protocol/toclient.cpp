/*
 * Builds the text sent to client computers: a command string "action|<action>" followed by
 * "|key|value" pairs, and the "toclient" line that gives one command to a list of destination
 * addresses through LineBuilder. toSendableClients keeps only the addresses isSendable accepts and
 * records whether any were dropped, which throwIfLeftOut turns into throwUnsendable.
 */
#include "protocol/toclient.h"

#include "protocol/line_builder.h"

namespace pallidor {

std::string clientCommand(std::string_view action, std::initializer_list<CommandField> fields) {
    return clientCommand(action, commandFields(fields));
}

std::string clientCommand(std::string_view action, std::string_view writtenFields) {
    std::string command = "action|";
    command.append(action).append(writtenFields);
    return command;
}

std::string commandFields(std::initializer_list<CommandField> fields) {
    std::string written;
    for (const CommandField& field : fields) {
        // Each field adds "|key|value" and nothing is escaped; with no fields
        // clientCommand("lock", {}) gives just "action|lock".
        written.append("|").append(field.key).append("|").append(field.value);
    }
    return written;
}

std::string toClientLine(const std::vector<std::string>& destinations, std::string_view command) {
    return LineBuilder("toclient")
        .addNumbered(destinations.size(),
                     [&](NumberedFields& fields, std::size_t i) {
                         // Every destination gets the same command text as its own ClientData
                         // entry.
                         fields.add("ClientDst", destinations[i]).add("ClientData", command);
                     })
        .add("ClientCount", std::to_string(destinations.size()))
        .line();
}

ToClientEnvelope toSendableClients(const std::vector<std::string>& destinations,
                                   std::string_view command) {
    std::vector<std::string> sendable;
    sendable.reserve(destinations.size());
    for (const std::string& ip : destinations) {
        if (isSendable(ip)) {
            sendable.push_back(ip);
        }
    }
    // Only the sizes are compared, so dropping two of five addresses sets leftOut; the line is
    // still built, even for no sendable address.
    const bool leftOut = sendable.size() != destinations.size();
    return ToClientEnvelope{toClientLine(sendable, command), leftOut};
}

void throwIfLeftOut(bool leftOut) {
    if (leftOut) {
        throwUnsendable();
    }
}

std::string autoLockLine(std::string_view ip) {
    return LineBuilder("toclient")
        .add("ClientDst0", ip)
        .add("ClientCount", "1")
        .add("ClientData0", kLockCommand)
        .line();
}

std::string singleComputerLine(std::string_view ip, std::string_view command) {
    // The keys here are lower case, where autoLockLine capitalises them.
    return LineBuilder("toclient")
        .add("clientcount", "1")
        .add("clientdst0", ip)
        .add("clientdata0", command)
        .line();
}

}  // namespace pallidor
