// SPDX-License-Identifier: MIT
// The panel's full poll through the real window (offscreen), against the simulated module on
// loopback: Refresh, then the event loop runs until the poll has ended. And how long the event
// loop can go without turning while the panel polls a module that answers slowly.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "bench/BenchModule.h"
#include "bench/PanelOnScreen.h"
#include "res/ResourceIds.h"
#include "tests/loopback/AimPanel.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

void RunUntilIdle(CIoPanelDlg& panel) {
    while (panel.CommandsPending()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool ConnectPanel(CIoPanelDlg& panel, std::uint16_t port) {
    testsupport::AimPanel(panel, port, kBenchPassword);
    panel.OnConnect();
    RunUntilIdle(panel);
    return panel.m_bOnline;
}

// The trend and the traffic windows open, following what the panel reads.
void OpenWindows(CIoPanelDlg& panel) {
    panel.m_windows.OnCommand(res::IDM_TREND, panel);
    panel.m_windows.OnCommand(res::IDM_TRAFFIC, panel);
    panel.SetTimer(CIoPanelDlg::kWindowsTimerId,
                   std::chrono::milliseconds(CIoPanelDlg::kWindowsIntervalMs));
}

// With both windows open: they must not slow the panel's poll.
void BM_FullPollPanel(benchmark::State& state) {
    const testsupport::LoopbackModule module = StartBenchModule();
    CIoPanelDlg& panel = PanelOnScreen();
    OpenWindows(panel);
    if (!ConnectPanel(panel, module.Port())) {
        state.SkipWithError("the panel cannot log in to the simulated module");
        return;
    }
    for (auto _ : state) {
        panel.OnRefresh();
        RunUntilIdle(panel);
    }
    panel.OnDisconnect();
}
BENCHMARK(BM_FullPollPanel)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The longest gap between the ticks of a 5 ms timer while the panel polls a module whose
// replies take 50 ms each.
void BM_EventLoopStall(benchmark::State& state) {
    zr715sim::Faults slow;
    slow.replyDelay = std::chrono::milliseconds{50};
    const testsupport::LoopbackModule module = StartBenchModule(slow);
    CIoPanelDlg& panel = PanelOnScreen();
    if (!ConnectPanel(panel, module.Port())) {
        state.SkipWithError("the panel cannot log in to the simulated module");
        return;
    }
    Clock::duration longestGap{};
    for (auto _ : state) {
        Clock::time_point lastTick = Clock::now();
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        probe.start(5);
        panel.OnRefresh();
        RunUntilIdle(panel);
    }
    panel.OnDisconnect();
    state.counters["stall_ms"] = std::chrono::duration<double, std::milli>(longestGap).count();
}
BENCHMARK(BM_EventLoopStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The longest gap between the ticks of a 5 ms timer while 100,000 lines of traffic come in with
// the traffic window open: the panel polling the simulated module as fast as it answers.
void BM_TrafficStall(benchmark::State& state) {
    const testsupport::LoopbackModule module = StartBenchModule();
    CIoPanelDlg& panel = PanelOnScreen();
    OpenWindows(panel);
    if (!ConnectPanel(panel, module.Port())) {
        state.SkipWithError("the panel cannot log in to the simulated module");
        return;
    }
    constexpr std::uint64_t kLines = 100'000;
    Clock::duration longestGap{};
    for (auto _ : state) {
        const std::uint64_t until = panel.m_history.Traffic().NextSequence() + kLines;
        Clock::time_point lastTick = Clock::now();
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        probe.start(5);
        while (panel.m_history.Traffic().NextSequence() < until) {
            panel.OnRefresh();
            RunUntilIdle(panel);
        }
    }
    panel.OnDisconnect();
    state.counters["stall_ms"] = std::chrono::duration<double, std::milli>(longestGap).count();
}
BENCHMARK(BM_TrafficStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace bench
