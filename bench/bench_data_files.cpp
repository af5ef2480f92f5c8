// Data-file save and open: the CPU time of one safe save (pack, temporary
// file, backup, rename) and of one open (read, unpack, checks) of a current
// 11,754-byte data file. The main user is logged in with the rights the
// program gives him, so that the save is the program's real one (a user
// without the save right has his save refused before anything is written);
// a save or an open that fails fails the benchmark, and the program exits
// with 1 (bench_main.h).
#include "core/data_files.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/record_scrambler.h"
#include "core/users.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

using namespace zel;

namespace {

const QString kKey = QStringLiteral("Haslo#9");

// As after the main user's login at the start of the program.
void LogInMainUser()
{
    ApplyMainUserDefaults(UserTable);
    LoggedUser = 1;
}

DataFileBuffer SampleImage()
{
    DataFileBuffer img{};
    for (int i = 0; i < kDataFileSize; ++i) img[size_t(i)] = uint8_t(i * 31 + (i >> 7));
    std::memcpy(img.data() + kDfPanelData, "VER.04", 6);
    return img;
}

void BM_SaveDataFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Bench.C04");
    const DataFileBuffer img = SampleImage();
    LogInMainUser();
    for (auto _ : state) {
        const bool ok = WriteDataFile(path, img.data(), kKey);
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMicrosecond);

void BM_OpenDataFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Bench.C04");
    const DataFileBuffer img = SampleImage();
    LogInMainUser();
    if (!WriteDataFile(path, img.data(), kKey)) {
        state.SkipWithError("save failed");
        return;
    }
    DataFileBuffer out{};
    for (auto _ : state) {
        const bool ok = ReadDataFile(path, out.data(), kKey, false);
        benchmark::DoNotOptimize(ok);
        if (!ok || std::memcmp(out.data() + kDfPanelData, img.data() + kDfPanelData, kPanelDataSize) != 0) {
            state.SkipWithError(ok ? "open gave another panel image than was saved" : "open failed");
            break;
        }
    }
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMicrosecond);

void BM_PackUnpackRecord(benchmark::State& state)
{
    DataFileBuffer img = SampleImage();
    for (auto _ : state) {
        PackRecord(img.data(), kDataFileSize, kKey);
        benchmark::DoNotOptimize(UnpackRecord(img.data(), kDataFileSize, kKey));
    }
}
BENCHMARK(BM_PackUnpackRecord)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString why;
    if (!LoadProgramFormatProfile(&why)) {
        std::fprintf(stderr, "format profile: %s\n", qPrintable(why));
        return 2;
    }
    return zel::bench::RunBenchmarks(&argc, argv);
}
