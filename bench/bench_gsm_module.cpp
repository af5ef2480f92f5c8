// The GSM module link over the paced simulator (zelmont_sim --device gsm) at
// the module's 9600 baud 8N1: the program's serial link and the GSM link
// engine on the slave side of its pseudo-terminal, identified and logged in,
// then a full read and a full write of the larger module (64 blocks, 4.05)
// and of the smaller one (10 blocks, 1.09), each timed from its first
// request to its end.
// Counters:
//  - delays_s: what the protocol prescribes besides the wire: the serial
//    link's 50 ms before every request and the 500 ms pause at the end of
//    a transfer;
//  - wire_s: the characters of the requests and replies at the line's frame
//    (a read: 11 + 39 a block; a write: 43 + 7);
//  - ratio: elapsed / (wire + delays); the limit is 1.03, and a ratio
//    under 1 fails as a reference that counts more than the link must do.
#include "comm/gsm_link.h"
#include "comm/link_client.h"
#include "comm/link_host.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/shell_host.h"
#include "platform/precise_timer.h"
#include "bench_hosts.h"
#include "bench_main.h"
#include "line_frame.h"
#include "sim_process_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace zel;

// The module window's part, without a window: Timer1 and the end pause as
// the window's precise timers, a transfer's end quits the loop.
struct BenchWindow : GsmLinkClock, GsmLinkView, LinkClient {
    QTimer tick, pause;
    GsmLink link{*this, *this};
    QEventLoop* loop = nullptr;
    bool failed = false;
    QByteArray code;

    BenchWindow()
    {
        MakePrecise(tick);
        MakePrecise(pause);
        tick.setInterval(kGsmTickMs);
        pause.setSingleShot(true);
        pause.setInterval(kGsmTickMs);
        QObject::connect(&tick, &QTimer::timeout, [this] { link.Tick(); });
        QObject::connect(&pause, &QTimer::timeout, [this] { link.EndOfTransferPause(); });
    }
    void StartTick() override { tick.start(); }
    void StopTick() override { tick.stop(); }
    bool TickRunning() const override { return tick.isActive(); }
    void StartEndPause() override { pause.start(); }
    void StopEndPause() override { pause.stop(); }
    void ApplyModuleVersion(const QString&) override {}
    void ShowModuleStatus() override
    {
        if (link.ModuleLoggedIn && loop && !link.Transferring()) loop->quit();
    }
    void ShowShortStatus(const QByteArray&) override {}
    void ShowLongStatus(const QByteArray&) override {}
    QByteArray ModuleLoginCode() const override { return code; }
    bool MayReadAfterLogin() override { return false; }
    void TransferDone(bool) override
    {
        if (loop) loop->quit();
    }
    void TransferFailed(const QString&) override
    {
        failed = true;
        if (loop) loop->quit();
    }
    LinkFraming Framing() const override { return LinkFraming::GsmFrames; }
    void ReceiveLinkBytes() override { link.ReceiveGsmFrames(); }
    bool LinkTimedOut() override { return true; }

    bool Wait(int ms)
    {
        QEventLoop l;
        loop = &l;
        QTimer::singleShot(ms, &l, &QEventLoop::quit);
        l.exec();
        loop = nullptr;
        return !failed;
    }
};

void BM_GsmTransferThroughSimulator(benchmark::State& state)
{
    const bool small = state.range(0) != 0;
    const bool write = state.range(1) != 0;
    const QString version = small ? QStringLiteral("1.09") : QStringLiteral("4.05");
    test::SimProcess sim({QStringLiteral("--device"), QStringLiteral("gsm"), QStringLiteral("--version"), version});
    if (!sim.Started()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    bench::StartFromFreshState();
    bench::ResultShell shell;
    bench::QuietLinkHost host;
    BindShellHost(&shell);
    BindLinkHost(&host);
    TSerialPort port;
    SerialPort = &port;
    SetActiveLink(&port);
    ComDevicePaths[0] = sim.SlavePath();
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = 5; // 9600, the module's
    GsmModuleBaud = 5;
    RsPortSettings.Parity = 0;
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    RsPortSettings.Open = 0;
    port.OpenPort(RsPortSettings);
    int baud = 0;
    const double bits = bench::BitsPerChar(sim.Command(QStringLiteral("settings"), QStringLiteral("SETTINGS ")), &baud);
    if (RsPortSettings.Open != 1 || bits <= 0 || baud <= 0) {
        state.SkipWithError("port did not open");
        SerialPort = nullptr;
        return;
    }
    PanelType = 244;
    BenchWindow w;
    w.code = small ? Profile().smallGsmLoginCode.toLatin1() : QByteArray("246810");
    RegisterLinkClient(&w);
    w.tick.start();
    const bool loggedIn = w.Wait(15000) && w.link.ModuleLoggedIn;

    const int blocks = small ? 10 : 64;
    const double delays = blocks * 0.050 + 0.5;
    const double wire = blocks * (write ? 43 + 7 : 11 + 39) * bits / baud;
    double ratio = 0, elapsed = 0;
    bool complete = loggedIn;
    for (auto _ : state) {
        if (!complete) break;
        if (write) w.link.DataVersion = w.link.ModuleVersion; // the data read from this module before
        QElapsedTimer t;
        t.start();
        const bool started = write ? w.link.StartWrite() : w.link.StartRead();
        complete = started && w.Wait(60000) && !w.link.Transferring() && w.link.DataVersion == version;
        elapsed = t.nsecsElapsed() / 1e9;
        ratio = elapsed / (wire + delays);
        state.SetIterationTime(elapsed);
    }
    std::fprintf(stderr, "gsm %s %s: elapsed=%.3f s wire=%.3f s delays=%.3f s ratio=%.4f\n", small ? "1.09" : "4.05",
                 write ? "full write" : "full read", elapsed, wire, delays, ratio);
    state.counters["wire_s"] = wire;
    state.counters["delays_s"] = delays;
    state.counters["ratio"] = ratio;
    if (!complete) state.SkipWithError("the transfer did not complete");
    else if (ratio > 1.03) state.SkipWithError("more than 1.03 times the wire time and the prescribed delays");
    else if (ratio < 1.0) state.SkipWithError("faster than the wire and the prescribed delays");

    w.link.Shutdown();
    UnregisterLinkClient(&w);
    port.ClosePort();
    SetActiveLink(nullptr);
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    BindShellHost(nullptr);
    CommState = csIdle;
    GsmModuleBaud = 4;
}
// Arguments: larger (0) or smaller (1) module; full read (0) or full write (1).
BENCHMARK(BM_GsmTransferThroughSimulator)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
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
