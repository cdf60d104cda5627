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

// Keeps in `longest` the longest gap between the ticks of a 5 ms timer while it lives.
class StallProbe {
  public:
    explicit StallProbe(Clock::duration& longest) : m_longest(longest) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            m_longest = std::max(m_longest, now - m_lastTick);
            m_lastTick = now;
        });
        m_timer.start(5);
    }

  private:
    Clock::duration& m_longest;
    Clock::time_point m_lastTick = Clock::now();
    QTimer m_timer;
};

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
        const StallProbe probe(longestGap);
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
        const StallProbe probe(longestGap);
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
