// Serial link speed through the paced simulator (zelmont_sim, echo device):
//  - throughput: bytes sent by the program and echoed back by the device
//    (both directions at once, full duplex), against the wire time of one
//    direction (bytes x 10 bits / baud at 8N1): the limit is 1.05. At 4800
//    baud 4 KiB are moved (8.5 s of wire time) instead of 64 KiB (136 s),
//    to keep the run practical; at 115200 baud the full 64 KiB.
//  - idle: CPU time of the program while a port is open and idle for 10 s,
//    as a percentage of the wall time: the limit is 1 %.
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/globals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

using namespace zel;

class Sim {
public:
    Sim()
    {
        proc_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_sim"),
                    {QStringLiteral("--device"), QStringLiteral("echo")});
        proc_.waitForStarted(5000);
        QDeadlineTimer d(5000);
        while (!d.hasExpired()) {
            proc_.waitForReadyRead(50);
            buf_ += proc_.readAllStandardOutput();
            const int nl = buf_.indexOf('\n');
            if (nl >= 0 && buf_.startsWith("PTY ")) {
                slave_ = QString::fromLocal8Bit(buf_.mid(4, nl - 4));
                break;
            }
        }
    }
    ~Sim()
    {
        proc_.write("quit\n");
        proc_.closeWriteChannel();
        if (!proc_.waitForFinished(3000)) proc_.kill();
    }
    QString slave_;

private:
    QProcess proc_;
    QByteArray buf_;
};

bool OpenOn(TSerialPort& port, const QString& path, int speed)
{
    ComDevicePaths[0] = path;
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = uint8_t(speed);
    RsPortSettings.Parity = 0;
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    RsPortSettings.Open = 0;
    port.OpenPort(RsPortSettings);
    return RsPortSettings.Open == 1;
}

void BM_EchoThroughSimulator(benchmark::State& state)
{
    const int speed = int(state.range(0));
    const int total = int(state.range(1));
    const int baud = speed == 4 ? 4800 : 115200;
    const int chunk = baud <= 4800 ? 128 : 1024;
    Sim sim;
    if (sim.slave_.isEmpty()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ResetGlobals();
    TSerialPort port;
    SerialPort = &port;
    if (!OpenOn(port, sim.slave_, speed)) {
        state.SkipWithError("port did not open");
        SerialPort = nullptr;
        return;
    }
    // A local session: the link state with no framing and no modem pause.
    CommState = csLinkOpen;
    LocalSession = true;
    LinkKind = 0; // no engine is handed the bytes: the bench takes them
    int received = 0;
    // The main window's side: the link indicators are refreshed after every
    // receive event; the bench takes the received bytes there.
    struct BenchHost : LinkHost {
        std::function<void()> changed;
        bool MainWindowExists() const override { return true; }
        bool LocalWaitDialogShowing() const override { return false; }
        void LinkIndicatorsChanged() override
        {
            if (changed) changed();
        }
        bool OpenDataFile(const QString&) override { return false; }
        void RefreshAfterLoad() override {}
        void CloseLocalWaitDialog() override {}
        void ModemLinkClosed() override {}
        void WriteCommand() override {}
    } host;
    BindLinkHost(&host);
    double ratio = 0;
    for (auto _ : state) {
        received = 0;
        int sent = 0, written = 0, requests = 0;
        QByteArray data(chunk, '\x55');
        QEventLoop loop;
        // Event driven, as the program runs: the next chunk goes out when the
        // last one is written and the device is less than a chunk behind.
        const auto pump = [&] {
            if (received + port.RxAvailable() >= total) {
                loop.quit();
                return;
            }
            if (written == requests && sent < total && sent - received <= chunk) {
                const int n = std::min(chunk, total - sent);
                port.SerialSend(data.left(n));
                sent += n;
                ++requests;
            }
        };
        port.OnRequestWritten = [&](uint64_t, int) {
            ++written;
            pump();
        };
        host.changed = [&] {
            received += port.RxAvailable();
            port.DropInput();
            pump();
        };
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        pump();
        loop.exec();
        const double elapsed = t.nsecsElapsed() / 1e9;
        const double wire = double(total) * 10.0 / baud;
        ratio = elapsed / wire;
        state.SetIterationTime(elapsed);
    }
    state.counters["bytes_each_way"] = total;
    state.counters["wire_s"] = double(total) * 10.0 / baud;
    state.counters["ratio_to_wire"] = ratio;
    if (ratio > 1.05) state.SkipWithError("more than 1.05 times the wire time");
    BindLinkHost(nullptr);
    port.ClosePort();
    SerialPort = nullptr;
    LocalSession = false;
    CommState = csIdle;
}
BENCHMARK(BM_EchoThroughSimulator)->Args({4, 4096})->Args({9, 65536})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_IdleOpenPortCpu(benchmark::State& state)
{
    Sim sim;
    if (sim.slave_.isEmpty()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ResetGlobals();
    TSerialPort port;
    SerialPort = &port;
    if (!OpenOn(port, sim.slave_, 4)) {
        state.SkipWithError("port did not open");
        SerialPort = nullptr;
        return;
    }
    double percent = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = t.nsecsElapsed() / 1e9;
        percent = 100.0 * (CpuSeconds() - cpu0) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent"] = percent;
    if (percent >= 1.0) state.SkipWithError("idle port uses 1 % of the CPU or more");
    port.ClosePort();
    SerialPort = nullptr;
}
BENCHMARK(BM_IdleOpenPortCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
