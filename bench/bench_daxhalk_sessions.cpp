// Dax and Halk sessions over the modem-link frames through the paced
// simulator (zelmont_sim, devices dax and halk-modem): the program's own
// wiring and main window, its Read and Write commands in a session, a full
// read and then a write of two changed units with their read-back verify.
//
// The reference time of each operation comes from the requests the protocol must
// make for it, not from what the program sent: a full read asks every
// window of eight units (never across a 16-unit boundary) twice; the
// changed-only write of two lone units sends, for each, a write, a commit
// and a verify read of that unit, then the end request, and a Halk write
// first reads unit 15 twice. Each exchange counts the request's bytes and
// the reply bytes the program must have before it acts: a read reply's
// header and data (not its end mark), a verify reply whole, the header of
// an acknowledgement. At the line's character frame, each byte handed over
// at its own time (the simulator moves no bytes in groups here, as a native
// port), plus the pauses the link prescribes: 50 ms before every request,
// 300 ms more in the modem states unless the connection is local, and the
// 500 ms pause that ends a read or a write. The simulator's own request log
// is only compared with that list: a program that asks more fails the
// benchmark instead of raising its reference. Counter read_ratio and
// write_ratio: the measured time against the reference; the limit is 1.03.
#include "app/app_startup.h"
#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/wiring.h"
#include "comm/daxhalk_frames.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/string_table.h"
#include "core/users.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/sounds.h"
#include "bench_hosts.h"
#include "sim_client.h"
#include "bench_main.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using namespace zel;

// The message boxes of the run (all answered Yes).
QStringList g_shown;

// The key of the data files (the main user's password).
const QString kDataFileKey = QStringLiteral("4321");

// The simulator with the panel's request history.
class Sim : public bench::SimClient {
public:
    using SimClient::SimClient;
    // The requests since the last call, "op:WB:NB".
    QStringList History()
    {
        const QString h = Command(QStringLiteral("history"), QStringLiteral("HISTORY"));
        Command(QStringLiteral("history clear"), QStringLiteral("OK "));
        return h.mid(8).split(u' ', Qt::SkipEmptyParts);
    }
};

struct Case {
    const char* name;
    const char* device;
    int type;
    bool local;       // a local Dax connection: no 300 ms pause
    const char* line; // the simulator's line
    int speed;        // the program's speed index for it
    int parity;       // and its parity index
    int baud, bitsPerChar;
};

// The exchanges of an operation as the protocol makes them: the request's
// operation and window in the simulator's log form ("u:WB:NB"), its bytes
// on the wire and the reply bytes awaited.
struct Exchange {
    QString logged;
    int requestBytes;
    int awaitedBytes;
};
struct Exchanges {
    std::vector<Exchange> list;
    int64_t Chars() const
    {
        int64_t n = 0;
        for (const auto& e : list) n += e.requestBytes + e.awaitedBytes;
        return n;
    }
    int Requests() const { return int(list.size()); }
    QStringList Logged() const
    {
        QStringList l;
        for (const auto& e : list) l << e.logged;
        return l;
    }
};

QString Logged(const char* op, int wb, int nb) { return QStringLiteral("%1:%2:%3").arg(QLatin1String(op)).arg(wb).arg(nb); }

// A read reply is taken once its header and data are in.
Exchange ReadExchange(int wb, int nb)
{
    return {Logged("u", wb, nb), kRequestOverhead, kReplyHeaderBytes + WindowBytes(wb)};
}

// A full read: units 0 to the last in windows of up to eight units that
// never cross a 16-unit boundary nor reach past unit 51, each read twice.
Exchanges ExpectedFullRead(int lastUnit)
{
    Exchanges x;
    for (int nb = 0; nb <= lastUnit;) {
        int wb = kLargestWindow;
        while (wb > 0 && ((nb % 16) + (1 << wb) > 16 || nb + (1 << wb) - 1 > 51)) --wb;
        x.list.push_back(ReadExchange(wb, nb));
        x.list.push_back(ReadExchange(wb, nb));
        nb += 1 << wb;
    }
    return x;
}

// A changed-only write: for each lone changed unit a write and a commit (with its 16
// bytes, acknowledged by a header) and a verify read (its reply whole), then
// the end request; a Halk write first reads unit 15 twice, as a read does.
Exchanges ExpectedChangedWrite(bool halk, int lastUnit, std::initializer_list<int> units)
{
    Exchanges x;
    if (halk) {
        x.list.push_back(ReadExchange(0, 15));
        x.list.push_back(ReadExchange(0, 15));
    }
    for (const int nb : units) {
        x.list.push_back({QStringLiteral("A5:0:%1").arg(nb), kRequestOverhead + kUnitBytes, kReplyHeaderBytes});
        x.list.push_back({Logged("Z", 0, nb), kRequestOverhead + kUnitBytes, kReplyHeaderBytes});
        x.list.push_back({Logged("u", 0, nb), kRequestOverhead, kReplyHeaderBytes + kUnitBytes});
    }
    x.list.push_back({Logged("R", 0, lastUnit + 1), kRequestOverhead, kReplyHeaderBytes});
    return x;
}

// Runs one command and waits until its operation has ended, whichever way
// (the session idle again, or the link left by a panel that stopped
// answering); seconds. ok: the session is idle and its deferred message was
// the expected one.
double RunCommand(void (TForm1::*command)(), const QString& expected, bool* ok)
{
    g_shown.clear();
    QElapsedTimer t;
    t.start();
    (Form1->*command)();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool running = CommState == csSessionRead || CommState == csSessionWrite || SessionPauseRunning();
        if (!running || t.elapsed() > 120000) loop.quit();
    });
    poll.start(1);
    loop.exec();
    const double s = t.nsecsElapsed() / 1e9;
    // Its message comes with the main window's message timer.
    QDeadlineTimer shown(2000);
    while (g_shown.isEmpty() && !shown.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    *ok = CommState == csSessionIdle && g_shown == QStringList{expected};
    if (!*ok) std::fprintf(stderr, "shown: %s\n", qPrintable(g_shown.join(u'|')));
    return s;
}

double Reference(const Exchanges& e, const Case& c)
{
    const double wire = double(e.Chars()) * c.bitsPerChar / c.baud;
    const double pause = (c.local ? 0.050 : 0.350) * e.Requests() + kSessionEndPauseMs / 1000.0;
    return wire + pause;
}

// The simulator's log against the expected list; false (and what differs on
// the error output) when the program asked anything else.
bool SameRequests(const QStringList& history, const Exchanges& part, const char* what)
{
    if (history == part.Logged()) return true;
    std::fprintf(stderr, "%s: the program asked %s, the protocol %s\n", what, qPrintable(history.join(u' ')),
                 qPrintable(part.Logged().join(u' ')));
    return false;
}

void BM_DaxHalkSession(benchmark::State& state, Case c)
{
    QTemporaryDir data;
    DataDirectory = data.path() + u'/';
    // Every byte handed over at its own time on the wire, as a native port
    // gives it: the reference counts a reply's awaited bytes as seen when
    // the last of them is on the wire, which a device that moves bytes in
    // groups (the simulator's default, as a USB adapter does) puts off to
    // the end of its group, the bytes after them included.
    Sim sim({QStringLiteral("--device"), QLatin1String(c.device), QStringLiteral("--type"), QString::number(c.type),
             QStringLiteral("--line"), QLatin1String(c.line), QStringLiteral("--group"), QStringLiteral("0")});
    if (sim.Slave().isEmpty()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    // The program as it starts: the case before left its data read and not
    // saved (a new data set would be asked about, and the question's Save as
    // gets no name here), its data set's type and its port's requests.
    bench::StartFromFreshState();
    ResetEngines();
    DataFileKey = kDataFileKey;
    TForm1* main = CreatePermanentForms();
    main->Tag = 0; // the port is opened here
    LoggedUser = 1;
    UserTable[1].Rights = 0xFFFF;
    g_shown.clear();
    if (!NewDataSet(c.type)) {
        std::fprintf(stderr, "%s: shown: %s\n", c.name, qPrintable(g_shown.join(u'|')));
        state.SkipWithError("the new data set was refused");
        DestroyPermanentForms();
        return;
    }
    // The panel knows this computer.
    sim.Command(QStringLiteral("computer-id ") + IdentifierText(PanelData, IdentifierKind::Computer),
                QStringLiteral("OK "));
    PortSettings& port = c.local ? RsPortSettings : ModemPortSettings;
    port.SetPortName(c.local ? QStringLiteral("Com1") : QStringLiteral("Com2"));
    ComDevicePaths[c.local ? 0 : 1] = sim.Slave();
    port.Speed = uint8_t(c.speed);
    port.Parity = uint8_t(c.parity);
    port.DataBits = 4;
    port.StopBits = 0;
    DaxLocalBaud = uint8_t(c.speed);
    OpenLink(port, false);
    if (!port.Open) {
        state.SkipWithError("port did not open");
        DestroyPermanentForms();
        return;
    }
    CommState = csSessionIdle;
    LinkKind = 3;
    SessionConnected = true;
    LocalSession = c.local;
    sim.History();

    const int lastUnit = LastUnitOf(c.type);
    const Exchanges read = ExpectedFullRead(lastUnit);
    const Exchanges write = ExpectedChangedWrite(c.type < 80 && c.type <= 15, lastUnit, {3, 20});
    double readRatio = 0, writeRatio = 0, readTime = 0, writeTime = 0;
    bool ok = true, asked = true;
    for (auto _ : state) {
        bool done = false;
        readTime = RunCommand(&TForm1::ToolButtonRdClick, QStringLiteral("Odczytano dane centrali."), &done);
        ok = ok && done;
        asked = SameRequests(sim.History(), read, "read") && asked;
        readRatio = readTime / Reference(read, c);

        PanelData[3 * 16 + 5] ^= 0x5A;
        PanelData[20 * 16 + 9] ^= 0xA5;
        writeTime = RunCommand(&TForm1::ToolButtonWRClick, QStringLiteral("Zapisano dane do centrali."), &done);
        ok = ok && done;
        asked = SameRequests(sim.History(), write, "write") && asked;
        writeRatio = writeTime / Reference(write, c);
        state.SetIterationTime(readTime + writeTime);
    }
    std::fprintf(stderr, "%s: read %.3f s ratio=%.4f, changed-only write with verify %.3f s ratio=%.4f\n", c.name,
                 readTime, readRatio, writeTime, writeRatio);
    state.counters["read_ratio"] = readRatio;
    state.counters["write_ratio"] = writeRatio;
    CloseLink(port);
    DestroyPermanentForms();
    if (!ok) state.SkipWithError("an operation did not complete");
    else if (!asked) state.SkipWithError("the program made other requests than the protocol asks for");
    else if (readRatio > 1.03 || writeRatio > 1.03) state.SkipWithError("slower than 1.03 times the reference");
    else if (readRatio < 1.0 || writeRatio < 1.0) state.SkipWithError("faster than the wire and the pauses");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private home: nothing of the user's configuration is read or written.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zelmont-bench-XXXXXX"));
    const QByteArray h = QFile::encodeName(home.path());
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/config");
    qputenv("XDG_DATA_HOME", h + "/data");
    qputenv("XDG_RUNTIME_DIR", h + "/run");
    QDir().mkpath(home.path() + QStringLiteral("/run"));
    QApplication app(argc, argv);
    Registry::SetFilePathForTests(home.path() + QStringLiteral("/config/Dravo/zelmont.ini"));
    QString why;
    if (!LoadProgramFormatProfile(&why) || !LoadBuiltInStringTable(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    WireProgram();
    SetSoundSink([](const QString&) {});
    SetMessageHook([](const MessageRequest& r) {
        g_shown << r.text;
        return MsgResult::Yes;
    });

    benchmark::RegisterBenchmark("DaxHalkSession/dax_modem", BM_DaxHalkSession,
                                 Case{"dax modem", "dax", 100, false, "9600,8N1", 5, 0, 9600, 10})
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("DaxHalkSession/halk_modem", BM_DaxHalkSession,
                                 Case{"halk modem", "halk-modem", 4, false, "9600,8N1", 5, 0, 9600, 10})
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("DaxHalkSession/dax_local", BM_DaxHalkSession,
                                 Case{"dax local", "dax", 100, true, "4800,8E1", 4, 2, 4800, 11})
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    const int status = zel::bench::RunBenchmarks(&argc, argv);
    SetMessageHook({});
    return status;
}
