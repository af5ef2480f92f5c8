#pragma once
// The end of every bench program: the registered benchmarks run with the
// display the command line chose, and the program's exit status says
// whether each of them measured what it set out to. A benchmark whose
// operation failed (SkipWithError: a save refused, a session that did not
// complete, a limit missed) is shown with its error and no time, and the
// program then exits with 1, so that a script or CI never takes it for a
// measurement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zel::bench {

// Hands every report to the display reporter and counts the failed runs.
class FailureCountingReporter : public benchmark::BenchmarkReporter {
public:
    explicit FailureCountingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.error_occurred) ++failed_;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    int Failed() const { return failed_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    int failed_ = 0;
};

// Takes "--benchmark_repetitions=N" off the command line: the number of
// passes (1 when it is not given or not a positive number).
inline int TakeRepetitions(int* argc, char** argv)
{
    static const char kFlag[] = "--benchmark_repetitions=";
    int passes = 1;
    int kept = 0;
    for (int i = 0; i < *argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) {
            passes = std::max(1, std::atoi(argv[i] + sizeof kFlag - 1));
            continue;
        }
        argv[kept++] = argv[i];
    }
    *argc = kept;
    return passes;
}

// Initialize, run and shut down; 0 when every run measured, 1 otherwise
// (also for an argument the library does not know). Repetitions are whole
// passes over the benchmarks, each reported: the library's own repetitions
// compute their statistics over the repeated runs, and the packaged
// version (1.7.1) reads past a run that failed there and crashes (seen
// with --benchmark_repetitions=3 when a transfer missed its limit).
inline int RunBenchmarks(int* argc, char** argv)
{
    const int passes = TakeRepetitions(argc, argv);
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return 1;
    FailureCountingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    for (int pass = 0; pass < passes; ++pass) benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Failed() > 0) {
        std::fprintf(stderr, "%d benchmark run(s) failed: no time is reported for them\n", reporter.Failed());
        return 1;
    }
    return 0;
}

} // namespace zel::bench
