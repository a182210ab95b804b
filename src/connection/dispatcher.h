#pragma once
// The one entry point for every line received from the proxy: it parses the line, chooses the
// branch for its action and ends the line with one pass over the pending events.

#include <string>

#include "protocol/query_line.h"

namespace pallidor {

// Whether a branch leaves the end-of-line event pass to the dispatcher.
enum class LineEnd { ProcessEvents, Done };

// What the dispatcher needs of the main window: its routing state and one handler per branch.
class DispatchTarget {
public:
    virtual ~DispatchTarget() = default;
    virtual bool KonfigOpen() const = 0;
    virtual bool DetailsOpen() const = 0;
    virtual void OnRefresh(const ParamList& line) = 0;
    virtual LineEnd OnAuthStatus(const ParamList& line) = 0;
    virtual void OnClientUpdate(const ParamList& line) = 0;
    virtual void OnClientDelete(const ParamList& line) = 0;
    virtual void OnStudentMessage(const ParamList& line) = 0;
    virtual void OnProcessList(const ParamList& line) = 0;
    virtual void OnRoomListForKonfig(const ParamList& line) = 0;
    virtual void OnRoomForKonfig(const ParamList& line) = 0;
    virtual void OnRoomForFilter(const ParamList& line) = 0;
    virtual void OnUsers(const ParamList& line) = 0;
    virtual void OnSettings(const ParamList& line) = 0;
    virtual void OnUserDetail(const ParamList& line) = 0;
    virtual void ProcessMessages() = 0;
};

// Handles one line (without CR LF). An error that leaves a branch leaves TreatQuery too,
// without the event pass.
void TreatQuery(const std::string& line, DispatchTarget& target);

}  // namespace pallidor
