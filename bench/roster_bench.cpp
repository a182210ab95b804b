// The client list under load: a whole "refresh" from the received text to a model that is
// ready to paint, a stream of "clientupdate" lines that move rows, and computers coming online
// and going off in the proxy's order, the model held per pass as the console holds it.

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The list and its model as the console holds them, no computer locked all.
struct ConsoleList {
    ClientRoster roster;
    ClientListModel model{roster};
    NullSink sink;
    bool lockAllActive = false;
    RosterContext context{roster, sink, lockAllActive};
};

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
    ConsoleList list;
    ClientRoster& roster = list.roster;
    const RosterContext& context = list.context;
    for (auto _ : state) {
        state.PauseTiming();
        std::string received = text;
        state.ResumeTiming();
        refreshBranch(context, SplitQueryLine(std::move(received)));
        readScreenful(list.model);
    }
    state.counters["rows"] = roster.rowCount();
    state.counters["per_computer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * computers,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Refresh)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_ClientUpdates(benchmark::State& state) {
    constexpr int kRows = 2000;
    constexpr int kLines = 10000;
    std::mt19937 random(11);
    ConsoleList list;
    ClientRoster& roster = list.roster;
    const RosterContext& context = list.context;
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

// Arguments: the computers that come online into an empty list and then go off, and the lines
// of one pass (0: all of them).
void BM_OnlineAndOff(benchmark::State& state) {
    const int computers = static_cast<int>(state.range(0));
    const int perPass = state.range(1) > 0 ? static_cast<int>(state.range(1)) : computers;
    std::mt19937 random(13);
    ConsoleList list;
    ClientRoster& roster = list.roster;
    const RosterContext& context = list.context;
    std::vector<std::string> lines;
    for (int i = 0; i < computers; ++i) {
        lines.push_back("action,clientupdate,username," + StrToHexStr("schueler") +
                        ",locked,0,computername," + StrToHexStr(computerName(random)) + ",ip," +
                        ip(i));
    }
    std::vector<int> leaving(static_cast<std::size_t>(computers));
    for (int i = 0; i < computers; ++i) {
        leaving[static_cast<std::size_t>(i)] = i;
    }
    std::shuffle(leaving.begin(), leaving.end(), random);
    for (const int i : leaving) {
        lines.push_back("action,clientdelete,ip," + ip(i));
    }
    for (auto _ : state) {
        for (std::size_t first = 0; first < lines.size(); first += std::size_t(perPass)) {
            list.model.holdChanges();
            const std::size_t end = std::min(lines.size(), first + std::size_t(perPass));
            for (std::size_t i = first; i < end; ++i) {
                const ParamList line = SplitQueryLine(lines[i]);
                i < std::size_t(computers) ? clientUpdateBranch(context, line)
                                           : clientDeleteBranch(roster, line);
            }
            list.model.releaseChanges();
        }
    }
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(lines.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OnlineAndOff)
    ->Args({2000, 0})
    ->Args({50000, 0})
    ->Args({2000, 4})
    ->Args({50000, 4})
    ->Unit(benchmark::kMillisecond);

}  // namespace
