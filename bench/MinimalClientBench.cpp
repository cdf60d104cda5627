// SPDX-License-Identifier: MIT
// The yardstick: a poll of all channels through the minimal blocking client, against the
// simulated module on loopback.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchModule.h"
#include "bench/MinimalClient.h"
#include "link/ProtocolConstants.h"

namespace bench {
namespace {

void BM_FullPollMinimalClient(benchmark::State& state) {
    const testsupport::LoopbackModule module = StartBenchModule();
    MinimalClient client(module.Port());
    if (!client.Connected()) {
        state.SkipWithError("cannot connect to the simulated module");
        return;
    }
    client.ReadLine();
    if (client.Exchange(std::string(kBenchPassword) + "\n") != "OK") {
        state.SkipWithError("cannot log in to the simulated module");
        return;
    }
    for (auto _ : state) {
        for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
            benchmark::DoNotOptimize(client.Exchange("get_input" + std::to_string(channel) + "\n"));
            benchmark::DoNotOptimize(client.Exchange("get_icnt" + std::to_string(channel) + "\n"));
        }
    }
}
BENCHMARK(BM_FullPollMinimalClient)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace bench
