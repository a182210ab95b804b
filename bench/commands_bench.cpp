// Lock all over a large class: the destinations are gathered from the client list and the one
// all-rows line is built, as the tool button does before the line is written.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/classroom/client_roster.h"
#include "protocol/toclient.h"

namespace {

void fillRoster(pallidor::ClientRoster& roster, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        roster.UpdateClient("10." + std::to_string(i / 65536) + "." +
                                std::to_string(i / 256 % 256) + "." + std::to_string(i % 256),
                            "PC" + n, "schueler" + n, "false");
    }
}

void LockAll(benchmark::State& state) {
    pallidor::ClientRoster roster;
    fillRoster(roster, static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::string> destinations;
        destinations.reserve(static_cast<std::size_t>(roster.rowCount()));
        for (int row = 0; row < roster.rowCount(); ++row) {
            destinations.push_back(roster.row(row).ip);
        }
        const std::string line = pallidor::toClientLine(destinations, "action|lock");
        bytes = line.size();
        benchmark::DoNotOptimize(line.data());
    }
    state.counters["line_bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LockAll)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
