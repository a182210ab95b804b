#pragma once
// A UDP relay between a TFTP sender and the console's endpoint, on a thread of its own, that
// notes when it passed each DATA packet on: the start of the time to the picture shown, seen
// from outside the console. The sender writes to port(); the relay's own address is what the
// console sees as the sender's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace bench {

class TftpRelay {
public:
    // Relays to the endpoint listening on 127.0.0.1:endpointPort.
    explicit TftpRelay(std::uint16_t endpointPort);
    ~TftpRelay();
    TftpRelay(const TftpRelay&) = delete;
    TftpRelay& operator=(const TftpRelay&) = delete;

    // 0 when the sockets could not be made.
    std::uint16_t port() const { return port_; }
    // When the latest DATA packet went on to the console (steady clock).
    std::chrono::steady_clock::time_point lastDataSent() const {
        return std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(lastData_.load()));
    }

private:
    void run();

    int senderSide_ = -1;    // faces the TFTP sender
    int endpointSide_ = -1;  // faces the console
    std::uint16_t endpointPort_;
    std::uint16_t port_ = 0;
    std::atomic<std::chrono::steady_clock::rep> lastData_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace bench
