// The client list under load: a whole "refresh" from the received text to a model that is
// ready to paint, and a stream of "clientupdate" lines that move rows.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/classroom/roster_branches.h"
#include "platform/widgets/client_list_model.h"
#include "protocol/hex_text.h"

namespace {

using namespace pallidor;

struct NullSink : LineSink {
    void SendToProxy(const std::string&) override {}
};

std::string computerName(std::mt19937& random) {
    return "Raum" + std::to_string(random() % 300) + "-PC" + std::to_string(random() % 100);
}

std::string ip(int n) {
    return "10." + std::to_string(n >> 16) + "." + std::to_string((n >> 8) & 255) + "." +
           std::to_string(n & 255);
}

std::string refreshText(int count, std::mt19937& random) {
    std::string line = "action,refresh,clientcount," + std::to_string(count);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        line += ",username" + n + "," + StrToHexStr("schueler" + n) + ",locked" + n + "," +
                (i % 3 == 0 ? "1" : "0") + ",computername" + n + "," +
                StrToHexStr(computerName(random)) + ",ip" + n + "," + ip(i);
    }
    return line;
}

// What a view asks before its first paint: the row count and one screenful of cells.
void readScreenful(const ClientListModel& model) {
    const int rows = std::min(model.rowCount(), 40);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
    }
}

// The line is handed over as the receive buffer hands it over (its own copy, made outside the
// timing); the time per computer is what stays flat from 1,000 to 100,000.
void BM_Refresh(benchmark::State& state) {
    std::mt19937 random(7);
    const int computers = static_cast<int>(state.range(0));
    const std::string text = refreshText(computers, random);
    ClientRoster roster;
    ClientListModel model(roster);
    NullSink sink;
    const bool lockAllActive = false;
    const RosterContext context{roster, sink, lockAllActive};
    for (auto _ : state) {
        state.PauseTiming();
        std::string received = text;
        state.ResumeTiming();
        refreshBranch(context, SplitQueryLine(std::move(received)));
        readScreenful(model);
    }
    state.counters["rows"] = roster.rowCount();
    state.counters["per_computer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * computers,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Refresh)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ClientUpdates(benchmark::State& state) {
    constexpr int kRows = 2000;
    constexpr int kLines = 10000;
    std::mt19937 random(11);
    ClientRoster roster;
    ClientListModel model(roster);
    NullSink sink;
    const bool lockAllActive = false;
    const RosterContext context{roster, sink, lockAllActive};
    refreshBranch(context, SplitQueryLine(refreshText(kRows, random)));
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        lines.push_back("action,clientupdate,username," + StrToHexStr("schueler") +
                        ",locked,1,computername," + StrToHexStr(computerName(random)) + ",ip," +
                        ip(static_cast<int>(random() % kRows)));
    }
    for (auto _ : state) {
        for (const std::string& line : lines) {
            clientUpdateBranch(context, SplitQueryLine(line));
        }
    }
    state.counters["rows"] = roster.rowCount();
}
BENCHMARK(BM_ClientUpdates)->Unit(benchmark::kMillisecond);

}  // namespace
