// Serial link speed through the paced simulator (zelmont_sim, echo device),
// at 8N1, where the pseudo-terminal and the program agree, and at the
// panels' 8E1 with the device's own line set to it (a pseudo-terminal keeps
// no parity). Wire times count the bits of the frame the line uses (10 for
// 8N1, 11 for 8E1):
//  - throughput: bytes sent by the program and echoed back by the device
//    (both directions at once, full duplex), against the wire time of one
//    direction (bytes x bits / baud): the limit is 1.05. At 4800
//    baud 4 KiB are moved (8.5 s of wire time) instead of 64 KiB (136 s),
//    to keep the run practical; at 115200 baud the full 64 KiB.
//  - idle: CPU time of the program while a port is open and idle for 10 s,
//    as a percentage of the wall time: the limit is 1 %.
//  - request and response: a short request, its reply, the next request
//    once the reply is whole, as an engine runs; scored against the wire
//    time of the request and of its echo (which overlap but for one
//    character) plus the 50 ms the transmit thread waits before every
//    write. The pipelined echo above hides that pause; here it counts.
//  - receive CPU: the program's CPU time per received byte (all its threads)
//    while the device streams, beside a plain poll()/read() loop on the same
//    pseudo-terminal at the same line rate; the limit is 1.5 times the loop.
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/globals.h"
#include "line_frame.h"
#include "bench_hosts.h"
#include "sim_client.h"

#include <QFile>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace zel;

// The echo device, byte by byte (no grouping: the echo of each byte leaves
// as it arrives, so a reply overlaps its request as on a wire), on a line of
// its own when the arguments give one ("--line", "4800,8E1").
class Sim : public bench::SimClient {
public:
    explicit Sim(const QStringList& lineArgs = {})
        : SimClient(QStringList{QStringLiteral("--device"), QStringLiteral("echo"), QStringLiteral("--group"),
                                QStringLiteral("0")} +
                    lineArgs)
    {
    }
};

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int BaudOfSpeed(int speed) { return BaudRateBps(speed); }

bool OpenOn(TSerialPort& port, const QString& path, int speed, int parity)
{
    ComDevicePaths[0] = path;
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = uint8_t(speed);
    RsPortSettings.Parity = uint8_t(parity);
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    RsPortSettings.Open = 0;
    port.OpenPort(RsPortSettings);
    return RsPortSettings.Open == 1;
}

// The main window's side of the link: the bench takes the received bytes
// where the link indicators are refreshed (no engine is handed them).
using BenchHost = bench::QuietLinkHost;

// The program's serial link open on the simulator's echo device; closed
// again when it goes.
class EchoLink {
public:
    // At parity 2 (even) the device paces by its own 8E1 line.
    explicit EchoLink(int parity = 0)
        : parity_(parity),
          sim(parity == 2 ? QStringList{QStringLiteral("--line"), QStringLiteral("4800,8E1")} : QStringList{})
    {
    }
    // False (and the benchmark told why) when the device or the port fails.
    bool Open(benchmark::State& state, int speed)
    {
        if (sim.Slave().isEmpty()) {
            state.SkipWithError("simulator did not start");
            return false;
        }
        ResetGlobals();
        SerialPort = &port;
        BindLinkHost(&host);
        if (!OpenOn(port, sim.Slave(), speed, parity_)) {
            state.SkipWithError("port did not open");
            return false;
        }
        return true;
    }
    ~EchoLink()
    {
        port.ClosePort();
        BindLinkHost(nullptr);
        SerialPort = nullptr;
    }
    // Bits of one character at the frame the port was opened with.
    double Bits() const { return bench::BitsPerChar(RsPortSettings); }

private:
    int parity_;

public:
    Sim sim;
    BenchHost host;
    TSerialPort port;
};

// Streams total bytes through the echo device in chunks, event driven as the
// program runs: the next chunk goes out when the last one is written and the
// device is less than a chunk behind. The link is in a local session (the
// link state, no framing, no modem pause). Returns the bytes that came back.
int StreamThroughEcho(TSerialPort& port, BenchHost& host, int total, int chunkSize)
{
    CommState = csLinkOpen;
    LocalSession = true;
    LinkKind = 0; // no engine is handed the bytes: the bench takes them
    int sent = 0, received = 0, written = 0, requests = 0;
    const QByteArray chunk(chunkSize, '\x55');
    QEventLoop loop;
    const auto pump = [&] {
        if (received + port.RxAvailable() >= total) {
            loop.quit();
            return;
        }
        if (written == requests && sent < total && sent - received <= chunkSize) {
            const int n = std::min(chunkSize, total - sent);
            port.SerialSend(chunk.left(n));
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
    pump();
    loop.exec();
    // Bytes of a receive event too short to dispatch are still in the ring.
    received += port.RxAvailable();
    port.DropInput();
    port.OnRequestWritten = {};
    host.changed = {};
    LocalSession = false;
    CommState = csIdle;
    return received;
}

void BM_EchoThroughSimulator(benchmark::State& state)
{
    const int speed = int(state.range(0));
    const int total = int(state.range(1));
    const int baud = speed == 4 ? 4800 : 115200;
    const int chunk = baud <= 4800 ? 128 : 1024;
    EchoLink link;
    if (!link.Open(state, speed)) return;
    TSerialPort& port = link.port;
    double ratio = 0;
    const double bits = link.Bits();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        StreamThroughEcho(port, link.host, total, chunk);
        const double elapsed = t.nsecsElapsed() / 1e9;
        ratio = elapsed / (double(total) * bits / baud);
        state.SetIterationTime(elapsed);
    }
    state.counters["bytes_each_way"] = total;
    state.counters["wire_s"] = double(total) * bits / baud;
    state.counters["ratio_to_wire"] = ratio;
    if (ratio > 1.05) state.SkipWithError("more than 1.05 times the wire time");
}
BENCHMARK(BM_EchoThroughSimulator)->Args({4, 4096})->Args({9, 65536})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleOpenPortCpu(benchmark::State& state)
{
    EchoLink link;
    if (!link.Open(state, 4)) return;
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
}
BENCHMARK(BM_IdleOpenPortCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_RequestResponse(benchmark::State& state)
{
    const int speed = int(state.range(0));
    const int length = int(state.range(1));
    const int rounds = int(state.range(2));
    const int parity = int(state.range(3));
    const int baud = BaudOfSpeed(speed);
    EchoLink link(parity);
    if (!link.Open(state, speed)) return;
    const double charTime = link.Bits() / baud;
    TSerialPort& port = link.port;
    // As an engine runs a read: no modem pause, the reply taken whole by the
    // receive side, which sends the next request.
    CommState = csLinkOpen;
    LocalSession = true;
    LinkKind = 0;
    const QByteArray request(length, '\x01');
    double ratio = 0;
    for (auto _ : state) {
        int done = 0;
        QEventLoop loop;
        link.host.changed = [&] {
            if (port.RxAvailable() < length) return;
            port.DropInput();
            StopLinkTimeout();
            if (++done == rounds) loop.quit();
            else port.SerialSend(request);
        };
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        port.SerialSend(request);
        loop.exec();
        const double elapsed = t.nsecsElapsed() / 1e9;
        const double ideal = rounds * (TSerialPort::kSendDelayMs / 1000.0 + (length + 1) * charTime);
        ratio = elapsed / ideal;
        state.SetIterationTime(elapsed);
    }
    state.counters["request_bytes"] = length;
    state.counters["round_trips"] = rounds;
    state.counters["bits_per_char"] = link.Bits();
    state.counters["ideal_s"] = rounds * (TSerialPort::kSendDelayMs / 1000.0 + (length + 1) * charTime);
    state.counters["ratio_to_ideal"] = ratio;
    // The device's own pacing and the gathering of received bytes (at most
    // 2 ms) cost a few per cent; a pause taken twice would double the time.
    if (ratio > 1.25) state.SkipWithError("more than 1.25 times the wire time and the prescribed pauses");
    link.host.changed = {};
    StopLinkTimeout();
    LocalSession = false;
    CommState = csIdle;
}
BENCHMARK(BM_RequestResponse)
    ->Args({4, 8, 40, 0})
    ->Args({4, 8, 40, 2}) // the panels' 8E1
    ->Args({9, 8, 40, 0})
    ->Args({9, 64, 40, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The device streams what the far end sends it; the bytes come in at the
// line rate in the small bursts of a real port.
constexpr int kStreamChunk = 1024;

// CPU seconds per received byte of a plain poll()/read() loop on the slave
// side: it sends the chunks and reads the echo, nothing else.
double PlainLoopCpuPerByte(const QString& slave, int baud, int total)
{
    const int fd = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, baud == 115200 ? B115200 : B4800);
    ::cfsetospeed(&t, baud == 115200 ? B115200 : B4800);
    ::tcsetattr(fd, TCSANOW, &t);
    double cpu = -1;
    std::thread loop([&] {
        // Let the simulator see the line settings before the first bytes.
        ::usleep(50000);
        const double cpu0 = CpuSeconds();
        std::vector<char> chunk(kStreamChunk, '\x55');
        std::vector<char> buf(4096);
        int sent = 0, received = 0;
        while (received < total) {
            if (sent < total && sent - received <= kStreamChunk) {
                const int n = std::min(kStreamChunk, total - sent);
                int off = 0;
                while (off < n) {
                    const ssize_t w = ::write(fd, chunk.data() + off, size_t(n - off));
                    if (w > 0) off += int(w);
                    else {
                        pollfd p{fd, POLLOUT, 0};
                        ::poll(&p, 1, 1000);
                    }
                }
                sent += n;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            const ssize_t r = ::read(fd, buf.data(), buf.size());
            if (r > 0) received += int(r);
        }
        if (received >= total) cpu = (CpuSeconds() - cpu0) / received;
    });
    loop.join();
    ::close(fd);
    return cpu;
}

// The same stream through the program's port: line-event thread, queued
// call, receive ring, dispatch and link indicators.
double ProgramCpuPerByte(const QString& slave, int speed, int total)
{
    ResetGlobals();
    BenchHost host;
    BindLinkHost(&host);
    TSerialPort port;
    SerialPort = &port;
    if (!OpenOn(port, slave, speed, 0)) {
        SerialPort = nullptr;
        BindLinkHost(nullptr);
        return -1;
    }
    const double cpu0 = CpuSeconds();
    const int received = StreamThroughEcho(port, host, total, kStreamChunk);
    const double cpu = received >= total ? (CpuSeconds() - cpu0) / received : -1;
    port.ClosePort();
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    return cpu;
}

void BM_ReceiveCpuPerByte(benchmark::State& state)
{
    const int speed = int(state.range(0));
    const int total = int(state.range(1));
    const int runs = int(state.range(2));
    const int baud = BaudOfSpeed(speed);
    Sim sim;
    if (sim.Slave().isEmpty()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    // CPU time on a shared machine varies from run to run: the two are
    // measured in turns and the medians compared.
    std::vector<double> plain, program;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < runs; ++r) {
            plain.push_back(PlainLoopCpuPerByte(sim.Slave(), baud, total));
            program.push_back(ProgramCpuPerByte(sim.Slave(), speed, total));
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    if (std::find_if(plain.begin(), plain.end(), [](double v) { return v <= 0; }) != plain.end() ||
        std::find_if(program.begin(), program.end(), [](double v) { return v <= 0; }) != program.end()) {
        state.SkipWithError("a stream did not complete");
        return;
    }
    const double p = median(plain), q = median(program);
    state.counters["bytes_per_run"] = total;
    state.counters["runs"] = runs;
    state.counters["plain_loop_us_per_byte"] = p * 1e6;
    state.counters["program_us_per_byte"] = q * 1e6;
    state.counters["ratio_to_plain_loop"] = q / p;
    std::printf("receive CPU per byte (medians of %d runs): program %.3f us, plain poll/read loop %.3f us, ratio %.2f\n",
                runs, q * 1e6, p * 1e6, q / p);
    if (q / p > 1.5) state.SkipWithError("more than 1.5 times the CPU of a plain poll/read loop");
}
BENCHMARK(BM_ReceiveCpuPerByte)->Args({9, 32768, 5})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
