// Zol frame sessions over the paced simulator (zelmont_sim --device zol,
// version 1.08) at 4800 baud: the program's serial link and Zol engine on
// the slave side of its pseudo-terminal, a full data read (blocks 0..13 and
// 15) and a write of three changed blocks, in a local session and in a modem
// session. Each is timed from its first request to the session's end.
// Counters:
//  - delays_s: what the protocol prescribes besides the wire: 50 ms before
//    every request, 300 ms more in the modem states unless LocalSession,
//    and the 500 ms pause at the end of a session;
//  - wire_s: the characters of the requests and replies at the line's frame
//    (as the simulator reads it from the line);
//  - ratio_to_wire: (elapsed - delays) / wire; the limit is 1.03.
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/shell_host.h"
#include "bench_hosts.h"
#include "line_frame.h"
#include "sim_process_support.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace zel;

using BenchShell = bench::ResultShell;
using BenchHost = bench::QuietLinkHost;

struct Run {
    double elapsed = 0;
    bool done = false;
};

Run TimeSession(BenchShell& shell, const std::function<void()>& start)
{
    QEventLoop loop;
    shell.loop = &loop;
    PendingInfoMessage.clear();
    PendingErrorMessage.clear();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    start();
    loop.exec();
    shell.loop = nullptr;
    return {t.nsecsElapsed() / 1e9, !PendingInfoMessage.isEmpty() && PendingErrorMessage.isEmpty()};
}

void BM_ZolSessionThroughSimulator(benchmark::State& state)
{
    const bool local = state.range(0) != 0;
    const bool write = state.range(1) != 0;
    test::SimProcess sim({QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-version"), QStringLiteral("8")});
    if (!sim.Started()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    bench::QuietOnlineWindows windows; // the engines' reset shows the session's state too
    bench::StartFromFreshState();
    ResetEngines();
    BuildZolParamTable();
    BenchShell shell;
    BenchHost host;
    BindShellHost(&shell);
    BindLinkHost(&host);
    TSerialPort port;
    SerialPort = &port;
    SetActiveLink(&port);
    ComDevicePaths[0] = sim.SlavePath();
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = 4; // 4800
    RsPortSettings.Parity = 0;
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    RsPortSettings.Open = 0;
    port.OpenPort(RsPortSettings);
    int baud = 0;
    const double bits = bench::BitsPerChar(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")), &baud);
    if (RsPortSettings.Open != 1 || bits <= 0 || baud <= 0) {
        state.SkipWithError("port did not open");
        // Nothing stays bound to this run's port and hosts, which end here.
        SerialPort = nullptr;
        SetActiveLink(nullptr);
        BindLinkHost(nullptr);
        BindShellHost(nullptr);
        return;
    }
    PanelType = 80;
    ZolVersion = 8;
    LinkKind = 3;
    LocalSession = local;

    const int requests = write ? 3 : 15;
    const double perRequest = (local ? 0.050 : 0.350);
    const double delays = requests * perRequest + 0.5;
    const double wire = requests * (write ? 43 + 6 : 11 + 38) * bits / baud;
    double ratio = 0, elapsed = 0;
    bool complete = true;
    for (auto _ : state) {
        if (write) {
            // The panel's data read in this session, three blocks changed.
            CommState = csSessionRead;
            SendZolReadRequest(0);
            complete = TimeSession(shell, [] {}).done && complete;
            PanelData[1 * 32 + 4] ^= 0x5A;
            PanelData[6 * 32 + 9] ^= 0x5A;
            PanelData[12 * 32 + 31] ^= 0x5A;
        }
        const Run r = TimeSession(shell, [write] {
            if (write) {
                CommState = csSessionWrite;
                SendZolWriteRequest(0);
            } else {
                CommState = csSessionRead;
                SendZolReadRequest(0);
            }
        });
        complete = complete && r.done;
        elapsed = r.elapsed;
        ratio = (r.elapsed - delays) / wire;
        state.SetIterationTime(r.elapsed);
    }
    std::fprintf(stderr, "zol %s %s: elapsed=%.3f s wire=%.3f s delays=%.3f s ratio_to_wire=%.4f\n",
                 local ? "local" : "modem", write ? "changed-only write" : "full read", elapsed, wire, delays, ratio);
    state.counters["wire_s"] = wire;
    state.counters["delays_s"] = delays;
    state.counters["ratio_to_wire"] = ratio;
    if (!complete) state.SkipWithError("the session did not complete");
    else if (ratio < 1.0) state.SkipWithError("faster than the wire");
    else if (ratio > 1.03) state.SkipWithError("more than 1.03 times the wire time besides the prescribed delays");

    StopLinkTimeout();
    port.ClosePort();
    SetActiveLink(nullptr);
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    BindShellHost(nullptr);
    CommState = csIdle;
    LocalSession = false;
}
// Arguments: local session (1) or modem session (0); full read (0) or changed-only write (1).
BENCHMARK(BM_ZolSessionThroughSimulator)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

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
