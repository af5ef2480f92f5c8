#include "test_support.h"

#include "core/string_table.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include "core/edition.h"
#include "core/grid_print_layout.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/users.h"
#include "platform/help.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDialog>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <csignal>

namespace zel::test {

void ResetSharedState()
{
    ResetGlobals();
    ResetConfig();
    ResetUsers();
    ResetEditorServices();
}

// The condition is looked at before the deadline, so one that already holds succeeds even with a
// limit of 0, and one that comes true during the last wait still counts.
bool WaitFor(const std::function<bool()>& condition, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    // The loop waits for events as the program's does (its idle work runs
    // when the queue runs empty); the tick wakes it to look again.
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int TraceCount(const QString& prefix)
{
    int n = 0;
    for (const auto& l : TraceLines())
        if (l.startsWith(prefix)) ++n;
    return n;
}

bool TraceHas(const QString& part)
{
    for (const auto& l : TraceLines())
        if (l.contains(part)) return true;
    return false;
}

PtyPair::PtyPair()
{
    // Non-blocking, so that the read loop in ReadAvailable ends when the terminal is drained
    // instead of hanging.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    char name[128] = {};
    ::ptsname_r(master_, name, sizeof name);
    slave_ = QString::fromLocal8Bit(name);
    // The test keeps a slave descriptor of its own open: on Linux a master whose last slave has
    // closed reports an error, which would otherwise happen each time the program closes its port.
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Raw mode, or the line discipline would echo the test's bytes back to the master, hold input
    // until a line end and translate CR and LF.
    termios t{};
    ::tcgetattr(heldSlave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(heldSlave_, TCSANOW, &t);
}

PtyPair::~PtyPair()
{
    if (heldSlave_ >= 0) ::close(heldSlave_);
    if (master_ >= 0) ::close(master_);
}

// Setting -1 keeps the destructor from closing the number again, which may by then belong to
// another file. The held slave stays open until the destructor.
void PtyPair::CloseMaster()
{
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void PtyPair::Write(const QByteArray& bytes)
{
    [[maybe_unused]] ssize_t w = ::write(master_, bytes.constData(), size_t(bytes.size()));
}

// Waits up to waitMs for the first bytes only, then takes what is there. A reply that arrives in
// pieces may need several calls. After CloseMaster, poll skips the negative descriptor, so the
// call waits its time and returns nothing.
QByteArray PtyPair::ReadAvailable(int waitMs)
{
    QByteArray out;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return out;
    char buf[4096];
    ssize_t r;
    while ((r = ::read(master_, buf, sizeof buf)) > 0) out.append(buf, int(r));
    return out;
}

// The path goes into the global ComDevicePaths, where Com1 is entry 0, so comNumber starts at 1;
// the settings record carries just the port's name.
void UseDevice(PortSettings& settings, int comNumber, const QString& devicePath)
{
    ComDevicePaths[size_t(comNumber - 1)] = devicePath;
    settings.SetPortName(QStringLiteral("Com") + QString::number(comNumber));
    settings.DataBits = 4;
    settings.StopBits = 0;
    settings.DTR = 1;
    settings.RTS = 1;
}

TestShellHost::TestShellHost() { BindShellHost(this); }
TestShellHost::~TestShellHost() { BindShellHost(nullptr); }

void TestShellHost::ShowDeferredMessage() { ++deferredShown; }
bool TestShellHost::SaveOpenDataSet()
{
    ++saves;
    return true;
}
void TestShellHost::DefinitionLoaded() { ++definitionsLoaded; }
QString TestShellHost::StatusVersionText() const { return statusText; }
void TestShellHost::ShowModemList() { ++modemLists; }
QString TestShellHost::AskOpenFileName(const QString&, const QString&, const QString&) { return openAnswer; }
void TestShellHost::RefreshAfterLoad() { ++refreshes; }
void TestShellHost::ModuleWindowActivated(const QString& text) { statusText = text; }

// A filter on the application object sees the events of the objects in the main thread, so dialogs
// need no registration.
ModalCloser::ModalCloser() { qApp->installEventFilter(this); }
ModalCloser::~ModalCloser() { qApp->removeEventFilter(this); }

bool ModalCloser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isModal()) {
            shown << dialog->objectName();
            // Rejected from the event loop and not here, because exec() enters its loop after the
            // show event. With the dialog as context the call is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
    }
    return QObject::eventFilter(watched, event);
}



// The hook captures this object, so the destructor must clear it. Queued answers go out first in,
// first out; once the queue is empty each box gets answer_.
MessageRecorder::MessageRecorder(MsgResult answer) : answer_(answer)
{
    SetMessageHook([this](const MessageRequest& r) {
        // Recorded before the callback runs, so the callback finds the box in Messages(). The
        // queue is read after it, so the callback can still queue this box's answer, and a second
        // box raised inside the callback takes its answer first.
        messages_.push_back(r);
        if (whileShown_) whileShown_(r);
        if (!queue_.empty()) {
            const MsgResult a = queue_.front();
            queue_.erase(queue_.begin());
            return a;
        }
        return answer_;
    });
}

MessageRecorder::~MessageRecorder() { SetMessageHook({}); }

QString MessageRecorder::Texts() const
{
    QString r;
    for (const auto& m : messages_) r += m.text + u'\n';
    return r;
}

// Follows symbolic links. The mask drops the file type: a regular file's 0100600 comes back as
// 0600.
int FileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// umask() sets the new mask and returns the old one in one call. The mask belongs to the whole
// process, other threads included.
NoUmask::NoUmask() : old_(::umask(0)) {}
NoUmask::~NoUmask() { ::umask(mode_t(old_)); }

QString TestDataDir() { return QStringLiteral(ZELMONT_TEST_DATA); }

// The process id separates test programs that run at once, the counter the calls within one: in
// process 4711 a first call with "bus" gives "@zelmont-test-4711-1-bus".
QString SideChannelName(const QString& what)
{
    static int made = 0;
    return QStringLiteral("@zelmont-test-%1-%2-%3").arg(QCoreApplication::applicationPid()).arg(++made).arg(what);
}

// Holds 256 four-byte records from offset 0 and 256 eight-byte entries from 1024, which fills the
// 3072 bytes. With more events the oldest are left out; with fewer the remaining slots stay zero.
// Event 300 becomes 35 2C B5 1E (number cut to 44, day 21, event 30), and its address 1200 is
// stored low byte first as B0 04.
std::vector<uint8_t> SystemEventBuffer(int first, int last)
{
    std::vector<uint8_t> b(3072, 0);
    int i = 0;
    for (int n = last; n >= first && i < 256; --n, ++i) {
        const uint8_t rec[4] = {0x35, uint8_t(n), uint8_t(0xA0 | (1 + n % 28)), uint8_t(n % 45)};
        std::copy(rec, rec + 4, b.begin() + 4 * i);
        b[size_t(1024 + 8 * i)] = uint8_t(4 * n);
        b[size_t(1024 + 8 * i + 1)] = uint8_t((4 * n) >> 8);
    }
    return b;
}

QString PdfText(const QString& path, int page)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-layout") << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A program that cannot be started fails the wait too, so a missing tool also gives the marker
    // text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfTitle(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return {};
}

int PdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

HelpPages::HelpPages()
{
    QFile page(prog_.path() + QStringLiteral("/help/Zelmont.html"));
    // mkpath must come before open, which creates no folders. Opening for writing is enough to
    // create the page, which stays empty.
    ready_ = prog_.isValid() && QDir(prog_.path()).mkpath(QStringLiteral("help")) && page.open(QIODevice::WriteOnly);
    page.close();
    qputenv("ZELMONT_PROGRAM_DIR", QFile::encodeName(prog_.path()));
    HelpFile = QStringLiteral("Zelmont.hlp");
    SetUrlOpenerForTests([this](const QUrl& u) {
        opened << u;
        return true;
    });
}

// The opener captures this object and has to go first. The folder itself is removed afterwards,
// when prog_ is destroyed.
HelpPages::~HelpPages()
{
    SetUrlOpenerForTests({});
    HelpFile.clear();
    qunsetenv("ZELMONT_PROGRAM_DIR");
}

StringOverride::StringOverride(int id, const QString& text)
{
    // ReplaceStringTable gets a whole table, so the present strings are copied before the one is
    // changed; inserting last lets the new text win over the copied one.
    QHash<int, QString> t;
    for (int n = 64048; n <= 65535; ++n)
        if (!LoadStr(n).isEmpty()) t.insert(n, LoadStr(n));
    t.insert(id, text);
    ReplaceStringTable(t);
}

// Loads the built-in table and not the one found at the start, so an inner override that ends also
// drops an outer one.
StringOverride::~StringOverride() { LoadBuiltInStringTable(nullptr); }

void SleepToClockPhase(int millisecond)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long target = long(millisecond) * 1000000L;
    timespec at = now;
    at.tv_nsec = target;
    // A phase already reached means the next second's: for 510, a start at .200 waits 310 ms and a
    // start at .700 waits 810 ms. The argument must lie in 0..999.
    if (now.tv_nsec >= target) ++at.tv_sec;
    // The wake-up time is absolute, so a sleep broken by a signal can be repeated unchanged
    // without growing longer.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {}
}

void ExpectContinuationHeadings(const PrintGrid& grid, const std::vector<ContinuationCase>& cases)
{
    for (const ContinuationCase& c : cases) {
        SCOPED_TRACE(c.next);
        const auto heading = ContinuationHeading(grid, c.next);
        // ASSERT leaves this function, so a missing heading skips the cases after it, while a
        // differing text below lets them go on.
        ASSERT_TRUE(heading.has_value());
        EXPECT_EQ(heading->at(size_t(c.col)).trimmed().toStdString(), std::string(c.heading)) << "column " << c.col;
    }
}

ChildRun RunUnderFileSizeLimit(const QString& program, const QString& home, qint64 limitBytes,
                               const QList<std::pair<QString, QString>>& environment, int limitMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    const QString run = home + QStringLiteral("/run");
    QDir().mkpath(run);
    // The runtime folder must be its owner's alone (0700), as the XDG rules ask.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted last, so the caller's values replace the ones set above.
    for (const auto& [name, value] : environment) env.insert(name, value);

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child, so the test process keeps its own limit and signal handling. An ignored
    // signal stays ignored across exec, hence the explicit default for SIGXFSZ.
    child.setChildProcessModifier([limitBytes] {
        // Between fork and exec: only calls that are safe there.
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(limitBytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
    });
    ChildRun result;
    child.start(program, {});
    if (!child.waitForStarted(10000)) return result;
    if (!child.waitForFinished(limitMs)) {
        child.kill();
        child.waitForFinished(5000);
        // Output written before the kill is kept for the test's message; both codes stay -1, which
        // marks the timeout.
        result.output = QString::fromUtf8(child.readAllStandardOutput());
        return result;
    }
    result.output = QString::fromUtf8(child.readAllStandardOutput());
    // After a crash QProcess's exit code is the signal's number.
    if (child.exitStatus() == QProcess::CrashExit) result.crashSignal = child.exitCode();
    else {
        result.crashSignal = 0;
        result.exitCode = child.exitCode();
    }
    return result;
}

} // namespace zel::test
