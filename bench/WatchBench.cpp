// SPDX-License-Identifier: MIT
// zr715ctl watch --interval 0 against the simulated module on loopback, logging to a file as it
// would unattended, and the minimal blocking client run the same way: each a process of its
// own, the time it ran over the polls it counted. Both pay for their start, connect and login.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "bench/BenchModule.h"
#include "bench/PollingProcess.h"

namespace bench {
namespace {

constexpr auto kPollingTime = std::chrono::seconds{1};

void MeasurePolls(benchmark::State& state, const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        PollingProcess poller(arguments, kBenchPassword);
        std::this_thread::sleep_for(kPollingTime);
        const std::optional<long long> polls = poller.Stop();
        if (!polls) {
            state.SkipWithError("the polling process counted no poll");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(poller.Ran()).count() /
                               static_cast<double>(*polls));
    }
}

void BM_WatchPoll(benchmark::State& state) {
    const testsupport::LoopbackModule module = StartBenchModule();
    const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                      ("zr715ctl-watch-bench-" + std::to_string(getpid()) + ".csv");
    MeasurePolls(state,
                 {ZR715CTL_PATH, "--address", "127.0.0.1", "--port", std::to_string(module.Port()),
                  "watch", "--interval", "0", "--output", log.string()});
    std::filesystem::remove(log);
}
BENCHMARK(BM_WatchPoll)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

void BM_MinimalClientProcessPoll(benchmark::State& state) {
    const testsupport::LoopbackModule module = StartBenchModule();
    MeasurePolls(state, {MINIMAL_POLLER_PATH, std::to_string(module.Port())});
}
BENCHMARK(BM_MinimalClientProcessPoll)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace bench
