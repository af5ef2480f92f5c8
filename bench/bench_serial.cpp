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
//    while the device streams, at 1200, 4800 (8N1 and the panels' 8E1), 9600
//    and 115200 baud, beside a plain C loop at the same line rate that
//    gathers the bytes as the port does (RxGatherTime: it sleeps that long
//    after bytes came, then reads what came meanwhile). The loop runs in a
//    process of its own on a simulator of its own at the same time as the
//    program's stream, both on one processor (the simulators on the
//    others), so that each run is a pair measured under the same
//    conditions; both simulators are started alike, so that nothing of the
//    bench's own is in the program's event loop. The score is the median of
//    the pairs' ratios. The goal is 1.5 at every speed, which this code
//    does not reach on a quiet machine (1.5 to 2.1 there); the limit, which
//    guards against the program getting worse, is 2.5 at every speed, where
//    this code holds with room for the machine's noise. Each speed's ratio
//    is shown beside both.
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/globals.h"
#include "line_frame.h"
#include "bench_hosts.h"
#include "sim_client.h"
#include "bench_main.h"

#include <QFile>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <string>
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
        bench::StartFromFreshState();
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

// What came back of a stream: the bytes the program took, and of them the
// ones its receive ring had no room for (the ring holds 511 unread bytes; a
// main thread held up for longer than that many characters loses the rest).
struct Echoed {
    int received = 0;
    int dropped = 0;
    bool stalled = false; // no byte moved for kStallMs
};
constexpr int kStallMs = 10000;

// Streams total bytes through the echo device in chunks, event driven as the
// program runs: the next chunk goes out when the last one is written and the
// device is less than a chunk behind. The link is in a local session (the
// link state, no framing, no modem pause). A stream in which no byte moves
// for kStallMs ends there, as stalled.
Echoed StreamThroughEcho(TSerialPort& port, BenchHost& host, int total, int chunkSize)
{
    CommState = csLinkOpen;
    LocalSession = true;
    LinkKind = 0; // no engine is handed the bytes: the bench takes them
    Echoed e;
    int sent = 0, written = 0, requests = 0;
    const QByteArray chunk(chunkSize, '\x55');
    QEventLoop loop;
    // Looked at once a second (a timer restarted for every batch would be
    // counted as the program's receive cost): a stream whose count has not
    // moved for kStallMs has stalled.
    QTimer stall;
    stall.setInterval(1000);
    int lastCount = -1;
    QElapsedTimer sinceMoved;
    sinceMoved.start();
    QObject::connect(&stall, &QTimer::timeout, [&] {
        if (e.received != lastCount) {
            lastCount = e.received;
            sinceMoved.restart();
        } else if (sinceMoved.elapsed() >= kStallMs) {
            e.stalled = true;
            loop.quit();
        }
    });
    const auto take = [&] {
        const int n = port.RxAvailable();
        const int lost = port.Ring().TakeDropped();
        e.received += n + lost;
        e.dropped += lost;
        port.DropInput();
    };
    const auto pump = [&] {
        if (e.received + port.RxAvailable() >= total) {
            loop.quit();
            return;
        }
        if (written == requests && sent < total && sent - e.received <= chunkSize) {
            const int n = std::min(chunkSize, total - sent);
            port.SerialSend(chunk.left(n));
            sent += n;
            ++requests;
        }
    };
    port.OnRequestWritten = [&](uint64_t, int) {
        // No engine waits for a reply here: the response time-out that the
        // written request started would end the stream (and its handling
        // asks for the module windows, which a bench does not have).
        StopLinkTimeout();
        ++written;
        pump();
    };
    host.changed = [&] {
        take();
        pump();
    };
    port.Ring().TakeDropped();
    stall.start();
    pump();
    loop.exec();
    // Bytes of a receive event too short to dispatch are still in the ring.
    take();
    port.OnRequestWritten = {};
    host.changed = {};
    LocalSession = false;
    CommState = csIdle;
    return e;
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
    Echoed e;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        e = StreamThroughEcho(port, link.host, total, chunk);
        const double elapsed = t.nsecsElapsed() / 1e9;
        ratio = elapsed / (double(total) * bits / baud);
        state.SetIterationTime(elapsed);
    }
    state.counters["bytes_each_way"] = total;
    state.counters["bytes_dropped"] = e.dropped;
    state.counters["wire_s"] = double(total) * bits / baud;
    state.counters["ratio_to_wire"] = ratio;
    if (e.stalled) state.SkipWithError("the stream stalled: no byte moved for 10 s");
    else if (e.received < total) state.SkipWithError("fewer bytes came back than were sent");
    else if (e.dropped > 0) state.SkipWithError("the receive ring dropped bytes: the main thread fell behind the line");
    else if (ratio > 1.05) state.SkipWithError("more than 1.05 times the wire time");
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
// line rate, byte by byte as on a wire.
constexpr int kStreamChunk = 1024;

// The receive cost the program is to reach against the plain loop, and the
// limit that fails the benchmark (see the top of this file).
constexpr double kReceiveCpuGoal = 1.5;
constexpr double kReceiveCpuLimit = 2.5;

// What one stream cost: CPU seconds per received byte, and wake-ups per
// byte (the plain loop's reads of bytes, the program's receive events).
struct StreamCost {
    double cpuPerByte = -1;
    double wakesPerByte = 0;
};

// A plain C loop on the slave side: it sends the chunks and reads the echo
// with the same gathering as the port (RxGatherTime of the
// line): after bytes came it sleeps for the gathering time and reads what
// came meanwhile; only a read of nothing waits in poll() for the next byte.
// It runs in a process of its own (forked: only system calls and memory
// made before the fork) on a simulator of its own, which it starts, at the
// same time as the program's stream, so that both see the same moment of
// the machine; its CPU time is its process's own (not the simulator's).
// The cost comes back through a pipe.
struct PlainLoop {
    pid_t pid = -1;
    int resultFd = -1;
};

// The processors the simulators run on when the streams are held to one
// processor of their own (nullptr: any).
const cpu_set_t* g_simCpus = nullptr;

// A simulator started with a plain fork and exec, its output on a pipe and
// its slave path read from its "PTY " line: nothing of it is watched by an
// event loop (a QProcess keeps its pipes and its process handle in the
// event loop's poll set, which would be counted as the program's receive
// cost). Stopped and its pipes closed when it goes. Made in the plain loop's
// process too (only system calls and memory made before the fork).
class PlainSim {
public:
    explicit PlainSim(const QStringList& simArgs)
    {
        std::vector<QByteArray> args{
            QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont_sim"))};
        for (const QString& a : simArgs) args.push_back(a.toLocal8Bit());
        argv_ = std::move(args);
    }
    PlainSim(const PlainSim&) = delete;
    PlainSim& operator=(const PlainSim&) = delete;
    ~PlainSim() { Stop(); }
    // Starts it: false when it did not start or gave no slave path.
    bool Start()
    {
        std::vector<char*> argv;
        for (QByteArray& a : argv_) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2], in[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return false;
        if (::pipe2(in, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return false;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            if (g_simCpus) ::sched_setaffinity(0, sizeof *g_simCpus, g_simCpus);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(in[0], STDIN_FILENO); // kept open here: no end of input
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        outFd_ = out[0];
        inFd_ = in[1];
        if (pid_ < 0) return false;
        char line[1024];
        size_t have = 0;
        for (;;) {
            pollfd p{outFd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            const ssize_t r = ::read(outFd_, line + have, sizeof line - 1 - have);
            if (r <= 0) break;
            have += size_t(r);
            line[have] = 0;
            if (const char* at = std::strstr(line, "PTY ")) {
                if (const char* end = std::strchr(at, '\n')) {
                    const size_t n = std::min(size_t(end - at - 4), sizeof slave_ - 1);
                    std::memcpy(slave_, at + 4, n);
                    slave_[n] = 0;
                    return true;
                }
            }
            if (have == sizeof line - 1) break;
        }
        Stop();
        return false;
    }
    const char* Slave() const { return slave_; }
    void Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        for (int* fd : {&outFd_, &inFd_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
        slave_[0] = 0;
    }

private:
    std::vector<QByteArray> argv_;
    pid_t pid_ = -1;
    int outFd_ = -1, inFd_ = -1;
    char slave_[256] = {0};
};

PlainLoop StartPlainLoop(const QStringList& simArgs, int speed, double bitsPerChar, int total)
{
    static const speed_t kSpeeds[] = {B110, B300, B1200, B2400, B4800, B9600, B19200, B38400, B57600, B115200};
    PlainSim sim(simArgs);
    const auto gather = RxGatherTime(BaudRateBps(speed), bitsPerChar);
    const timespec rest{time_t(gather.count() / 1000000000), long(gather.count() % 1000000000)};
    std::vector<char> chunk(kStreamChunk, '\x55');
    std::vector<char> buf(4096);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {};
    }
    if (pid > 0) {
        ::close(pipeFds[1]);
        return {pid, pipeFds[0]};
    }
    // The child.
    StreamCost cost;
    const int fd = sim.Start() ? ::open(sim.Slave(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd >= 0) {
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&t, kSpeeds[speed]);
        ::cfsetospeed(&t, kSpeeds[speed]);
        ::tcsetattr(fd, TCSANOW, &t);
        // Let the simulator see the line settings before the first bytes.
        ::usleep(50000);
        const double cpu0 = CpuSeconds();
        int sent = 0, received = 0, reads = 0;
        bool resting = false;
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
            if (resting) {
                ::nanosleep(&rest, nullptr);
            } else {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0) break;
            }
            const ssize_t r = ::read(fd, buf.data(), buf.size());
            resting = r > 0;
            if (r > 0) {
                received += int(r);
                ++reads;
            }
        }
        if (received >= total) {
            cost.cpuPerByte = (CpuSeconds() - cpu0) / received;
            cost.wakesPerByte = double(reads) / received;
        }
        ::close(fd);
    }
    sim.Stop(); // (the child ends without running destructors)
    [[maybe_unused]] const ssize_t w = ::write(pipeFds[1], &cost, sizeof cost);
    ::_exit(0);
}

// The plain loop's cost once its process ended (a failed one when it did
// not say).
StreamCost FinishPlainLoop(const PlainLoop& loop)
{
    StreamCost cost;
    if (loop.pid < 0) return cost;
    StreamCost got;
    if (::read(loop.resultFd, &got, sizeof got) == ssize_t(sizeof got)) cost = got;
    ::close(loop.resultFd);
    int status = 0;
    ::waitpid(loop.pid, &status, 0);
    return cost;
}

// The same stream through the program's port: the main thread woken by the
// device or at the end of the gathering time, its read of the device, the
// receive ring, dispatch and link indicators.
StreamCost ProgramCost(const QString& slave, int speed, int parity, int total)
{
    bench::StartFromFreshState();
    BenchHost host;
    BindLinkHost(&host);
    TSerialPort port;
    SerialPort = &port;
    StreamCost cost;
    if (OpenOn(port, slave, speed, parity)) {
        const uint64_t events0 = port.Comm().DispatchedEvents();
        const double cpu0 = CpuSeconds();
        const Echoed e = StreamThroughEcho(port, host, total, kStreamChunk);
        if (e.received >= total && !e.stalled) {
            cost.cpuPerByte = (CpuSeconds() - cpu0) / e.received;
            cost.wakesPerByte = double(port.Comm().DispatchedEvents() - events0) / e.received;
        }
        port.ClosePort();
    }
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    return cost;
}

// Arguments: speed index, parity index (2: the panels' 8E1, which the
// device then paces by), bytes per stream, streams of each kind.
void BM_ReceiveCpuPerByte(benchmark::State& state)
{
    const int speed = int(state.range(0));
    const int parity = int(state.range(1));
    const int total = int(state.range(2));
    const int runs = int(state.range(3));
    const int baud = BaudOfSpeed(speed);
    const double bits = BitsPerCharacter(TParity(parity), sb1_0, da8);
    QStringList line;
    if (parity == 2) line << QStringLiteral("--line") << QStringLiteral("%1,8E1").arg(baud);
    // The program streams through this device while the plain loop streams
    // through one of the same kind that it starts for itself; both are
    // started alike, unwatched.
    const QStringList simArgs = QStringList{QStringLiteral("--device"), QStringLiteral("echo"),
                                            QStringLiteral("--group"), QStringLiteral("0")} +
                                line;
    // Both streams on one processor and the simulators on the others: run
    // on processors of their own, the two sides of a pair saw different
    // conditions (one's wake-ups cost twice the other's at times), so that
    // the pairs' ratios spread from 0.7 to 2.5; on one processor they differ
    // by what each does. Not on a machine of two processors or fewer. Held
    // before the first simulator starts; given back when the bench ends.
    struct Processors {
        cpu_set_t all, one, others;
        bool pinned = false;
        Processors()
        {
            CPU_ZERO(&all);
            ::sched_getaffinity(0, sizeof all, &all);
            int pick = -1;
            for (int c = 0; c < CPU_SETSIZE; ++c)
                if (CPU_ISSET(c, &all)) pick = c;
            pinned = CPU_COUNT(&all) > 2;
            if (!pinned) return;
            CPU_ZERO(&one);
            CPU_SET(pick, &one);
            others = all;
            CPU_CLR(pick, &others);
            ::sched_setaffinity(0, sizeof one, &one);
            g_simCpus = &others;
        }
        ~Processors()
        {
            if (!pinned) return;
            ::sched_setaffinity(0, sizeof all, &all);
            g_simCpus = nullptr;
        }
    } processors;
    PlainSim sim(simArgs);
    if (!sim.Start()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    const QString slave = QString::fromLocal8Bit(sim.Slave());
    // CPU time on a shared machine varies from one second to the next (the
    // cost of a wake-up with the load and the idle states of the moment,
    // twofold and more): the program and the plain loop run at the same
    // time, each run a pair measured under the same conditions, and the
    // ratio is the median of the pairs' ratios.
    std::vector<StreamCost> plain, program;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < runs; ++r) {
            const PlainLoop loop = StartPlainLoop(simArgs, speed, bits, total);
            program.push_back(ProgramCost(slave, speed, parity, total));
            plain.push_back(FinishPlainLoop(loop));
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    const auto failed = [](const StreamCost& c) { return c.cpuPerByte <= 0; };
    if (std::any_of(plain.begin(), plain.end(), failed) || std::any_of(program.begin(), program.end(), failed)) {
        state.SkipWithError("a stream did not complete");
        return;
    }
    const auto middle = [](std::vector<double> x) {
        std::sort(x.begin(), x.end());
        const size_t n = x.size();
        return n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
    };
    const auto median = [&](const std::vector<StreamCost>& v, double StreamCost::*field) {
        std::vector<double> x;
        for (const auto& c : v) x.push_back(c.*field);
        return middle(x);
    };
    const auto best = [](const std::vector<StreamCost>& v) {
        double b = v.front().cpuPerByte;
        for (const auto& c : v) b = std::min(b, c.cpuPerByte);
        return b;
    };
    std::vector<double> pairs;
    for (size_t i = 0; i < program.size(); ++i) pairs.push_back(program[i].cpuPerByte / plain[i].cpuPerByte);
    const double ratio = middle(pairs);
    const double p = median(plain, &StreamCost::cpuPerByte), q = median(program, &StreamCost::cpuPerByte);
    const double gatherMs = RxGatherTime(baud, bits).count() / 1e6;
    state.counters["bytes_per_run"] = total;
    state.counters["runs"] = runs;
    state.counters["gather_ms"] = gatherMs;
    state.counters["plain_loop_us_per_byte"] = p * 1e6;
    state.counters["program_us_per_byte"] = q * 1e6;
    state.counters["plain_loop_reads_per_byte"] = median(plain, &StreamCost::wakesPerByte);
    state.counters["program_events_per_byte"] = median(program, &StreamCost::wakesPerByte);
    state.counters["ratio_to_plain_loop"] = ratio;
    state.counters["ratio_of_medians"] = q / p;
    state.counters["ratio_of_best_runs"] = best(program) / best(plain);
    std::printf("receive CPU per byte at %d %s (gathering %.2f ms; %d runs side by side): ratio %.2f (median of "
                "the runs' ratios; goal %.1f, limit %.1f); medians: program %.3f us (%.3f receive events a byte), "
                "plain loop %.3f us (%.3f reads a byte), of the medians %.2f; best runs: program %.3f us, plain loop "
                "%.3f us, %.2f\n",
                baud, parity == 2 ? "8E1" : "8N1", gatherMs, runs, ratio, kReceiveCpuGoal, kReceiveCpuLimit, q * 1e6,
                median(program, &StreamCost::wakesPerByte), p * 1e6, median(plain, &StreamCost::wakesPerByte), q / p,
                best(program) * 1e6, best(plain) * 1e6, best(program) / best(plain));
    // Every run, so that the spread is seen.
    std::string each;
    for (size_t i = 0; i < program.size(); ++i) {
        char one[64];
        std::snprintf(one, sizeof one, " %.2f/%.2f=%.2f", program[i].cpuPerByte * 1e6, plain[i].cpuPerByte * 1e6,
                      pairs[i]);
        each += one;
    }
    std::printf("  each run, program/plain loop us a byte:%s\n", each.c_str());
    std::fflush(stdout);
    if (ratio > kReceiveCpuLimit) {
        char why[128];
        std::snprintf(why, sizeof why, "more than %.1f times the CPU of a plain loop with the same gathering",
                      kReceiveCpuLimit);
        state.SkipWithError(why);
    }
}
// About 8 s of wire time a stream at the slow speeds, 3 s at 115200; the
// last argument is the number of runs (each a pair: the program and the
// plain loop at the same time).
BENCHMARK(BM_ReceiveCpuPerByte)
    ->Args({2, 0, 1024, 5})  // 1200 8N1
    ->Args({4, 0, 4096, 5})  // 4800 8N1
    ->Args({4, 2, 4096, 5})  // 4800 8E1, the Halk RS-232 line
    ->Args({5, 0, 8192, 5})  // 9600 8N1
    ->Args({9, 0, 32768, 5}) // 115200 8N1
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return zel::bench::RunBenchmarks(&argc, argv);
}
