#pragma once
// HTTP GET over QNetworkAccessManager, waited for in a local event loop so that the window
// stays responsive and proxy lines go on being handled meanwhile.

#include <QNetworkAccessManager>
#include <chrono>

#include "core/update/update_download.h"

namespace pallidor {

class HttpFetch : public HttpGet {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{10'000};
    // Longest silence while the response is awaited or read.
    static constexpr std::chrono::milliseconds kReadTimeout{30'000};
    // Longest whole transfer: a peer that trickles its bytes holds the sign-in no longer. A few
    // MB take seconds on a school network.
    static constexpr std::chrono::milliseconds kDeadline{60'000};

    explicit HttpFetch(std::chrono::milliseconds connectTimeout = kConnectTimeout,
                       std::chrono::milliseconds readTimeout = kReadTimeout,
                       std::chrono::milliseconds deadline = kDeadline);

    bool get(const std::string& host, std::uint16_t port, const std::string& path,
             const BodySink& sink) override;

private:
    QNetworkAccessManager manager_;
    std::chrono::milliseconds connectTimeout_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds deadline_;
};

}  // namespace pallidor
