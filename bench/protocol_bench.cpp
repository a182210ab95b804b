// Reading a "refresh" line of a large classroom and framing a burst of lines.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "protocol/hex_text.h"
#include "protocol/query_line.h"
#include "protocol/receive_buffer.h"

namespace {

std::string refreshLine(int computers) {
    std::string line = "action,refresh,clientcount," + std::to_string(computers);
    for (int i = 0; i < computers; ++i) {
        const std::string n = std::to_string(i);
        line += ",username" + n + "," + pallidor::StrToHexStr("student" + n);
        line += ",locked" + n + "," + (i % 2 ? "1" : "0");
        line += ",computername" + n + "," + pallidor::StrToHexStr("PC-ROOM12-" + n);
        line += ",ip" + n + ",10." + std::to_string(i / 65536) + "." +
                std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
    }
    return line;
}

// Adds up the sizes of the entries handed on.
struct EntrySizes final : pallidor::EntryVisitor {
    void size(int) override {}
    void entry(std::span<const std::string_view> values) override {
        for (const std::string_view value : values) {
            total += value.size();
        }
    }
    std::size_t total = 0;
};

// The line is split and every entry read as the "refresh" branch reads it: in one pass, the
// keys coming in the proxy's order. Each pass gets the line as the receive buffer hands it
// over: its own copy, made outside the timing.
void BM_ReadRefreshLine(benchmark::State& state) {
    constexpr std::array<std::string_view, 4> kNames = {"username", "locked", "computername", "ip"};
    const int computers = static_cast<int>(state.range(0));
    const std::string line = refreshLine(computers);
    for (auto _ : state) {
        state.PauseTiming();
        std::string received = line;
        state.ResumeTiming();
        const pallidor::ParamList params = pallidor::SplitQueryLine(std::move(received));
        EntrySizes sizes;
        if (!pallidor::readEntriesInOrder(params, "clientcount", kNames, sizes)) {
            state.SkipWithError("the line was not read in one pass");
        }
        benchmark::DoNotOptimize(sizes.total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_ReadRefreshLine)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// What reading the line is measured against: finding every comma of the same bytes.
void BM_FindCommas(benchmark::State& state) {
    const std::string line = refreshLine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t commas = 0;
        for (const char *at = line.data(), *end = line.data() + line.size();
             (at = static_cast<const char*>(std::memchr(at, ',', end - at))) != nullptr; ++at) {
            ++commas;
        }
        benchmark::DoNotOptimize(commas);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_FindCommas)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FrameBurstOfLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string bytes;
    for (int i = 0; i < lines; ++i) {
        bytes += "action,clientinfo,ip,10.0.0." + std::to_string(i % 256) + "\r\n";
    }
    for (auto _ : state) {
        pallidor::ReceiveBuffer buffer;
        buffer.append(bytes);
        int taken = 0;
        while (buffer.takeLine()) {
            ++taken;
        }
        benchmark::DoNotOptimize(taken);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FrameBurstOfLines)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
