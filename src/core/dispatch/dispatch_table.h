#pragma once
// The one entry point for every line received from the proxy: it parses the line, runs the
// branch registered for its action and ends the line with one pass over the pending events.
// Features register their actions; a dialog that takes replies while it is open registers
// them for exactly its lifetime, over what was registered before it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "protocol/query_line.h"

namespace pallidor {

// Whether a branch leaves the end-of-line event pass to the dispatcher.
enum class LineEnd { ProcessEvents, Done };

class DispatchTable {
public:
    // A branch owns the line it is handed: a long one can let its text go before the work
    // that follows its reading, and every line is gone before the event pass.
    using Branch = std::function<LineEnd(ParamList line)>;

    // Undoes one registration when it goes; the branch it covered (if any) serves again.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration();

    private:
        friend class DispatchTable;
        Registration(DispatchTable& table, std::string action, int id);
        void release();

        DispatchTable* table_ = nullptr;
        std::string action_;
        int id_ = 0;
    };

    explicit DispatchTable(std::function<void()> processMessages);
    DispatchTable(const DispatchTable&) = delete;
    DispatchTable& operator=(const DispatchTable&) = delete;

    // `action` in lower case. The latest live registration of an action takes its lines; the
    // line ends with the event pass.
    [[nodiscard]] Registration add(std::string action, std::function<void(ParamList line)> branch);
    // A branch that says itself whether the event pass follows.
    [[nodiscard]] Registration addEnding(std::string action, Branch branch);

    // Handles one line (without CR LF). An error that leaves a branch leaves TreatQuery too,
    // without the event pass.
    void TreatQuery(std::string line);

private:
    struct Entry {
        int id;
        Branch branch;
    };
    void remove(const std::string& action, int id);

    std::function<void()> processMessages_;
    std::map<std::string, std::vector<Entry>, std::less<>> branches_;
    int nextId_ = 0;
};

}  // namespace pallidor
