// Reading a "refresh" line of a large classroom and framing a burst of lines.

#include <benchmark/benchmark.h>

#include <string>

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

void BM_ReadRefreshLine(benchmark::State& state) {
    const int computers = static_cast<int>(state.range(0));
    const std::string line = refreshLine(computers);
    for (auto _ : state) {
        const pallidor::ParamList params = pallidor::SplitQueryLine(line);
        const pallidor::ParamIndex index(params);
        std::size_t total = index.value("clientcount").size();
        for (int i = 0; i < computers; ++i) {
            const std::string n = std::to_string(i);
            total += index.value("username" + n).size() + index.value("locked" + n).size() +
                     index.value("computername" + n).size() + index.value("ip" + n).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_ReadRefreshLine)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
