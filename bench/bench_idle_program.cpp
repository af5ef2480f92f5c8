// The idle program's CPU: the real program (build/bin/zelmont) started with a
// private home on the offscreen platform (or the one ZELMONT_BENCH_PLATFORM
// names, e.g. "xcb" under xvfb-run), logged in as its main user, its RS-232
// port open on the Halk panel simulator (zelmont_sim --device halk-rs), and
// then left alone for 10 s while its CPU time is read from /proc.
//
// The login is answered inside the program by the bench's own Qt plugin
// (bench/login_plugin), with a password this run gave the main user.
// Counters:
//  - cpu_percent: CPU time of all the program's threads (schedstat, ns)
//    over the 10 s, as a percentage of the wall time; the limit is 0.1 %.
//  - cpu_percent_stat: the same from /proc/<pid>/stat (clock ticks).
//  - wakeups_per_s: the threads' voluntary context switches a second.
#include "core/config.h"
#include "core/format_profile.h"
#include "core/users.h"
#include "platform/registry.h"
#include "sim_client.h"
#include "bench_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

using namespace zel;

QByteArray ReadProcFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CpuSample {
    double schedNs = 0;   // all threads, nanoseconds on the CPU
    double statTicks = 0; // utime + stime of the process
    long long voluntarySwitches = 0;
};

CpuSample Sample(qint64 pid)
{
    CpuSample s;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    // Fields after the command name "(...)": state is field 3, utime 14, stime 15.
    const QByteArray stat = ReadProcFile(proc + QStringLiteral("/stat"));
    const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (f.size() > 12) s.statTicks = f[11].toDouble() + f[12].toDouble();
    for (const QString& task : QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString t = proc + QStringLiteral("/task/") + task;
        s.schedNs += ReadProcFile(t + QStringLiteral("/schedstat")).split(' ').value(0).toDouble();
        for (const QByteArray& line : ReadProcFile(t + QStringLiteral("/status")).split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) s.voluntarySwitches += line.mid(24).trimmed().toLongLong();
    }
    return s;
}

// True once one of the process's open files is the device.
bool HoldsOpen(qint64 pid, const QString& device)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == device) return true;
    return false;
}

bool WaitUntil(const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs) return false;
        QThread::msleep(100);
    }
    return true;
}

QString RandomPassword()
{
    const QString digits = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    QString p;
    for (int i = 0; i < 12; ++i) p += digits.at(int(QRandomGenerator::system()->bounded(digits.size())));
    return p;
}

void BM_IdleProgramCpu(benchmark::State& state)
{
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zelmont-idle-bench-XXXXXX"));
    QString why;
    if (!home.isValid() || !LoadProgramFormatProfile(&why)) {
        state.SkipWithError("no private home or no format profile");
        return;
    }
    bench::SimClient sim({QStringLiteral("--device"), QStringLiteral("halk-rs")});
    if (sim.Slave().isEmpty()) {
        state.SkipWithError("the simulator did not start");
        return;
    }

    // The program's configuration in the private home: the main user with
    // this run's password, the RS-232 port on the simulator's line.
    const QString password = RandomPassword();
    Registry::SetFilePathForTests(home.path() + QStringLiteral("/config/Dravo/zelmont.ini"));
    Registry::SetKeyPath(QStringLiteral("Software\\Dravo\\zelmont"));
    ResetUsers();
    UserTable[1].Password = password;
    SetDefaultPortSettings(RsPortSettings, ModemPortSettings);
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = 4;
    RsPortSettings.Parity = 2;
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    ComDevicePaths[0] = sim.Slave();
    DataDirectory = home.path() + QStringLiteral("/data/Zelmont/Dane/");
    QDir().mkpath(DataDirectory);
    WriteConfig();
    if (!SaveUserTable(UserTable, &why)) {
        state.SkipWithError("the user table could not be stored");
        return;
    }
    QDir().mkpath(home.path() + QStringLiteral("/run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
    const QString platform = qEnvironmentVariable("ZELMONT_BENCH_PLATFORM", QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), bin + QStringLiteral("/bench_plugins"));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zelmontbenchlogin"));
    env.insert(QStringLiteral("ZELMONT_BENCH_PASSWORD"), password);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(bin + QStringLiteral("/zelmont"), {});
    if (!program.waitForStarted(10000)) {
        state.SkipWithError("the program did not start");
        return;
    }
    const qint64 pid = program.processId();
    QByteArray output;
    const bool loggedIn = WaitUntil(
        [&] {
            program.waitForReadyRead(0);
            output += program.readAll();
            return output.contains("BENCH-LOGIN answered");
        },
        20000);
    // The first idle call after the login opens the RS-232 port.
    const bool portOpen = loggedIn && WaitUntil([&] { return HoldsOpen(pid, sim.Slave()); }, 10000);

    double cpuPercent = -1, statPercent = -1, wakeups = -1;
    for (auto _ : state) {
        if (!portOpen) break;
        QThread::msleep(1000); // what the login and the port's opening set going settles
        const CpuSample a = Sample(pid);
        QElapsedTimer t;
        t.start();
        QThread::msleep(10000);
        const CpuSample b = Sample(pid);
        const double wall = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(wall);
        cpuPercent = 100.0 * (b.schedNs - a.schedNs) / 1e9 / wall;
        statPercent = 100.0 * (b.statTicks - a.statTicks) / double(::sysconf(_SC_CLK_TCK)) / wall;
        wakeups = double(b.voluntarySwitches - a.voluntarySwitches) / wall;
    }
    const bool stillRunning = program.state() == QProcess::Running;
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    std::fprintf(stderr, "idle program (%s): cpu_percent=%.4f cpu_percent_stat=%.4f wakeups_per_s=%.2f\n",
                 qPrintable(platform), cpuPercent, statPercent, wakeups);
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["cpu_percent_stat"] = statPercent;
    state.counters["wakeups_per_s"] = wakeups;
    if (!loggedIn) state.SkipWithError(("the login was not answered: " + output.right(400)).constData());
    else if (!portOpen) state.SkipWithError("the program did not open the RS-232 port");
    else if (!stillRunning) state.SkipWithError("the program ended while it was measured");
    else if (cpuPercent >= 0.1) state.SkipWithError("the idle program used 0.1 % of a CPU or more");
}
BENCHMARK(BM_IdleProgramCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return zel::bench::RunBenchmarks(&argc, argv);
}
