// Speed of the event list on a large event file: loading 10,000 stored
// events, and decoding one screenful of grid rows (what every scroll does).
#include "core/config.h"
#include "core/globals.h"
#include "core/string_table.h"
#include "events/event_files.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct EventFileFixture {
    QTemporaryDir dir;
    QString name = QStringLiteral("bench.E04");
    EventFileFixture()
    {
        QString why;
        zel::LoadBuiltInStringTable(&why);
        zel::DataDirectory = dir.path() + u'/';
        QByteArray file(6, '\0');
        for (int n = 1; n <= 10000; ++n) {
            // Inputs, zones and system events of all kinds.
            const char cls = char((n % 6) << 5);
            const char rec[6] = {0x35, char(n & 0xFF), char(cls | (1 + n % 28)), char(n % 200), char(n & 0xFF), char(n >> 8)};
            file.append(rec, 6);
        }
        QFile f(zel::DataDirectory + name);
        f.open(QIODevice::WriteOnly);
        f.write(file);
    }
};

EventFileFixture& Fixture()
{
    static EventFileFixture f;
    return f;
}

void BM_LoadEventFile10k(benchmark::State& state)
{
    auto& f = Fixture();
    zel::PanelType = 4;
    for (auto _ : state) {
        zel::LoadEventFile(f.name);
        benchmark::DoNotOptimize(zel::EventList.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(zel::EventList.size()));
}
BENCHMARK(BM_LoadEventFile10k)->Unit(benchmark::kMicrosecond);

void BM_DecodeScreenful(benchmark::State& state)
{
    auto& f = Fixture();
    zel::PanelType = uint8_t(state.range(0));
    zel::LoadEventFile(f.name);
    constexpr int kRows = 25; // a 476-pixel window at 19 pixels a row
    int top = 1;
    for (auto _ : state) {
        for (int r = top; r < top + kRows; ++r)
            benchmark::DoNotOptimize(zel::EventGridCells(zel::EventList, r, nullptr));
        top = (top + 997) % 9900 + 1; // a different screenful each time
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DecodeScreenful)->Arg(4)->Arg(98)->Arg(80)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return zel::bench::RunBenchmarks(&argc, argv);
}
