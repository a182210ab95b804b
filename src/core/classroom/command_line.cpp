#include "core/classroom/command_line.h"

#include "protocol/hex_text.h"
#include "protocol/toclient.h"

namespace pallidor {

namespace {

constexpr char kHelpText[] =
    "Informationen zu Befehlszeilenparameter finden Sie in der Dokumentation Pallidor.pdf!";
constexpr char kHelpCaption[] = "Informationen zu Befehlszeilenkommandos";

bool isValueAt(const std::vector<std::string>& args, std::size_t at) {
    return at < args.size() && !args[at].empty() && args[at][0] != '/';
}

}  // namespace

void readCommandLine(const std::vector<std::string>& args, CommandLineOptions& options,
                     ToDoQueue& queue, CommandLinePorts& ports) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Copied: the ports may run nested handlers while it is still needed.
        const std::string arg = args[i];
        if (arg == "/room" || arg == "/lock" || arg == "/unlock") {
            if (!isValueAt(args, i + 1)) {
                ports.showMessage("Parameterwert fuer " + arg + " nicht angegeben! Ignoriert!");
                continue;
            }
            const std::string value = args[++i];
            if (arg == "/room") {
                options.roomParam = value;
            } else {
                queue.push({arg.substr(1), value, ""});
            }
        } else if (arg == "/message") {
            if (!isValueAt(args, i + 1) || !isValueAt(args, i + 2)) {
                ports.showMessage("Parameterwerte fuer /message nicht angegeben! Ignoriert!");
                continue;
            }
            queue.push(
                {"message", args[i + 1], commandFields({{"message", StrToHexStr(args[i + 2])}})});
            i += 2;
        } else if (arg == "/quit") {
            options.quitAfterActions = true;
            ports.hideMainWindow();
        } else if (arg == "/help" || arg == "/?") {
            ports.beep();
            ports.showHelpBox(kHelpText, kHelpCaption);
            ports.hideMainWindow();
            ports.requestQuit();
        } else {
            ports.showMessage("Der Parameter " + arg + " ist unbekannt!");
        }
    }
    // A failure or a cancelled login before "/quit" was read found the window still to be
    // shown; such a run must not stay hidden without a way on.
    if (options.quitAfterActions && ports.cannotGoOn()) {
        ports.requestQuit();
    }
}

}  // namespace pallidor
