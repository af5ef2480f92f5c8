// The paced simulator over a Halk exchange: the simulator (zelmont_sim,
// device halk-rs, 4800 baud 8E1) on one side of its pseudo-terminal, the
// program's serial component on the other, reading the four configuration
// blocks of a version-6 panel and writing them back (4 x 275 + 4 x 275 + 18
// characters). Counters:
//  - ratio_to_wire: the exchange's time against the wire time of its
//    characters at 11 bits each; below 1.0 the simulator would be faster
//    than the wire (an error), the rest is the turn-arounds of the exchange.
//  - sim_cpu_percent: the simulator's CPU time (its own "stats") over the
//    exchange, as a percentage of the wall time: the limit is 0.5 %.
//  - sim_idle_cpu_percent: the same while the port is open and idle for 3 s.
//
// And the program's engine itself (comm/halk_rs_protocol.h) on the program's
// serial link against the same simulator: a full read of a version-6 panel
// and a full write (its version check, four blocks, the end of write), each
// from its start to its result text. Counter ratio_to_budget: the time
// against the wire time of the exchange's characters (11 bits each at 4800
// baud) plus the pauses the protocol prescribes (50 ms before every request
// the transmit thread writes, 500 ms with the gauge full at the end); the
// limit is 1.03.
#include "comm/engines.h"
#include "comm/halk_rs_protocol.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/serial_component.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/definition_files.h"
#include "core/globals.h"
#include "core/shell_host.h"
#include "bench_hosts.h"
#include "sim_client.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace zel;

// The simulator playing a version-6 Halk panel.
class HalkSim : public bench::SimClient {
public:
    HalkSim()
        : SimClient({QStringLiteral("--device"), QStringLiteral("halk-rs"), QStringLiteral("--version"), QStringLiteral("06")})
    {
    }
};

// The program's end: TComm64 at 4800 8E1, waiting on its events.
class Port {
public:
    explicit Port(const QString& path)
    {
        comm_.DeviceName = path;
        comm_.SetBaudRate(cbr4800);
        comm_.SetParity(paEven);
        comm_.OnRxCharSignal = [this](TComm64& c, int count) {
            QByteArray b(count, '\0');
            const int r = c.ReadBlock(reinterpret_cast<uint8_t*>(b.data()), count);
            if (r > 0) got_.append(b.left(r));
            if (loop_ && got_.size() >= want_) loop_->quit();
        };
        open_ = comm_.Open();
    }
    bool IsOpen() const { return open_; }
    // Sends the request and waits for n bytes of reply (2 s at most).
    QByteArray Exchange(const QByteArray& request, int n)
    {
        comm_.WriteBlock(request);
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        want_ = n;
        loop_ = &loop;
        if (got_.size() < n) loop.exec();
        loop_ = nullptr;
        const QByteArray out = got_.left(n);
        got_.remove(0, out.size());
        return out;
    }

private:
    TComm64 comm_;
    QByteArray got_;
    QEventLoop* loop_ = nullptr;
    int want_ = 0;
    bool open_ = false;
};

QByteArray Frame(const char* seven) { return QByteArray(1, '\x01') + QByteArray(seven, 7) + '\r'; }

void BM_HalkExchangeThroughSimulator(benchmark::State& state)
{
    HalkSim sim;
    if (sim.Slave().isEmpty()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    Port port(sim.Slave());
    if (!port.IsOpen()) {
        state.SkipWithError("port did not open");
        return;
    }
    double ratio = 0, cpuPercent = 0, idlePercent = 0;
    bool complete = true;
    for (auto _ : state) {
        const double cpu0 = sim.CpuSeconds();
        QElapsedTimer t;
        t.start();
        int chars = 0;
        QByteArray blocks[4];
        for (int b = 0; b < 4; ++b) {
            QByteArray req = Frame("RD.PCF0");
            req[7] = char('0' + b);
            const QByteArray reply = port.Exchange(req, 266);
            complete = complete && reply.size() == 266;
            blocks[b] = reply.mid(9, 256);
            chars += 9 + 266;
        }
        for (int b = 0; b < 4; ++b) {
            QByteArray cmd = Frame("WR.PCF0");
            cmd[7] = char('0' + b);
            complete = complete && port.Exchange(cmd, 9).size() == 9;
            uint8_t x = 0;
            for (char c : blocks[b]) x ^= uint8_t(c);
            complete = complete && port.Exchange(blocks[b] + char(x), 9).size() == 9;
            chars += 9 + 9 + 257 + 9;
        }
        complete = complete && port.Exchange(Frame("WM.RSTX"), 9).size() == 9;
        chars += 18;
        const double elapsed = t.nsecsElapsed() / 1e9;
        const double cpu1 = sim.CpuSeconds();
        const double wire = chars * 11.0 / 4800;
        ratio = elapsed / wire;
        cpuPercent = 100.0 * (cpu1 - cpu0) / elapsed;
        state.SetIterationTime(elapsed);

        // Idle, port open.
        QEventLoop idle;
        QTimer::singleShot(3000, &idle, &QEventLoop::quit);
        const double idle0 = sim.CpuSeconds();
        idle.exec();
        idlePercent = 100.0 * (sim.CpuSeconds() - idle0) / 3.0;
    }
    std::fprintf(stderr, "halk exchange: ratio_to_wire=%.4f sim_cpu_percent=%.3f sim_idle_cpu_percent=%.4f\n", ratio,
                 cpuPercent, idlePercent);
    state.counters["ratio_to_wire"] = ratio;
    state.counters["sim_cpu_percent"] = cpuPercent;
    state.counters["sim_idle_cpu_percent"] = idlePercent;
    if (!complete) state.SkipWithError("the exchange did not complete");
    else if (ratio < 1.0) state.SkipWithError("faster than the wire");
    else if (cpuPercent >= 0.5) state.SkipWithError("the simulator used 0.5 % of the CPU or more");
}
BENCHMARK(BM_HalkExchangeThroughSimulator)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

using QuietHost = bench::QuietLinkHost;
using bench::ResultShell;

// Runs the event loop until the engine has left its result text (60 s at most).
bool WaitForResult(ResultShell& shell)
{
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    shell.loop = &loop;
    if (PendingInfoMessage.isEmpty() && PendingErrorMessage.isEmpty()) loop.exec();
    shell.loop = nullptr;
    return !PendingInfoMessage.isEmpty();
}

void BM_HalkEngineReadAndWrite(benchmark::State& state)
{
    HalkSim sim;
    if (sim.Slave().isEmpty()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    QuietHost host;
    BindLinkHost(&host);
    ResultShell shell;
    BindShellHost(&shell);
    bench::QuietOnlineWindows windows;
    TSerialPort port;
    SerialPort = &port;
    SetActiveLink(&port);
    ComDevicePaths[0] = sim.Slave();
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = 4;
    RsPortSettings.Parity = 2;
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    LoadPanelDefinition(6);
    OpenLink(RsPortSettings, false);
    if (!RsPortSettings.Open) {
        state.SkipWithError("port did not open");
        return;
    }
    constexpr double kCharSeconds = 11.0 / 4800;
    constexpr double kSendPause = 0.050, kEndPause = 0.500;
    const double readBudget = 4 * (9 + 266) * kCharSeconds + 4 * kSendPause + kEndPause;
    const double writeBudget = ((9 + 266) + 4 * (9 + 9 + 257 + 9) + 9 + 9) * kCharSeconds + 10 * kSendPause + kEndPause;
    double readRatio = 0, writeRatio = 0;
    bool ok = true;
    for (auto _ : state) {
        QElapsedTimer t;
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        t.start();
        WriteRequested = false;
        CommState = csRsRead;
        SendRsReadRequest(0);
        ok = WaitForResult(shell) && ok;
        const double read = t.nsecsElapsed() / 1e9;

        for (int i = 16; i < 1024; ++i) PanelData[size_t(i)] = uint8_t(i * 7);
        PendingInfoMessage.clear();
        t.restart();
        WriteRequested = true;
        CommState = csRsRead;
        SendRsReadRequest(0);
        ok = WaitForResult(shell) && PendingInfoMessage == QStringLiteral("Zapisano dane.") && ok;
        const double write = t.nsecsElapsed() / 1e9;
        readRatio = read / readBudget;
        writeRatio = write / writeBudget;
        state.SetIterationTime(read + write);
    }
    std::fprintf(stderr, "halk engine: read %.3f s (budget %.3f s, ratio %.4f), write %.3f s (budget %.3f s, ratio %.4f)\n",
                 readRatio * readBudget, readBudget, readRatio, writeRatio * writeBudget, writeBudget, writeRatio);
    state.counters["read_ratio_to_budget"] = readRatio;
    state.counters["write_ratio_to_budget"] = writeRatio;
    CloseLink(RsPortSettings);
    SetActiveLink(nullptr);
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    BindShellHost(nullptr);
    ResetEngines();
    ResetLinkControl();
    if (!ok) state.SkipWithError("a transfer did not complete");
    else if (readRatio > 1.03 || writeRatio > 1.03) state.SkipWithError("slower than 1.03 times the budget");
}
BENCHMARK(BM_HalkEngineReadAndWrite)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return zel::bench::RunBenchmarks(&argc, argv);
}
