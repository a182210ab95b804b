#pragma once
// Records every line the logic hands to the proxy, in order, for every suite.

#include <string>
#include <vector>

#include "core/dispatch/line_sink.h"

namespace testsupport {

struct SentLines : pallidor::LineSink {
    std::vector<std::string> lines;
    void SendToProxy(const std::string& line) override { lines.push_back(line); }
};

}  // namespace testsupport
