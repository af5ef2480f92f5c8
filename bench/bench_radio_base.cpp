// The radio base link over the paced simulator (zelmont_sim --device
// radio-base) at 9600 8N1: the program's serial link and radio base engine
// on the slave side of its pseudo-terminal, a full read of the 177 blocks and
// a write of the changed blocks (block 0, always sent, and three edited ones). Each is
// timed from its first request to the end of the transfer.
// Counters:
//  - delays_s: what the link prescribes besides the wire: 50 ms before
//    every request (the serial port's send delay) and the 500 ms pause at
//    the end of a transfer;
//  - wire_s: the characters of the requests and replies at the line's frame
//    (FF FF L code args checksum: a read asks in 6 and is answered in 14,
//    a write sends 14 and is acknowledged in 6);
//  - ratio: elapsed / (wire + delays), the transfer's score; the limit is
//    1.03;
//  - excess_over_wire: (elapsed - delays) / wire, the stricter figure of
//    what the exchanges cost beyond their characters (thread wake-ups of
//    the program and of the simulator), shown beside it.
#include "comm/link_client.h"
#include "comm/radio_base_link.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/shell_host.h"
#include "bench_hosts.h"
#include "bench_main.h"
#include "line_frame.h"
#include "platform/precise_timer.h"
#include "sim_process_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace zel;

// The radio base window's part as the bench needs it: the poll timer, the
// end of a transfer, the link's received bytes.
struct BaseDriver : RadioBaseLinkHost, LinkClient {
    RadioBaseLink link{nullptr, this};
    QTimer poll;
    QEventLoop* loop = nullptr;
    bool ended = false;
    BaseDriver()
    {
        poll.setInterval(200);
        QObject::connect(&poll, &QTimer::timeout, [this] { link.PollTick(); });
    }
    LinkFraming Framing() const override { return LinkFraming::BaseFrames; }
    void ReceiveLinkBytes() override { link.ReceiveBaseFrame(); }
    void LinkRequestWritten() override { link.RequestWritten(); }
    void PollTimerStart() override { poll.start(); }
    void PollTimerStop() override { poll.stop(); }
    bool PollTimerRunning() const override { return poll.isActive(); }
    void ScheduleTransferEnd(int ms) override
    {
        // As the window does: a precise pause, never 5 % early or late.
        PreciseSingleShot(ms, &poll, [this] { link.FinishTransfer(); });
    }
    bool CheckAccessIdentifier() override { return true; }
    void IdentifierRefused() override {}
    void TransferEnded(bool) override
    {
        ended = true;
        if (loop) loop->quit();
    }
    void ConnectionLost(int) override
    {
        if (loop) loop->quit();
    }
    bool ConfirmReadOverEdits() override { return false; }
    bool ReadAllowed() const override { return true; }
    bool RegistrationShowing() const override { return false; }
    void NewDeviceHeard(uint32_t, uint8_t) override {}
    void DeviceStatusChanged() override {}
    void OutputsChanged() override {}
    void InputsChanged() override {}
    void LevelsChanged() override {}
    void VersionReported() override {}
    void VersionUnsupported(const QString&) override {}
    void DeviceCountReported(int, int, int, int) override {}
    void ConnectionChanged() override
    {
        if (loop && link.Connected()) loop->quit();
    }
};

double Run(BaseDriver& d, const std::function<void()>& start, bool* done)
{
    QEventLoop loop;
    d.loop = &loop;
    d.ended = false;
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    start();
    loop.exec();
    d.loop = nullptr;
    *done = d.ended;
    return t.nsecsElapsed() / 1e9;
}

void BM_RadioBaseTransferThroughSimulator(benchmark::State& state)
{
    const bool write = state.range(0) != 0;
    test::SimProcess sim({QStringLiteral("--device"), QStringLiteral("radio-base")});
    if (!sim.Started()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    bench::StartFromFreshState();
    bench::QuietLinkHost host;
    BindLinkHost(&host);
    TSerialPort port;
    SerialPort = &port;
    SetActiveLink(&port);
    ComDevicePaths[0] = sim.SlavePath();
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = 5; // 9600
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
        return;
    }
    PanelType = 225;
    BaseDriver driver;
    RegisterLinkClient(&driver);
    // Connected: the first version reply (it starts a read, which the
    // bench lets finish before it measures).
    bool done = false;
    Run(driver, [&] { driver.link.PollTick(); }, &done);
    if (driver.link.ReadRunning()) Run(driver, [] {}, &done);

    const int requests = write ? 4 : 177;
    const double delays = requests * TSerialPort::kSendDelayMs / 1000.0 + 0.5;
    const double wire = requests * (write ? 14 + 6 : 6 + 14) * bits / baud;
    double ratio = 0, excess = 0, elapsed = 0;
    bool complete = true;
    for (auto _ : state) {
        if (write) {
            PanelData[3] ^= 0x5A;
            PanelData[8 * 20 + 1] ^= 0x5A;
            PanelData[8 * 50 + 7] ^= 0x5A;
            LcdData[0][8 * 10] ^= 0x01; // block 91
        }
        const double e = Run(driver, [&] {
            driver.link.WriteChangedOnly = true;
            if (write) driver.link.StartWrite();
            else driver.link.StartRead();
        }, &done);
        complete = complete && done;
        elapsed = e;
        ratio = e / (wire + delays);
        excess = (e - delays) / wire;
        state.SetIterationTime(e);
    }
    std::fprintf(stderr, "radio base %s: elapsed=%.3f s wire=%.3f s delays=%.3f s ratio=%.4f excess_over_wire=%.4f\n",
                 write ? "changed-only write" : "full read", elapsed, wire, delays, ratio, excess);
    state.counters["wire_s"] = wire;
    state.counters["delays_s"] = delays;
    state.counters["ratio"] = ratio;
    state.counters["excess_over_wire"] = excess;
    if (!complete) state.SkipWithError("the transfer did not complete");
    else if (excess < 1.0) state.SkipWithError("faster than the wire");
    else if (ratio > 1.03) state.SkipWithError("more than 1.03 times the wire time and the prescribed delays");

    driver.poll.stop();
    UnregisterLinkClient(&driver);
    port.ClosePort();
    SetActiveLink(nullptr);
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    CommState = csIdle;
}
// Argument: full read (0) or changed-only write (1).
BENCHMARK(BM_RadioBaseTransferThroughSimulator)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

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
