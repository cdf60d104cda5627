// zr715ctl watch --interval 0 against the simulated module on loopback: the time from one poll
// line to the next, to set against a full poll of the minimal blocking client (FullPollBench).
#include <benchmark/benchmark.h>

#include "bench/ModuleOnLoopback.h"
#include "bench/WatchProcess.h"

namespace bench {
namespace {

void BM_WatchPoll(benchmark::State& state) {
    ModuleOnLoopback module;
    WatchProcess watch(module.Port(), kBenchPassword);
    // The first line comes after the connect and the login.
    if (!watch.NextLine()) {
        state.SkipWithError("zr715ctl watch wrote nothing");
        return;
    }
    for (auto _ : state) {
        if (!watch.NextLine()) {
            state.SkipWithError("zr715ctl watch ended");
            return;
        }
    }
}
BENCHMARK(BM_WatchPoll)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace bench
