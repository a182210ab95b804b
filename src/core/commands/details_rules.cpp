/*
 * Reads the process list from a client's reply, builds the details window caption, and builds the
 * command that kills the selected process. The literals holding umlauts pass through wireText.
 */
#include "core/commands/details_rules.h"

#include "protocol/errors.h"
#include "protocol/hex_text.h"
#include "protocol/text_helpers.h"
#include "protocol/toclient.h"

namespace pallidor {

std::vector<std::string> processListFromReply(const ParamIndex& reply) {
    return NumberedList(reply, "processcount", "process", BadCount::EmptyIsNone)
        .hexValues("process");
}

std::string detailsCaption(std::string_view computerName, bool loading) {
    std::string caption = wireText("Details für ");
    caption.append(computerName);
    if (loading) {
        caption.append(" - bitte warten, Listen werden geladen");
    }
    return caption;
}

std::string killCommand(const std::vector<std::string>& processes, int selected) {
    // The index must name an entry. With three processes, `selected` 3 or -1 throws, and the
    // message ends with that number in parentheses.
    if (selected < 0 || static_cast<std::size_t>(selected) >= processes.size()) {
        throw ConsoleError(wireText("Listenindex überschreitet das Maximum (") +
                           std::to_string(selected) + ")");
    }
    return clientCommand("killprocess",
                         {{"processfilename", processes[static_cast<std::size_t>(selected)]}});
}

}  // namespace pallidor
