#pragma once
// A connection to the proxy that only holds its host and whether it counts as open.

#include <string>
#include <utility>

#include "core/dispatch/proxy_connection.h"

namespace testsupport {

struct FakeProxyConnection : pallidor::ProxyConnection {
    std::string host;
    bool open = false;

    const std::string& ProxyHost() const override { return host; }
    void setProxyHost(std::string newHost) override { host = std::move(newHost); }
    bool connected() const override { return open; }
};

}  // namespace testsupport
