#include "connection/dispatcher.h"

namespace pallidor {
namespace {

LineEnd RunConfigure(const ParamList& line, DispatchTarget& target) {
    if (!target.KonfigOpen()) {
        return LineEnd::ProcessEvents;
    }
    const std::string caction = AsciiLower(GetParamValue(line, "caction"));
    if (caction == "sendusers") {
        target.OnUsers(line);
    } else if (caction == "sendsettings") {
        target.OnSettings(line);
    } else if (caction == "userdetail") {
        target.OnUserDetail(line);
    }
    return LineEnd::ProcessEvents;
}

LineEnd RunBranch(const std::string& action, const ParamList& line, DispatchTarget& target) {
    if (action == "refresh") {
        target.OnRefresh(line);
    } else if (action == "authstatus") {
        return target.OnAuthStatus(line);
    } else if (action == "clientupdate") {
        target.OnClientUpdate(line);
    } else if (action == "clientdelete") {
        target.OnClientDelete(line);
    } else if (action == "message") {
        target.OnStudentMessage(line);
    } else if (action == "sendprocesslist") {
        if (target.DetailsOpen()) {
            target.OnProcessList(line);
        }
    } else if (action == "sendsubclasslist") {
        if (target.KonfigOpen()) {
            target.OnRoomListForKonfig(line);
        }
    } else if (action == "sendsubclass") {
        if (target.KonfigOpen()) {
            target.OnRoomForKonfig(line);
        } else {
            target.OnRoomForFilter(line);
        }
    } else if (action == "configure") {
        return RunConfigure(line, target);
    }
    return LineEnd::ProcessEvents;
}

}  // namespace

void TreatQuery(const std::string& line, DispatchTarget& target) {
    const ParamList params = SplitQueryLine(line);
    const std::string action = AsciiLower(GetParamValue(params, "action"));
    if (RunBranch(action, params, target) == LineEnd::ProcessEvents) {
        target.ProcessMessages();
    }
}

}  // namespace pallidor
