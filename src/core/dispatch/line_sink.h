#pragma once

#include <string>

namespace pallidor {

// Where the logic hands its outgoing lines: the proxy session's SendToProxy.
class LineSink {
public:
    // One complete line, ending in CR LF.
    virtual void SendToProxy(const std::string& line) = 0;

protected:
    ~LineSink() = default;
};

}  // namespace pallidor
