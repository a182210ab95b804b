#include "core/dispatch/dispatch_table.h"

#include <algorithm>
#include <utility>

namespace pallidor {

DispatchTable::Registration::Registration(DispatchTable& table, std::string action, int id)
    : table_(&table), action_(std::move(action)), id_(id) {}

DispatchTable::Registration::Registration(Registration&& other) noexcept
    : table_(std::exchange(other.table_, nullptr)),
      action_(std::move(other.action_)),
      id_(other.id_) {}

DispatchTable::Registration& DispatchTable::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        release();
        table_ = std::exchange(other.table_, nullptr);
        action_ = std::move(other.action_);
        id_ = other.id_;
    }
    return *this;
}

DispatchTable::Registration::~Registration() {
    release();
}

void DispatchTable::Registration::release() {
    if (table_ != nullptr) {
        std::exchange(table_, nullptr)->remove(action_, id_);
    }
}

DispatchTable::DispatchTable(std::function<void()> processMessages)
    : processMessages_(std::move(processMessages)) {}

DispatchTable::Registration DispatchTable::addEnding(std::string action, Branch branch) {
    const int id = ++nextId_;
    branches_[action].push_back(Entry{id, std::move(branch)});
    return Registration(*this, std::move(action), id);
}

DispatchTable::Registration DispatchTable::add(std::string action,
                                               std::function<void(ParamList)> branch) {
    return addEnding(std::move(action), Branch([branch = std::move(branch)](ParamList line) {
                         branch(std::move(line));
                         return LineEnd::ProcessEvents;
                     }));
}

void DispatchTable::remove(const std::string& action, int id) {
    const auto found = branches_.find(action);
    if (found == branches_.end()) {
        return;
    }
    std::erase_if(found->second, [id](const Entry& entry) { return entry.id == id; });
    if (found->second.empty()) {
        branches_.erase(found);
    }
}

void DispatchTable::TreatQuery(std::string line) {
    ParamList params = SplitQueryLine(std::move(line));
    const auto found = branches_.find(asciiLower(GetParamValue(params, "action")));
    // A copy: the branch may open or close a dialog that changes the table.
    const Branch branch = found == branches_.end() ? Branch() : found->second.back().branch;
    // The line goes with the branch, so that a long list's text and fields are not alive
    // while the event pass lays out what it listed.
    if (!branch || branch(std::move(params)) == LineEnd::ProcessEvents) {
        processMessages_();
    }
}

}  // namespace pallidor
