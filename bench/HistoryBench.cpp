// SPDX-License-Identifier: MIT
// The panel's history at its fullest: 24 hours of one poll a second in all eight channels. What
// it holds in memory (as counted by the history, and the process's resident growth), and how
// long reducing every channel's input and counter (16 series) to 1920 pixel columns takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/FullDayHistory.h"
#include "history/ChannelHistory.h"
#include "history/ColumnReduction.h"

namespace bench {
namespace {

using namespace std::chrono;

constexpr std::size_t kColumns = 1920;

// Resident memory in MiB, from /proc/self/statm (pages).
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * 4096.0 / (1 << 20);
}

void BM_HistoryMemory(benchmark::State& state) {
    double counted = 0;
    double resident = 0;
    for (auto _ : state) {
        const double before = ResidentMiB();
        const std::unique_ptr<history::ChannelHistory> channels = FullDay();
        resident = ResidentMiB() - before;
        counted = static_cast<double>(channels->MemoryBytes()) / (1 << 20);
        benchmark::DoNotOptimize(channels->Series(8).Size());
    }
    state.counters["memory_mb"] = counted;
    state.counters["rss_growth_mb"] = resident;
}
BENCHMARK(BM_HistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HistoryColumns(benchmark::State& state) {
    const std::unique_ptr<history::ChannelHistory> channels = FullDay();
    std::vector<history::Column> columns(kColumns);
    for (auto _ : state) {
        for (int channel = 1; channel <= history::kChannels; ++channel) {
            history::ReduceToColumns(channels->Series(channel), kDayStart,
                                     kDayStart + seconds(kDaySeconds), columns);
            benchmark::DoNotOptimize(columns.data());
        }
    }
}
BENCHMARK(BM_HistoryColumns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
