// SPDX-License-Identifier: MIT
// One full redraw of the trend: 24 hours of all sixteen series (eight inputs, eight counters)
// on a 1920 x 1080 picture, offscreen, with the drawing the window uses.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <chrono>

#include "bench/FullDayHistory.h"
#include "panel/trend/TrendPainter.h"
#include "platform/ui/qt/QtCanvas.h"

namespace bench {
namespace {

void BM_TrendDraw(benchmark::State& state) {
    const std::unique_ptr<history::ChannelHistory> channels = FullDay();
    const history::ChannelNames names{"Door", "Press", "Conveyor", "", "", "", "", "Horn"};
    trend::ChannelSet visible;
    visible.fill(true);
    const trend::TrendScene scene{
        *channels, names, visible, kDayStart, kDayStart + std::chrono::seconds(kDaySeconds), 960};
    QImage picture(1920, 1080, QImage::Format_RGB32);
    trend::TrendPainter painter;
    for (auto _ : state) {
        QPainter onPicture(&picture);
        platform::qt::QtCanvas canvas(onPicture, {picture.width(), picture.height()});
        painter.Paint(canvas, scene);
        onPicture.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_TrendDraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace bench
