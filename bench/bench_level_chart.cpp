// The radio level chart with every series full (51 series of 7199 samples,
// a day at 12 s): one frame of the history chart (line and bar) and of the
// live view, painted on an 800 x 300 image as the paint box shows it, and
// the live view's step (the image moved by the bytes received). The time
// per frame is what a scroll or a new live sample costs; a frame at 60
// frames a second has 16 ms.
#include "modules/level_chart_paint.h"
#include "modules/level_series.h"

#include "bench_main.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using namespace zel;

const LevelSeriesSet& FullSet()
{
    static const LevelSeriesSet set = [] {
        LevelSeriesSet s;
        const QDateTime now = QDateTime::currentDateTime();
        for (int series = 0; series < kLevelSeries; ++series)
            for (int i = 0; i < kMaxSeriesItems - 1; ++i)
                s.AddLevelSample(series, (i * 7 + series) % 101, i == kMaxSeriesItems - 2, i % 50 == 0, now, 120);
        return s;
    }();
    return set;
}

void BM_LevelChartFrame(benchmark::State& state)
{
    const LevelSeriesSet& set = FullSet();
    QImage image(800, 300, QImage::Format_RGB32);
    LevelChartView v;
    v.series = 5;
    v.chartType = int(state.range(0) == 1);
    v.diagnostic = state.range(0) == 2;
    int drawn = 0;
    for (auto _ : state) {
        QPainter p(&image);
        drawn = PaintLevelChart(p, image.width(), image.height(), set, v).drawnSamples;
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["samples_drawn"] = drawn;
    if (drawn == 0) state.SkipWithError("nothing was drawn");
}
// 0 line chart, 1 bar chart, 2 live view.
BENCHMARK(BM_LevelChartFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One step of the live view once it is drawn: the image moves by the bytes
// received (n) and only the new columns are drawn.
void BM_LiveViewStep(benchmark::State& state)
{
    const LevelSeriesSet& set = FullSet();
    QImage image(800, 300, QImage::Format_RGB32);
    LevelChartView v;
    v.diagnostic = true;
    {
        QPainter p(&image);
        PaintLevelChart(p, image.width(), image.height(), set, v);
    }
    int counter = 0;
    for (auto _ : state) {
        ScrollLiveChart(image, int(state.range(0)), counter, set);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LiveViewStep)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return zel::bench::RunBenchmarks(&argc, argv);
}
