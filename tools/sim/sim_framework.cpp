/*
 * Plays a serial device on a pseudo-terminal, with bytes timed as on a real wire. Run() is the
 * loop: bytes from the program wait in inQueue until their wire time, go to the device, and its
 * answer passes through QueueReply, which applies the faults, into outQueue, from where SendDue
 * writes it at the line's rate. Other threads leave commands and line settings under a mutex and
 * wake the loop through an eventfd. A small Unix socket carries the modem lines, which a
 * pseudo-terminal lacks. Open has to come before Start, and Execute runs a command in the caller's
 * thread only while the loop is not running.
 */
#include "sim/sim_framework.h"

#include "sim/side_channel_address.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace zel::sim {

namespace {

using Clock = LinePacer::Clock;

// termios speeds are codes, not rates, hence the table. A speed that is not in it gives 0, which
// ReportMismatch takes as unknown and does not report.
int BaudOf(speed_t s)
{
    switch (s) {
    case B110: return 110; case B300: return 300; case B1200: return 1200; case B2400: return 2400;
    case B4800: return 4800; case B9600: return 9600; case B19200: return 19200; case B38400: return 38400;
    case B57600: return 57600; case B115200: return 115200; case B230400: return 230400;
    case B460800: return 460800; case B921600: return 921600;
    default: return 0;
    }
}

// B0 stands for "no such constant". Parse accepts speeds such as 5000 that have none, so a caller
// has to test for B0 before setting it, as on a terminal B0 means hang up.
speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 110: return B110; case 300: return B300; case 1200: return B1200; case 2400: return B2400;
    case 4800: return B4800; case 9600: return B9600; case 19200: return B19200; case 38400: return B38400;
    case 57600: return B57600; case 115200: return B115200; case 230400: return B230400;
    case 460800: return B460800; case 921600: return B921600;
    default: return B0;
    }
}

// Counts the processor time of all threads of the process; the use over a span is the difference
// of two "stats" answers.
int64_t ProcessCpuNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

QString LineSettings::Text() const
{
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(dataBits).arg(QChar::fromLatin1(parity)).arg(stopBits);
}

// *out is written only after every check has passed, so a failed parse leaves the caller's
// settings as they were. why may be null.
bool LineSettings::Parse(const QString& text, LineSettings* out, QString* why)
{
    // Splitting at blanks and commas lets "4800,8E1" and "4800 8E1" through alike, the second
    // being the form that Text() writes.
    const QStringList w = text.simplified().split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (w.size() != 2) return fail(QStringLiteral("line settings are SPEED,FRAME (for example 4800,8E1)"));
    bool ok = false;
    const int baud = w[0].toInt(&ok);
    if (!ok || baud < 50 || baud > 4000000) return fail(QStringLiteral("bad speed ") + w[0]);
    const QString f = w[1].toUpper();
    // The length test must come first, since the tests after it index f[0] to f[2].
    if (f.size() != 3 || f[0] < u'5' || f[0] > u'8' || !QStringLiteral("NEOMS").contains(f[1])
        || (f[2] != u'1' && f[2] != u'2'))
        return fail(QStringLiteral("bad frame ") + w[1] + QStringLiteral(" (data bits 5-8, parity N E O M S, stop bits 1 or 2)"));
    LineSettings s;
    s.baud = baud;
    s.dataBits = f[0].digitValue();
    s.parity = char(f[1].toLatin1());
    s.stopBits = f[2].digitValue();
    *out = s;
    return true;
}

struct DeviceLoop::Impl {
    std::unique_ptr<Device> device;
    int master = -1;
    int heldSlave = -1; // keeps the slave side open, so the master never sees a hang-up
    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    std::thread thread;

    // Not recursive: ReadSettings, OwnLine, FollowsProgram, ApplyLine and QueueReply lock it
    // themselves and must not be called with it held. device->OnLines runs under it, so a device
    // must not call back from there into anything that locks it.
    mutable std::mutex mutex; // commands, plan, lines, settings, own line
    std::deque<QString> commands;
    FaultPlan plan;
    ModemLines lines;
    LineSettings settings; // the program's, as read from the master side
    LineSettings ownLine;  // the device's; baud 0: follow the program
    std::atomic<uint64_t> bytesIn{0}, bytesOut{0};
    std::atomic<uint64_t> unanswered{0}; // replies held back by the silence

    struct Client {
        int fd;
        QByteArray buffer;
    };
    std::vector<Client> clients;

    // Pacing state (loop thread only).
    LinePacer inPacer, outPacer;
    QByteArray inQueue; // read from the program, not yet on the device's side of the wire
    // At this size the loop stops reading, and the rest stays in the terminal's own buffer, which
    // holds the program back once it is full. One read may still carry the queue past the limit by
    // less than its 4096 bytes.
    static constexpr int kInputLimit = 1 << 16;
    std::chrono::nanoseconds quantum = std::chrono::milliseconds(50); // bytes may move in groups this far apart
    QByteArray outQueue;
    Clock::time_point outReadyAt;
    int outPauseAt = -1; // a split reply: bytes of outQueue before its pause
    int outPauseMs = 0;
    // Set when a write would block. SendDue then does nothing until the poll reports the master
    // writable again.
    bool waitWritable = false;
    QString reportedMismatch; // the mismatch last reported (program's speed and device's line), empty: none

    // These point to DeviceLoop's own handler objects, so a handler assigned after construction is
    // the one called.
    std::function<void(const QString&)>* onReply = nullptr;
    std::function<void()>* onQuit = nullptr;

    ~Impl()
    {
        for (auto& c : clients) ::close(c.fd);
        for (int fd : {master, heldSlave, listenFd, wakeFd})
            if (fd >= 0) ::close(fd);
    }

    // Makes a waiting ppoll return. Wakes that come before the loop reads the eventfd merge into
    // one, which is why RunCommands takes all queued commands and not one per wake.
    void Wake() const
    {
        const uint64_t one = 1;
        if (wakeFd >= 0) [[maybe_unused]] ssize_t r = ::write(wakeFd, &one, sizeof one);
    }

    // Asks the master side for the terminal settings the program made. There is no event for a
    // change of speed, so this is called again at each start of a burst and before answers that
    // show the settings.
    LineSettings ReadSettings()
    {
        LineSettings s;
        termios t{};
        if (master >= 0 && ::tcgetattr(master, &t) == 0) {
            s.baud = BaudOf(::cfgetospeed(&t));
            switch (t.c_cflag & CSIZE) {
            case CS5: s.dataBits = 5; break;
            case CS6: s.dataBits = 6; break;
            case CS7: s.dataBits = 7; break;
            default: s.dataBits = 8; break;
            }
            if (t.c_cflag & PARENB) {
                // With CMSPAR the parity bit is constant, and PARODD picks mark instead of odd.
                if (t.c_cflag & CMSPAR) s.parity = (t.c_cflag & PARODD) ? 'M' : 'S';
                else s.parity = (t.c_cflag & PARODD) ? 'O' : 'E';
            }
            s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
        }
        LineSettings own;
        {
            std::lock_guard<std::mutex> lock(mutex);
            settings = s;
            own = ownLine;
        }
        // Called with the mutex released, because it may run the reply handler, and that may ask
        // for Line() or CurrentSettings(), which lock it.
        ReportMismatch(s, own);
        return s;
    }

    // A line on the output when the program's speed starts to differ from
    // the device's own (or changes to another wrong one), and when it agrees
    // again.
    void ReportMismatch(const LineSettings& program, const LineSettings& own)
    {
        // A speed of 0 on either side, for no line of its own or a rate BaudOf does not know, is
        // no mismatch.
        const bool differs = own.baud > 0 && program.baud > 0 && program.baud != own.baud;
        const QString text = differs ? QStringLiteral("MISMATCH program speed %1, device line %2").arg(program.baud).arg(own.Text())
                                     : QString();
        // Comparing with the last text keeps repeated reads quiet. On a 4800 device a program at
        // 9600 gives one line, however many bursts follow; going on to 19200 gives a second.
        if (differs && reportedMismatch != text) {
            reportedMismatch = text;
            Reply(text);
        } else if (!differs && !reportedMismatch.isEmpty()) {
            reportedMismatch.clear();
            Reply(QStringLiteral("MATCH program speed %1").arg(program.baud));
        }
    }

    // The rate both directions run at: the device's own line, or the
    // program's settings for a device without one.
    void ApplyLine(Clock::time_point now)
    {
        LineSettings use;
        {
            std::lock_guard<std::mutex> lock(mutex);
            use = ownLine.baud > 0 ? ownLine : settings;
        }
        inPacer.SetLine(use.baud, use.BitsPerChar(), now);
        outPacer.SetLine(use.baud, use.BitsPerChar(), now);
    }

    bool FollowsProgram() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ownLine.baud <= 0;
    }

    // Text for whoever runs the simulator, not bytes for the line; those go through QueueReply.
    // The handler runs on the calling thread, usually the loop's.
    void Reply(const QString& text)
    {
        if (onReply && *onReply && !text.isEmpty()) (*onReply)(text);
    }

    // Faults apply to whole replies.
    // heard: when the bytes the reply answers were complete on the wire; the
    // reply starts from then (a device answers as its last byte comes in,
    // not when this loop came round to it), else from now.
    void QueueReply(QByteArray reply, std::optional<Clock::time_point> heard = std::nullopt)
    {
        // An empty reply must not use up a fault: "drop 1" waits for the next real one.
        if (reply.isEmpty()) return;
        int delay = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Tested before the countdowns, so they stand still during a silence and go on after
            // it.
            if (plan.silent) {
                ++unanswered;
                return;
            }
            if (plan.muteAfter > 0 && --plan.muteAfter == 0) plan.silent = true; // this one is the last
            // Returns before the corrupt and split counts, so a dropped reply does not use those
            // up.
            if (plan.dropNth > 0 && --plan.dropNth == 0) return;
            bool corrupt = false;
            // "corrupt 2 0 3" sets corruptNth to 2 and corruptMore to 2: reply 1 passes unchanged,
            // reply 2 brings the count to 0 and is changed, and replies 3 and 4 use up
            // corruptMore.
            if (plan.corruptNth > 0) {
                corrupt = --plan.corruptNth == 0;
            } else if (plan.corruptMore > 0) {
                --plan.corruptMore;
                corrupt = true;
            }
            if (corrupt) {
                // A position past the end hits the last byte and a negative one the first, so a
                // short reply is still changed.
                const int at = std::clamp(plan.corruptByte, 0, int(reply.size()) - 1);
                reply[at] = char(uint8_t(reply[at]) ^ 0xFF);
            }
            delay = plan.delayMs;
            // A reply of one byte cannot be cut; it uses up the count and goes out whole.
            if (plan.splitNth > 0 && --plan.splitNth == 0 && reply.size() > 1) {
                const int at = plan.splitAt > 0 ? std::clamp(plan.splitAt, 1, int(reply.size()) - 1) : int(reply.size()) / 2;
                // The pause is counted from the front of outQueue, where earlier replies may still
                // wait: with 6 bytes queued and a cut after 5, it falls after 11.
                outPauseAt = int(outQueue.size()) + at;
                outPauseMs = plan.splitMs;
            }
        }
        // Only a reply that finds the queue empty gets a start time; one behind others simply
        // follows them on the wire.
        if (outQueue.isEmpty()) {
            // If the request was complete at 100 ms and the delay is 30, the reply is ready at 130
            // even when the loop got here at 112. The min keeps the base time from lying ahead of
            // the present.
            outReadyAt = std::min(heard.value_or(Clock::now()), Clock::now()) + std::chrono::milliseconds(delay);
            outPacer.End(); // a new burst starts when the reply is ready
        }
        outQueue += reply;
    }

    QString SettingsText()
    {
        const LineSettings s = ReadSettings();
        const LineSettings own = OwnLine();
        QString t = QStringLiteral("SETTINGS ") + s.Text();
        if (own.baud > 0) {
            t += QStringLiteral(" LINE ") + own.Text();
            if (s.baud > 0 && s.baud != own.baud) t += QStringLiteral(" MISMATCH %1").arg(s.baud);
        }
        return t;
    }

    // The common commands and the device's own, as --help shows them.
    QString HelpText() const
    {
        const LineSettings own = OwnLine();
        QString text = CommandHelp() + QStringLiteral("\nThis device (line %1):\n")
                                           .arg(own.baud > 0 ? own.Text() : QStringLiteral("as the program sets it")) +
                       device->Help();
        while (text.endsWith(u'\n')) text.chop(1);
        return text;
    }

    QString StatsText()
    {
        const LineSettings s = ReadSettings();
        const LineSettings own = OwnLine();
        // The blank in the line's text becomes a comma so that each field stays one word.
        // unanswered counts the replies held back by the silence, not those lost to "drop".
        QString t = QStringLiteral("STATS in=%1 out=%2 line=%3 char_ns=%4 cpu_ns=%5 unanswered=%6")
                        .arg(bytesIn.load())
                        .arg(bytesOut.load())
                        .arg(own.baud > 0 ? own.Text().replace(u' ', u',') : QStringLiteral("program"))
                        .arg(LinePacer::WireNs(1, own.baud > 0 ? own.baud : s.baud, own.baud > 0 ? own.BitsPerChar() : s.BitsPerChar()))
                        .arg(ProcessCpuNs())
                        .arg(unanswered.load());
        if (own.baud > 0 && s.baud > 0 && s.baud != own.baud) t += QStringLiteral(" mismatch=%1").arg(s.baud);
        return t;
    }

    LineSettings OwnLine() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ownLine;
    }

    // For the thread that runs commands, since it also sets the pacers, which have no lock. Other
    // threads use DeviceLoop::SetLine, which stores the line and leaves the pacers to the loop.
    // The inner block ends the lock before ReadSettings takes it again.
    void SetOwnLine(const LineSettings& line)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ownLine = line;
        }
        ReadSettings(); // reports a program that now differs (or agrees again)
        ApplyLine(Clock::now());
    }

    QString LineCommand(const QStringList& w)
    {
        if (w.size() == 1) {
            const LineSettings own = OwnLine();
            return QStringLiteral("LINE ") + (own.baud > 0 ? own.Text() : QStringLiteral("program"));
        }
        if (w.size() == 2 && w[1] == QLatin1String("program")) {
            SetOwnLine({});
            return QStringLiteral("OK line");
        }
        LineSettings s;
        QString why;
        // The words are joined again so that speed and frame may be given with a comma or a blank
        // between them.
        if (!LineSettings::Parse(w.mid(1).join(u' '), &s, &why)) return QStringLiteral("ERROR ") + why;
        SetOwnLine(s);
        return QStringLiteral("OK line");
    }

    // Tries the framework's commands first and the device's last, so a device command with the
    // name of a common one is never reached. Runs on the loop thread, or in the caller's through
    // Execute.
    QString RunCommand(const QString& line)
    {
        const QStringList w = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (w.isEmpty()) return {};
        const QString& c = w[0];
        // A missing or unreadable number gives 0, which std::max(arg, 1) below turns into "the
        // next one": "drop" alone equals "drop 1".
        const int arg = w.size() > 1 ? w[1].toInt() : 0;
        const bool on = w.size() > 1 && (w[1] == QLatin1String("1") || w[1] == QLatin1String("on"));
        if (c == QLatin1String("help")) return HelpText();
        if (c == QLatin1String("settings")) return SettingsText();
        if (c == QLatin1String("stats")) return StatsText();
        if (c == QLatin1String("line")) return LineCommand(w);
        if (c == QLatin1String("group")) {
            bool ok = false;
            const int ms = w.size() == 2 ? w[1].toInt(&ok) : -1;
            if (!ok || ms < 0 || ms > 1000) return QStringLiteral("ERROR group MS (0..1000)");
            quantum = std::chrono::milliseconds(ms);
            return QStringLiteral("OK group");
        }
        if (c == QLatin1String("load") || c == QLatin1String("dump")) {
            QString why;
            // Takes all after the first blank, not just w[1], so a path may contain single blanks.
            const QString path = line.simplified().section(u' ', 1);
            const bool ok = c == QLatin1String("load") ? LoadImage(path, &why) : DumpImage(path, &why);
            return ok ? QStringLiteral("OK ") + c : QStringLiteral("ERROR ") + why;
        }
        if (c == QLatin1String("quit")) {
            // Only raises the flag; the loop ends when its current turn is over. The thread is not
            // joined here, as this usually runs on that very thread.
            stop = true;
            if (onQuit && *onQuit) (*onQuit)();
            return QStringLiteral("OK quit");
        }
        {
            // Guards the fault plan and modem lines, which other threads may read. The block ends
            // before the device's own commands run, because QueueReply takes the same mutex.
            std::lock_guard<std::mutex> lock(mutex);
            bool known = true;
            if (c == QLatin1String("drop")) plan.dropNth = std::max(arg, 1);
            else if (c == QLatin1String("corrupt")) {
                plan.corruptNth = std::max(arg, 1);
                plan.corruptByte = w.size() > 2 ? w[2].toInt() : 0;
                plan.corruptMore = w.size() > 3 ? std::max(w[3].toInt(), 1) - 1 : 0;
            } else if (c == QLatin1String("split")) {
                plan.splitNth = std::max(arg, 1);
                plan.splitAt = w.size() > 2 ? w[2].toInt() : 0;
                plan.splitMs = w.size() > 3 ? std::max(w[3].toInt(), 0) : 200;
            } else if (c == QLatin1String("delay")) plan.delayMs = std::max(arg, 0);
            else if (c == QLatin1String("silence")) plan.silent = on;
            else if (c == QLatin1String("mute")) {
                // Silence must be lifted as well, or QueueReply would return before counting and
                // the N replies would never go out.
                plan.muteAfter = std::max(arg, 1);
                plan.silent = false;
            }
            else if (c == QLatin1String("cts")) lines.cts = on;
            else if (c == QLatin1String("dsr")) lines.dsr = on;
            else if (c == QLatin1String("dcd")) lines.dcd = on;
            else if (c == QLatin1String("ri")) lines.ri = on;
            else known = false;
            if (known) return QStringLiteral("OK ") + c;
        }
        QString answer;
        QByteArray send;
        if (!device->OnCommand(w, &answer, &send))
            return QStringLiteral("ERROR unknown command ") + c + QStringLiteral(" (help lists the commands)");
        // Bytes a command makes the device send take the same way as its answers, so faults and
        // pacing apply to them. With no request behind them they are timed from now.
        QueueReply(send);
        return answer.isEmpty() ? QStringLiteral("OK ") + c : answer;
    }

    bool LoadImage(const QString& path, QString* why)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (why) *why = f.errorString();
            return false;
        }
        const QByteArray image = f.readAll();
        // The check comes before SetImage, so a refused file leaves the device's memory as it was.
        if (!device->CheckImage(image, why)) return false;
        device->SetImage(image);
        return true;
    }

    bool DumpImage(const QString& path, QString* why) const
    {
        const QByteArray image = device->Image();
        // QSaveFile writes beside the target and puts the file in place on commit, so a failed
        // dump leaves an older file whole.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size() || !f.commit()) {
            if (why) *why = f.errorString();
            return false;
        }
        return true;
    }

    // Serves one line from the side channel: "dtr 0|1" and "rts 0|1" set the program's outputs,
    // and anything else is taken as a question for the four lines the device drives.
    QString LineAnswer(const QString& line)
    {
        const QStringList w = line.simplified().split(u' ', Qt::SkipEmptyParts);
        std::lock_guard<std::mutex> lock(mutex);
        if (w.size() == 2 && w[0] == QLatin1String("dtr")) {
            lines.dtr = w[1] == QLatin1String("1");
            device->OnLines(lines);
            return QStringLiteral("ok\n");
        }
        if (w.size() == 2 && w[0] == QLatin1String("rts")) {
            lines.rts = w[1] == QLatin1String("1");
            device->OnLines(lines);
            return QStringLiteral("ok\n");
        }
        device->OnLines(lines);
        return QStringLiteral("cts=%1 dsr=%2 dcd=%3 ri=%4\n")
            .arg(int(lines.cts)).arg(int(lines.dsr)).arg(int(lines.dcd)).arg(int(lines.ri));
    }

    // Device -> program: the bytes whose time has come; when to come back.
    std::optional<Clock::time_point> SendDue(Clock::time_point now)
    {
        // No wake time is needed in either case: a new reply is queued within a turn of the loop,
        // and a writable terminal ends the poll.
        if (outQueue.isEmpty() || waitWritable) return std::nullopt;
        if (now < outReadyAt) return outReadyAt;
        if (!outPacer.Busy()) {
            // A new burst begins, the moment to pick up a speed the program may have changed. With
            // a line of its own the device's rate does not depend on that.
            if (FollowsProgram()) {
                ReadSettings();
                ApplyLine(now);
            }
            // Started at the ready time and not at now, so a turn that comes late does not push
            // the whole reply back.
            outPacer.Start(outReadyAt);
        }
        int64_t n = std::min<int64_t>(outQueue.size(), outPacer.DueBy(now));
        // Bytes behind the cut of a split reply stay queued even when their wire time has come.
        if (outPauseAt >= 0) n = std::min<int64_t>(n, outPauseAt);
        if (n > 0) {
            const ssize_t w = ::write(master, outQueue.constData(), size_t(n));
            if (w > 0) {
                outQueue.remove(0, int(w));
                bytesOut += uint64_t(w);
                outPacer.Take(w);
                // The write may take fewer bytes than asked, so the cut moves by what really left
                // the queue: 5 to go and 3 written leaves 2.
                if (outPauseAt >= 0) outPauseAt -= int(w);
            } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                waitWritable = true; // the program reads nothing: wait until it does
                return std::nullopt;
            }
        }
        if (outPauseAt == 0) { // the first part of a split reply is out: the rest waits
            outPauseAt = -1;
            outPacer.End();
            outReadyAt = Clock::now() + std::chrono::milliseconds(outPauseMs);
            return outReadyAt;
        }
        if (outQueue.isEmpty()) {
            outPacer.End();
            return std::nullopt;
        }
        return outPacer.WakeAt(outQueue.size(), now, quantum);
    }

    // Program -> device: whatever the program wrote is taken from the
    // master side at once (a burst starts with its first byte) and handed to
    // the device when its wire time has come; when to come back.
    void ReadInput(std::vector<char>& buf)
    {
        const auto t = Clock::now();
        ssize_t r;
        // The master is non-blocking, so this ends when nothing more is there or the queue has
        // reached its limit.
        while (inQueue.size() < kInputLimit && (r = ::read(master, buf.data(), buf.size())) > 0) {
            if (!inPacer.Busy()) {
                // The program may have set a new speed just before writing, so the line is read at
                // the first byte of each burst, before the pacer starts.
                ReadSettings();
                ApplyLine(t);
                inPacer.Start(t);
            }
            inQueue.append(buf.data(), int(r));
        }
    }

    std::optional<Clock::time_point> DeliverDue(Clock::time_point now)
    {
        if (inQueue.isEmpty()) return std::nullopt;
        const int64_t n = std::min<int64_t>(inQueue.size(), inPacer.DueBy(now));
        if (n > 0) {
            const QByteArray bytes = inQueue.left(int(n));
            inQueue.remove(0, int(n));
            inPacer.Take(n);
            // On a paced line this is the wire time of the last byte taken, from which QueueReply
            // times the answer; an unpaced line has no such time.
            const Clock::time_point heard = inPacer.Paced() ? inPacer.TakenDue() : Clock::now();
            bytesIn += uint64_t(n);
            {
                // Copies are taken so that the device is called with the mutex free. It learns
                // both lines before it gets the bytes and can judge them by the speeds.
                LineSettings program, own;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    program = settings;
                    own = ownLine;
                }
                device->OnProgramLine(program, own);
            }
            QueueReply(device->OnBytes(bytes), heard);
        }
        if (inQueue.isEmpty()) {
            inPacer.End(); // the line ran dry
            return std::nullopt;
        }
        return inPacer.WakeAt(inQueue.size(), now, quantum);
    }

    void RunCommands()
    {
        uint64_t v;
        // Reading resets the eventfd; otherwise each poll would return at once. It must come
        // before the swap: a command queued after the swap then signals anew, while the other
        // order could swallow its signal.
        [[maybe_unused]] ssize_t r = ::read(wakeFd, &v, sizeof v);
        std::deque<QString> todo;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The commands are moved out because RunCommand locks the mutex itself, and because
            // other threads can go on queueing meanwhile.
            todo.swap(commands);
        }
        for (const auto& c : todo) Reply(RunCommand(c));
        ApplyLine(Clock::now()); // SetLine() from another thread
    }

    // fds[0] belongs to the listener and fds[1 + i] to clients[i], the order in which Run() fills
    // them. A client accepted here has no entry yet: with two clients count is 3, and the new one
    // at index 2 fails 1 + 2 < 3 and waits for the next turn.
    void ServeSideChannel(const pollfd* fds, size_t count)
    {
        if (count > 0 && fds[0].revents & POLLIN) {
            const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c >= 0) clients.push_back({c, {}});
        }
        for (size_t i = 0; i < clients.size() && 1 + i < count; ++i) {
            if (!fds[1 + i].revents) continue;
            char tmp[256];
            const ssize_t r = ::read(clients[i].fd, tmp, sizeof tmp);
            if (r <= 0) {
                ::close(clients[i].fd);
                // Only marked here and erased after the loop, so that the indexes keep matching
                // fds.
                clients[i].fd = -1;
                continue;
            }
            clients[i].buffer.append(tmp, int(r));
            int nl;
            // One read may bring several lines or part of one; the part stays in the buffer until
            // its newline comes.
            while ((nl = clients[i].buffer.indexOf('\n')) >= 0) {
                const QString line = QString::fromLatin1(clients[i].buffer.left(nl));
                clients[i].buffer.remove(0, nl + 1);
                const QByteArray answer = LineAnswer(line).toLatin1();
                [[maybe_unused]] ssize_t w = ::write(clients[i].fd, answer.constData(), size_t(answer.size()));
            }
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }

    void Run()
    {
        // The wire's times are kept to the microsecond: no timer slack (the
        // kernel's default of 50 us) on top of every byte's time.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        std::vector<char> buf(4096);
        std::vector<pollfd> fds;
        ReadSettings();
        ApplyLine(Clock::now());
        while (!stop) {
            const auto now = Clock::now();
            std::optional<Clock::time_point> wakeAt = DeliverDue(now);
            // Comes after DeliverDue, so an answer to bytes just delivered can leave in the same
            // turn. The clock is read afresh because the device's work took time.
            const std::optional<Clock::time_point> sendAt = SendDue(Clock::now());
            if (sendAt && (!wakeAt || *sendAt < *wakeAt)) wakeAt = sendAt;
            if (const int ms = device->WakeInMs(); ms >= 0) {
                const auto deviceAt = now + std::chrono::milliseconds(ms);
                if (!wakeAt || deviceAt < *wakeAt) wakeAt = deviceAt;
            }
            // With the queue full, POLLIN must not be asked for: the unread bytes would end each
            // poll at once and the loop would spin.
            const bool watchInput = inQueue.size() < kInputLimit;

            fds.clear();
            fds.push_back({wakeFd, POLLIN, 0});
            fds.push_back({master, short((watchInput ? POLLIN : 0) | (waitWritable ? POLLOUT : 0)), 0});
            // Index of the listener's entry when there is one, with the clients after it, as
            // ServeSideChannel expects.
            const size_t firstClient = fds.size();
            if (listenFd >= 0) fds.push_back({listenFd, POLLIN, 0});
            for (auto& c : clients) fds.push_back({c.fd, POLLIN, 0});

            timespec timeout{};
            if (wakeAt) {
                // A time already past gives 0, so the poll only looks and returns. With no time to
                // wait for, it gets no timeout and sleeps until a descriptor wakes it.
                const int64_t ns = std::max<int64_t>(
                    0, std::chrono::duration_cast<std::chrono::nanoseconds>(*wakeAt - Clock::now()).count());
                timeout.tv_sec = time_t(ns / 1000000000);
                timeout.tv_nsec = long(ns % 1000000000);
            }
            // ppoll takes nanoseconds; the whole milliseconds of poll would be too coarse, as a
            // 10-bit character at 115200 baud lasts about 87 us.
            const int rc = ::ppoll(fds.data(), nfds_t(fds.size()), wakeAt ? &timeout : nullptr, nullptr);
            if (rc < 0 && errno != EINTR) break;

            if (fds[0].revents) RunCommands();
            if (fds[1].revents & POLLOUT) waitWritable = false;
            if (watchInput && (fds[1].revents & POLLIN)) ReadInput(buf);
            if (listenFd >= 0) ServeSideChannel(fds.data() + firstClient, fds.size() - firstClient);

            // What the device does on its own: timed output, its modem lines.
            QueueReply(device->OnTime());
            {
                std::lock_guard<std::mutex> lock(mutex);
                device->OnLines(lines);
            }
        }
    }
};

DeviceLoop::DeviceLoop(std::unique_ptr<Device> device) : d_(std::make_unique<Impl>())
{
    d_->device = std::move(device);
    d_->ownLine = d_->device->DefaultLine();
    d_->onReply = &OnReply;
    d_->onQuit = &OnQuit;
    // The handler keeps this pointer, so the destructor takes it back before the object goes.
    d_->device->SetNoteHandler([this](const QString& line) { d_->Reply(line); });
}

DeviceLoop::~DeviceLoop()
{
    // The thread must have ended before the note handler is removed and the members it uses are
    // destroyed.
    Stop();
    d_->device->SetNoteHandler({});
    // Only a path leaves a file behind; an abstract name goes with its socket. linesPath_ is set
    // after listen has worked, so a failed Open removes nothing here.
    if (!linesPath_.isEmpty() && !SideChannelAddress(linesPath_).abstract)
        ::unlink(QFile::encodeName(linesPath_).constData());
}

bool DeviceLoop::Open(QString* why, const QString& linesSocketPath)
{
    // Reads errno, so it has to be called directly after the call that failed. Descriptors opened
    // before a failure are closed by ~Impl.
    auto fail = [&](const char* what) {
        if (why) *why = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    d_->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d_->master < 0) return fail("posix_openpt");
    // The slave side cannot be opened before these two steps.
    if (::grantpt(d_->master) != 0 || ::unlockpt(d_->master) != 0) return fail("unlockpt");
    char name[128];
    if (::ptsname_r(d_->master, name, sizeof name) != 0) return fail("ptsname");
    slavePath_ = QString::fromLocal8Bit(name);
    d_->heldSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d_->heldSlave < 0) return fail("open slave");
    // Raw mode keeps the terminal from echoing the device's bytes back or translating line ends
    // and control characters in binary data.
    termios t{};
    ::tcgetattr(d_->heldSlave, &t);
    ::cfmakeraw(&t);
    // Until the program sets the line, it reads as the device's own.
    const LineSettings own = d_->OwnLine();
    if (own.baud > 0 && SpeedOf(own.baud) != B0) {
        ::cfsetispeed(&t, SpeedOf(own.baud));
        ::cfsetospeed(&t, SpeedOf(own.baud));
        if (own.stopBits == 2) t.c_cflag |= CSTOPB;
    }
    ::tcsetattr(d_->heldSlave, TCSANOW, &t);
    d_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d_->wakeFd < 0) return fail("eventfd");
    if (!linesSocketPath.isEmpty()) {
        const SideChannelAddress addr(linesSocketPath);
        if (!addr.valid) {
            if (why) *why = QStringLiteral("side-channel path too long");
            return false;
        }
        // A socket file left by an earlier run would make bind fail with "address in use".
        if (!addr.abstract) ::unlink(QFile::encodeName(linesSocketPath).constData());
        d_->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (d_->listenFd < 0) return fail("socket");
        if (::bind(d_->listenFd, addr.Address(), addr.length) != 0) return fail("bind");
        if (::listen(d_->listenFd, 4) != 0) return fail("listen");
        linesPath_ = linesSocketPath;
    }
    // Fills the settings once, so CurrentSettings() has an answer before the loop starts.
    d_->ReadSettings();
    return true;
}

void DeviceLoop::Start()
{
    // A thread that ended through "quit" is still joinable, so a new start needs Stop() first.
    if (d_->thread.joinable()) return;
    d_->stop = false;
    // Set before the thread exists, so Execute refuses from this point on.
    d_->running = true;
    d_->thread = std::thread([this] { d_->Run(); });
}

void DeviceLoop::Stop()
{
    d_->stop = true;
    d_->Wake();
    // The flag is set before the wake, so the loop sees it as soon as the poll returns. A thread
    // cannot join itself: called from a handler on the loop thread, this leaves the join to a
    // later Stop() from another thread.
    if (d_->thread.joinable() && d_->thread.get_id() != std::this_thread::get_id()) d_->thread.join();
    d_->running = false;
}

// Returns at once, from any thread; the loop runs the command in its next turn and the answer
// comes through OnReply.
void DeviceLoop::Command(const QString& line)
{
    {
        std::lock_guard<std::mutex> lock(d_->mutex);
        d_->commands.push_back(line);
    }
    d_->Wake();
}

// Runs the command here and returns its answer. The queues and pacers it may touch have no lock,
// hence the refusal while the loop runs.
QString DeviceLoop::Execute(const QString& line)
{
    if (d_->running) return QStringLiteral("ERROR the loop is running");
    return d_->RunCommand(line);
}

void DeviceLoop::SetLine(const LineSettings& line)
{
    {
        std::lock_guard<std::mutex> lock(d_->mutex);
        d_->ownLine = line;
    }
    d_->Wake(); // the loop takes the new rate at its next turn
}

LineSettings DeviceLoop::Line() const { return d_->OwnLine(); }

// Gives the settings as last read, so a change by the program shows after the next burst or
// command that reads them.
LineSettings DeviceLoop::CurrentSettings() const
{
    std::lock_guard<std::mutex> lock(d_->mutex);
    return d_->settings;
}

uint64_t DeviceLoop::BytesIn() const { return d_->bytesIn; }
uint64_t DeviceLoop::BytesOut() const { return d_->bytesOut; }

ModemLines DeviceLoop::Lines() const
{
    std::lock_guard<std::mutex> lock(d_->mutex);
    return d_->lines;
}

bool DeviceLoop::LoadImage(const QString& path, QString* why) { return d_->LoadImage(path, why); }
bool DeviceLoop::DumpImage(const QString& path, QString* why) const { return d_->DumpImage(path, why); }

// HelpText() puts the device's own commands after this text. A command added to RunCommand needs
// its line here too.
QString DeviceLoop::CommandHelp()
{
    return QStringLiteral(
        "Commands (standard input, one a line; every one also a start option --NAME ARGS):\n"
        "  drop N             drop the N-th reply from now (1 = the next one)\n"
        "  corrupt N [BYTE [COUNT]]  invert byte BYTE (0-based) of the N-th reply (and of\n"
        "                     COUNT-1 replies after it)\n"
        "  split N [AT [MS]]  cut the N-th reply in two after AT bytes (none or 0: half) and\n"
        "                     pause MS (default 200) before the rest\n"
        "  delay MS           every reply starts MS milliseconds late (0: none)\n"
        "  silence on|off     answer nothing / answer again\n"
        "  mute N             answer N more replies, then nothing (silence off answers again)\n"
        "  line SPEED,FRAME   the device's own line, e.g. 4800,8E1; both directions are\n"
        "                     paced by it and a program at another speed is reported\n"
        "  line program       pace by what the program sets on the line\n"
        "  line               the device's line (LINE ...)\n"
        "  group MS           bytes may move in groups up to MS after their wire time, as\n"
        "                     a USB serial adapter's latency timer holds them (default 50;\n"
        "                     never before it; the last byte of a burst exactly on time;\n"
        "                     0: one by one)\n"
        "  settings           SETTINGS <program's speed and frame> [LINE <device's>] [MISMATCH <speed>]\n"
        "                     (a pseudo-terminal keeps no parity: the program's frame reads N)\n"
        "  stats              STATS in= out= line= char_ns= cpu_ns= [mismatch=]\n"
        "  cts|dsr|dcd|ri 0|1 modem lines of the device (side channel, --lines)\n"
        "  load PATH          take the device's memory image from a file\n"
        "  dump PATH          write the device's memory image to a file\n"
        "  help               these commands and the device's own\n"
        "  quit               end the simulator\n");
}

} // namespace zel::sim
