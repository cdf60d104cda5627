// SPDX-License-Identifier: MIT
// zr715ctl watch --interval 0 against the simulated module on loopback, logging to a file as it
// would unattended: the time it ran over the polls it counted, to set against a full poll of
// the minimal blocking client (MinimalClientBench). Its start, connect and login count too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "bench/BenchModule.h"
#include "bench/WatchProcess.h"

namespace bench {
namespace {

constexpr auto kWatchTime = std::chrono::seconds{1};

void BM_WatchPoll(benchmark::State& state) {
    const testsupport::LoopbackModule module = StartBenchModule();
    const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                      ("zr715ctl-watch-bench-" + std::to_string(getpid()) + ".csv");
    for (auto _ : state) {
        WatchProcess watch(module.Port(), kBenchPassword, log.string());
        std::this_thread::sleep_for(kWatchTime);
        const std::optional<long long> polls = watch.Stop();
        if (!polls) {
            state.SkipWithError("zr715ctl watch polled nothing");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(watch.Ran()).count() /
                               static_cast<double>(*polls));
    }
    std::filesystem::remove(log);
}
BENCHMARK(BM_WatchPoll)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace bench
