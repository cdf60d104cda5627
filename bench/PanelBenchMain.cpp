// SPDX-License-Identifier: MIT
// Runs the benchmarks inside the real panel's modal run, on the offscreen platform unless a
// platform is named, the way the application runs it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include "bench/PanelOnScreen.h"
#include "res/Resources.h"

namespace bench {
namespace {

CIoPanelDlg* g_panel = nullptr;

}  // namespace

CIoPanelDlg& PanelOnScreen() {
    return *g_panel;
}

}  // namespace bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    res::RegisterResources();
    CIoPanelDlg panel;
    bench::g_panel = &panel;
    const QObject runOnly;  // the benchmarks run in the panel's modal loop or not at all
    QTimer::singleShot(0, &runOnly, [&] {
        benchmark::RunSpecifiedBenchmarks();
        panel.EndDialog(1);
    });
    panel.DoModal();
    benchmark::Shutdown();
    return 0;
}
