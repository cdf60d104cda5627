// SPDX-License-Identifier: MIT
// A poll of all channels (sixteen exchanges) against the simulated module on loopback, through
// the device link; MinimalClientBench.cpp times the same through the minimal blocking client.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchModule.h"
#include "link/CDeviceLink.h"
#include "link/CommandFormat.h"
#include "link/ProtocolConstants.h"

namespace bench {
namespace {

using zr715::Command;

void BM_FullPollDeviceLink(benchmark::State& state) {
    const testsupport::LoopbackModule module = StartBenchModule();
    CDeviceLink link;
    if (!link.OpenLink("127.0.0.1", module.Port()) || !link.LogIn(kBenchPassword)) {
        state.SkipWithError("cannot log in to the simulated module");
        return;
    }
    for (auto _ : state) {
        for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
            link.SendCommand(Command::GetInput, channel);
            benchmark::DoNotOptimize(link.ReadReply());
            link.SendCommand(Command::GetCounter, channel);
            benchmark::DoNotOptimize(link.ReadReply());
        }
    }
    link.CloseLink();
}
BENCHMARK(BM_FullPollDeviceLink)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace bench
