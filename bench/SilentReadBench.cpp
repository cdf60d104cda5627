// SPDX-License-Identifier: MIT
// Processor time one ReadReply uses while the module stays silent for the whole time limit.
#include <benchmark/benchmark.h>
#include <time.h>

#include "bench/BenchModule.h"
#include "link/CDeviceLink.h"

namespace bench {
namespace {

// Processor time of all threads of the process, so time spent blocked adds nothing; 1 s and
// 500,000,000 ns give 1500 ms.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_SilentReadReply(benchmark::State& state) {
    zr715sim::Faults silent;
    silent.silentAfterLogin = true;
    const testsupport::LoopbackModule module = StartBenchModule(silent);
    CDeviceLink link;
    if (!link.OpenLink("127.0.0.1", module.Port()) || !link.LogIn(kBenchPassword)) {
        state.SkipWithError("cannot log in to the simulated module");
        return;
    }
    double cpuMilliseconds = 0;
    for (auto _ : state) {
        const double before = ProcessCpuMilliseconds();
        // No command is sent first, so the read has no reply of its own to pick up.
        benchmark::DoNotOptimize(link.ReadReply());
        cpuMilliseconds += ProcessCpuMilliseconds() - before;
    }
    // kAvgIterations divides the sum by the iterations: 6 ms over three reads is reported as 2.
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuMilliseconds, benchmark::Counter::kAvgIterations);
    link.CloseLink();
}
// Real time makes the reported duration include the silent wait, which cpu_ms leaves out.
BENCHMARK(BM_SilentReadReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace bench
