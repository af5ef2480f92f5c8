#include "comm/serial_component.h"

#include "core/config.h"
#include "core/link_trace.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/precise_timer.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zel {

// ---------------------------------------------------------------- tables

namespace {

constexpr int kBps[13] = {110, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr speed_t kSpeed[13] = {B110, B300, B1200, B2400, B4800, B9600, B19200, B38400, B57600, B115200, B230400, B460800, B921600};
// Event bits by TC32EventState ordinal.
constexpr uint32_t kEventBits[9] = {kEvBreak, kEvCts, kEvDsr, kEvErr, kEvRing, kEvRlsd, kEvRxChar, kEvRxFlag, kEvTxEmpty};
const char* const kParityNames[5] = {"None", "Odd", "Even", "Mark", "Space"};
const char* const kStopNames[3] = {"1", "1,5", "2"};

constexpr uint32_t kEvHangUp = 0x10000; // internal: the device went away
constexpr int kTransferLimitMs = 2000;
constexpr int kReadGapMs = 250;
constexpr int kEventWaitMs = 10000;
constexpr int kLineSampleMs = 200;
constexpr int kMinInputQueue = 4096;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

DevicePathResolver g_resolver;

class TtyLines : public LineControl {
public:
    std::optional<int> ModemStatus(int fd) override
    {
        int st = 0;
        if (::ioctl(fd, TIOCMGET, &st) != 0) return std::nullopt;
        return st;
    }
    bool SetLine(int fd, int line, bool on) override
    {
        return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
    }
};

void DrainEventFd(int fd)
{
    uint64_t v;
    while (::read(fd, &v, sizeof v) == sizeof v) {}
}

void SignalEventFd(int fd)
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(fd, &one, sizeof one);
}

} // namespace

uint32_t PlatformEventMask(TC32EventType events)
{
    uint32_t m = 0;
    for (int i = 0; i < 9; ++i)
        if (events & (1u << i)) m |= kEventBits[i];
    return m;
}

int BaudRateBps(int ordinal) { return ordinal >= 0 && ordinal < 13 ? kBps[ordinal] : 0; }
int DataBitsOf(int ordinal) { return ordinal + 4; }

double BitsPerCharacter(TParity parity, TStopbits stopbits, TDatabits databits)
{
    const double stop = stopbits == sb1_0 ? 1.0 : stopbits == sb1_5 ? 1.5 : 2.0;
    return 1.0 + DataBitsOf(databits) + (parity == paNone ? 0 : 1) + stop;
}

std::chrono::nanoseconds RxGatherTime(int bitsPerSecond, double bitsPerChar)
{
    constexpr std::chrono::milliseconds least(2), most(20);
    if (bitsPerSecond <= 0 || bitsPerChar <= 0) return least;
    // Whole milliseconds (the event loop's timers count in them), rounded
    // up: never less than the two characters.
    const auto two = std::chrono::milliseconds(int64_t(std::ceil(2.0 * bitsPerChar * 1e3 / bitsPerSecond - 1e-9)));
    return std::clamp<std::chrono::milliseconds>(two, least, most);
}

std::chrono::nanoseconds RxRestTime(int awaited, std::chrono::nanoseconds gather, std::chrono::nanoseconds perChar)
{
    if (awaited <= 0) return gather;
    return std::clamp(perChar * (awaited - 1), std::chrono::nanoseconds(0), gather);
}

LineControl& TtyLineControl()
{
    static TtyLines lines;
    return lines;
}

void SetDevicePathResolver(DevicePathResolver resolver) { g_resolver = std::move(resolver); }

QString DevicePathOf(const QString& portName)
{
    if (g_resolver) {
        const QString p = g_resolver(portName);
        if (!p.isEmpty()) return p;
    }
    if (portName.startsWith(u'/')) return portName;
    const QString configured = PortDevicePath(portName);
    return configured.isEmpty() ? portName : configured;
}

// ---------------------------------------------------------------- handle

// The input queue of an open port, the driver's input queue of this
// component: while received characters are watched, the main thread reads
// the device into this queue once per gathered batch and the handler takes
// the bytes from it (ReadBlock). Only the main thread touches it.
struct InputQueue {
    std::vector<uint8_t> bytes; // a ring of bytes.size()
    size_t head = 0;            // oldest byte
    size_t count = 0;
    bool ended = false;         // the device went away
    bool full = false;          // no room: the device keeps the rest until the handler takes bytes

    size_t Put(const uint8_t* b, size_t n)
    {
        n = std::min(n, bytes.size() - count);
        const size_t tail = (head + count) % bytes.size();
        const size_t first = std::min(n, bytes.size() - tail);
        std::memcpy(bytes.data() + tail, b, first);
        std::memcpy(bytes.data(), b + first, n - first);
        count += n;
        return n;
    }
    size_t Take(uint8_t* b, size_t n)
    {
        n = std::min(n, count);
        const size_t first = std::min(n, bytes.size() - head);
        std::memcpy(b, bytes.data() + head, first);
        std::memcpy(b + first, bytes.data(), n - first);
        head = (head + n) % bytes.size();
        count -= n;
        return n;
    }
};

struct PortHandle {
    int fd = -1;
    std::atomic<bool> open{false};
    // How long a stream is gathered (RxGatherTime of the line's setting; it
    // changes with the speed while the port is open).
    std::atomic<int64_t> gatherNs{RxGatherTime(9600, 10).count()};
    // Set while received characters are watched: the main thread reads the
    // device into the input queue.
    bool queued = false;
    InputQueue input;
    ~PortHandle()
    {
        if (fd >= 0) ::close(fd);
    }
};

// ---------------------------------------------------------------- event thread

// Sleeps in poll() on one control event, which carries the requests of the
// main thread (stop, a line change), and samples the modem lines of a real
// port. Received characters are not its business: the main thread waits for
// them in its own event loop, so that a batch of bytes costs one wake-up of
// one thread.
class TC32Thread {
public:
    using Post = std::function<void(uint32_t mask)>;
    TC32Thread(std::shared_ptr<PortHandle> handle, TC32EventType events, LineControl* lines, bool sampleLines, Post post)
        : handle_(std::move(handle)), eventMask_(PlatformEventMask(events)), lines_(lines),
          sampleLines_(sampleLines), post_(std::move(post))
    {
        controlFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (lines_ && (eventMask_ & (kEvCts | kEvDsr | kEvRlsd | kEvRing)))
            lastStatus_ = lines_->ModemStatus(handle_->fd);
        thread_ = std::thread([this] { Execute(); });
    }
    ~TC32Thread()
    {
        SignalStop();
        if (thread_.joinable()) thread_.join();
        if (controlFd_ >= 0) ::close(controlFd_);
    }
    void SignalStop() { Request(kStop); }
    void LineChanged() { Request(kLine); }

private:
    static constexpr uint32_t kStop = 1, kLine = 4;
    void Request(uint32_t what)
    {
        requests_.fetch_or(what, std::memory_order_acq_rel);
        SignalEventFd(controlFd_);
    }

    uint32_t LineEvents()
    {
        if (!lines_ || !(eventMask_ & (kEvCts | kEvDsr | kEvRlsd | kEvRing))) return 0;
        const auto st = lines_->ModemStatus(handle_->fd);
        uint32_t m = 0;
        if (st && lastStatus_) {
            const int changed = *st ^ *lastStatus_;
            if (changed & TIOCM_CTS) m |= kEvCts;
            if (changed & TIOCM_DSR) m |= kEvDsr;
            if (changed & TIOCM_CD) m |= kEvRlsd;
            if ((changed & TIOCM_RI) && !(*st & TIOCM_RI)) m |= kEvRing; // trailing edge of a ring
        } else if (st.has_value() != lastStatus_.has_value()) {
            m |= kEvCts;
        }
        lastStatus_ = st;
        return m & eventMask_;
    }

    void Execute()
    {
        for (;;) {
            pollfd control{controlFd_, POLLIN, 0};
            const int rc = ::poll(&control, 1, sampleLines_ ? kLineSampleMs : kEventWaitMs);
            if (rc < 0 && errno != EINTR) break;
            uint32_t requests = 0;
            if (rc > 0 && control.revents) {
                DrainEventFd(controlFd_);
                requests = requests_.exchange(0, std::memory_order_acq_rel);
            }
            if (requests & kStop) break;
            uint32_t mask = 0;
            if ((requests & kLine) || sampleLines_) mask |= LineEvents();
            if (mask) post_(mask);
        }
    }

    std::shared_ptr<PortHandle> handle_;
    uint32_t eventMask_;
    LineControl* lines_;
    bool sampleLines_;
    Post post_;
    std::optional<int> lastStatus_;
    std::atomic<uint32_t> requests_{0};
    int controlFd_ = -1;
    std::thread thread_;
};

namespace {

// A read straight from the device: what arrives within 2000 ms, ended by a
// 250 ms gap (done: bytes the caller already has, so that the gap rule
// applies from the start).
int ReadDevice(int fd, uint8_t* buffer, int count, int done = 0)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTransferLimitMs);
    while (done < count) {
        const ssize_t r = ::read(fd, buffer + done, size_t(count - done));
        if (r > 0) {
            done += int(r);
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EINTR) return done > 0 ? done : -1;
        int wait = MsLeft(deadline);
        if (done > 0) wait = std::min(wait, kReadGapMs);
        if (wait == 0) return done > 0 ? done : -1;
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, wait);
        if (rc == 0) return done > 0 ? done : -1;
        if (rc < 0 && errno != EINTR) return done > 0 ? done : -1;
        if (rc > 0 && !(p.revents & POLLIN)) return done > 0 ? done : -1;
    }
    return done;
}

// Reads what the device holds straight into the free part of the input
// queue: the number of bytes read, -1 when the device is gone (an error
// other than "nothing yet"; a read of nothing is not an end, the line asks
// for no minimum count). A queue left without room is marked full.
int ReadIntoQueue(PortHandle& h)
{
    InputQueue& q = h.input;
    int total = 0;
    for (;;) {
        const size_t room = q.bytes.size() - q.count;
        if (room == 0) {
            q.full = true;
            return total;
        }
        const size_t tail = (q.head + q.count) % q.bytes.size();
        const size_t want = std::min(room, q.bytes.size() - tail);
        const ssize_t r = ::read(h.fd, q.bytes.data() + tail, want);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 || (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return total;
        if (r < 0) return total > 0 ? total : -1;
        q.count += size_t(r);
        total += int(r);
        if (size_t(r) < want) return total; // all there was
    }
}

// The gathering time in milliseconds (RxGatherTime gives whole ones).
int GatherMs(const PortHandle& h)
{
    const int64_t ns = h.gatherNs.load(std::memory_order_relaxed);
    return int(std::max<int64_t>(1, ns / 1000000));
}

} // namespace

// ---------------------------------------------------------------- component

TComm64::TComm64(QObject* owner) : QObject(owner)
{
    rxWatch_.setEnabled(false);
    connect(&rxWatch_, &QSocketNotifier::activated, this, [this] {
        rxWatch_.setEnabled(false);
        TakeInput(true);
    });
}

void TComm64::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != rxGather_.timerId()) {
        QObject::timerEvent(e);
        return;
    }
    rxGather_.stop(); // one rest
    TakeInput(false);
}

void TComm64::TakeInput(bool woken)
{
    const auto h = OwnHandle();
    if (!h || !h->open || !h->queued || h->input.ended) return;
    const int got = ReadIntoQueue(*h);
    bool gone = got < 0;
    if (got == 0 && woken) {
        // Woken with nothing to read: a device that is readable or hung up
        // and gives no byte is at its end (else a spurious wake).
        pollfd p{h->fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && p.revents) gone = true;
    }
    uint32_t mask = 0;
    if (gone) {
        // Not watched again; the event says so once.
        h->input.ended = true;
        mask |= kEvHangUp;
    }
    if (got > 0) mask |= kEvRxChar;
    if (!gone && !h->input.full) {
        // A line that goes on is rested on: what comes meanwhile is taken
        // at the end of the gathering time, in one read. A quiet line wakes
        // the thread at its next byte.
        if (got > 0) RestAfterBatch(*h, got);
        else Watch();
    }
    if (mask) DispatchCommEvents(mask);
}

void TComm64::StartRest(int ms)
{
    // A new rest for every batch, started before the handler runs: a
    // handler that waits in a loop of its own (a message) still has the
    // line taken and its end seen meanwhile, which the timer of the event
    // being handled would not do.
    restMs_ = ms;
    StartPrecise(rxGather_, ms, this);
}

void TComm64::Watch()
{
    rxGather_.stop();
    rxWatch_.setEnabled(true);
}

void TComm64::RestAfterBatch(const PortHandle& h, int got)
{
    awaited_ = std::max(0, awaited_ - got);
    Rest(h);
}

void TComm64::Rest(const PortHandle& h)
{
    if (awaited_ == 0) {
        StartRest(GatherMs(h));
        return;
    }
    const int bps = kBps[baud_];
    const auto perChar = std::chrono::nanoseconds(
        bps > 0 ? int64_t(BitsPerCharacter(parity_, stopbits_, databits_) * 1e9 / bps) : 0);
    // Whole milliseconds, rounded down: a rest that ends early only reads
    // fewer bytes.
    const auto rest = RxRestTime(awaited_, std::chrono::nanoseconds(h.gatherNs.load(std::memory_order_relaxed)), perChar);
    const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(rest).count());
    if (ms > 0) StartRest(ms);
    else Watch();
}

void TComm64::AwaitInput(int count)
{
    const auto h = Handle();
    if (!h || !h->open || !h->queued || h->input.ended) {
        awaited_ = 0;
        return;
    }
    awaited_ = std::max(0, count - int(h->input.count));
    // A rest under way is cut to the new need; a watched line wakes at its
    // next byte anyway, and a full queue waits for the handler.
    if (awaited_ > 0 && rxGather_.isActive()) {
        rxGather_.stop();
        Rest(*h);
    }
}

void TComm64::ResumeInput()
{
    const auto h = Handle();
    if (!h || !h->open || !h->queued || h->input.ended) return;
    if (!rxGather_.isActive() && !rxWatch_.isEnabled()) rxWatch_.setEnabled(true);
}

TComm64::~TComm64() { Close(); }

std::shared_ptr<PortHandle> TComm64::Handle() const
{
    std::lock_guard<std::mutex> lock(handleMutex_);
    return handle_;
}

bool TComm64::IsOpen() const
{
    const auto h = Handle();
    return h && h->open.load();
}

void TComm64::SetLineControl(LineControl* control) { lines_ = control; }

void TComm64::NotifyLineChange()
{
    if (waitThread_) waitThread_->LineChanged();
}

bool TComm64::Open()
{
    Close();
    awaited_ = 0;
    lastError_.clear();
    unsupported_.clear();
    if (DeviceName.trimmed().isEmpty()) {
        // No port named: nothing to open (and never the folder "/dev/").
        lastError_ = QStringLiteral("nie wybrano portu");
        return false;
    }
    QString path = DevicePathOf(DeviceName);
    int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && !DeviceName.startsWith(u'/')) {
        const QString alt = QStringLiteral("/dev/") + DeviceName;
        fd = ::open(QFile::encodeName(alt).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) path = alt;
    }
    if (fd < 0) {
        lastError_ = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        lastError_ = QStringLiteral("%1: to nie jest port szeregowy").arg(path);
        ::close(fd);
        return false;
    }
    // No sharing: one program at a time on a port.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lastError_ = QStringLiteral("%1: port jest już w użyciu").arg(path);
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~tcflag_t(CRTSCTS);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);

    auto h = std::make_shared<PortHandle>();
    h->fd = fd;
    h->open = true;
    h->queued = (PlatformEventMask(MonitorEvents) & kEvRxChar) != 0;
    if (h->queued) h->input.bytes.resize(size_t(std::max(ReadBufferSize, kMinInputQueue)));
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        handle_ = h;
    }
    path_ = path;
    for (int which = 0; which < 4; ++which) {
        if (!ApplySetting(which)) {
            const QString why = lastError_;
            Close();
            lastError_ = why;
            return false;
        }
    }
    UpdateGatherTime();
    lastModemStatus_ = Lines().ModemStatus(fd);
    if (!lastModemStatus_)
        TraceLine(QStringLiteral("Port %1: brak linii stanu modemu, CTS przyjęte jako włączone").arg(path));
    {
        int counts[4];
        serial_icounter_struct ic{};
        // A pseudo-terminal keeps no line-error counts: then none are asked for.
        hasErrorCounts_ = ::ioctl(fd, TIOCGICOUNT, &ic) == 0;
        if (hasErrorCounts_) {
            counts[0] = ic.frame; counts[1] = ic.parity; counts[2] = ic.overrun; counts[3] = ic.brk;
        } else {
            counts[0] = counts[1] = counts[2] = counts[3] = 0;
        }
        std::memcpy(lastErrorCounts_, counts, sizeof counts);
    }
    ++generation_;
    const uint64_t gen = generation_;
    // A real port with modem lines is sampled for line changes; a device
    // without them (a pseudo-terminal) sleeps in its wait.
    const bool sample = lastModemStatus_.has_value() && lines_ == nullptr;
    waitThread_ = std::make_unique<TC32Thread>(h, MonitorEvents, &Lines(), sample,
                                               [this, gen](uint32_t mask) { PostEvent(gen, mask); });
    if (h->queued) {
        rxWatch_.setSocket(fd);
        rxWatch_.setEnabled(true);
    }
    return true;
}

void TComm64::Close()
{
    std::shared_ptr<PortHandle> h;
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        h = handle_;
    }
    if (!h) return;
    rxGather_.stop();
    awaited_ = 0;
    rxWatch_.setSocket(-1); // (disables it) before the device is closed
    waitThread_.reset();
    // The input still waiting is purged while the port is still open.
    if (h->open.load()) ::tcflush(h->fd, TCIFLUSH);
    h->open = false;
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        handle_.reset();
    }
    ++generation_;
}

namespace {

QEvent::Type LineEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

struct LineEvent : QEvent {
    LineEvent(uint64_t g, uint32_t m) : QEvent(LineEventType()), generation(g), mask(m) {}
    uint64_t generation;
    uint32_t mask;
};

} // namespace

void TComm64::PostEvent(uint64_t generation, uint32_t mask)
{
    // Nothing of the event is touched here once it is posted.
    auto* e = new LineEvent(generation, mask);
    posted_.fetch_add(1, std::memory_order_release);
    std::lock_guard<std::mutex> lock(postMutex_);
    QCoreApplication::postEvent(this, e);
}

void TComm64::customEvent(QEvent* e)
{
    // Before the event is looked at: its filling by the posting thread
    // happened before.
    posted_.load(std::memory_order_acquire);
    { std::lock_guard<std::mutex> lock(postMutex_); }
    if (e->type() != LineEventType()) {
        QObject::customEvent(e);
        return;
    }
    const auto* line = static_cast<const LineEvent*>(e);
    // An event of a port closed meanwhile is not dispatched.
    if (line->generation != generation_ || !IsOpen()) return;
    DispatchCommEvents(line->mask);
}

bool TComm64::ApplySetting(int which)
{
    const auto h = Handle();
    if (!h || !h->open) return true;
    unsupported_.clear();
    if (which == 2 && stopbits_ == sb1_5) {
        unsupported_ = LoadStr(kNoStopBits15Text);
        lastError_ = QStringLiteral("Port %1: %2").arg(path_, unsupported_);
        return false;
    }
    if (which == 3 && databits_ == da4) {
        unsupported_ = LoadStr(kNoDataBits4Text);
        lastError_ = QStringLiteral("Port %1: %2").arg(path_, unsupported_);
        return false;
    }
    termios t{};
    if (::tcgetattr(h->fd, &t) != 0) {
        lastError_ = QStringLiteral("Port %1: nie można odczytać ustawień linii").arg(path_);
        return false;
    }
    switch (which) {
    case 0:
        ::cfsetispeed(&t, kSpeed[baud_]);
        ::cfsetospeed(&t, kSpeed[baud_]);
        break;
    case 1:
        t.c_cflag &= ~tcflag_t(PARENB | PARODD | CMSPAR);
        if (parity_ == paOdd) t.c_cflag |= PARENB | PARODD;
        if (parity_ == paEven) t.c_cflag |= PARENB;
        if (parity_ == paMark) t.c_cflag |= PARENB | PARODD | CMSPAR;
        if (parity_ == paSpace) t.c_cflag |= PARENB | CMSPAR;
        break;
    case 2:
        if (stopbits_ == sb2_0) t.c_cflag |= CSTOPB; else t.c_cflag &= ~tcflag_t(CSTOPB);
        break;
    case 3: {
        static const tcflag_t sizes[5] = {CS5, CS5, CS6, CS7, CS8};
        t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | sizes[databits_];
        break;
    }
    }
    // A device that does not take a setting may refuse the whole call
    // (EINVAL); the read-back below tells what it kept.
    if (::tcsetattr(h->fd, TCSANOW, &t) != 0 && errno != EINVAL) {
        static const char* const items[4] = {"prędkość", "parzystość", "bity stopu", "bity danych"};
        lastError_ = QStringLiteral("Port %1: urządzenie odrzuciło ustawienie: %2 (%3)")
                         .arg(path_, QString::fromUtf8(items[which]), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Read back: a device that does not keep a setting (a pseudo-terminal
    // keeps no parity and always 8 data bits) is noted and the link goes on.
    termios r{};
    if (::tcgetattr(h->fd, &r) != 0) return true;
    QString lost;
    switch (which) {
    case 0:
        if (::cfgetospeed(&r) != kSpeed[baud_]) lost = QStringLiteral("prędkość %1").arg(kBps[baud_]);
        break;
    case 1:
        if ((r.c_cflag & (PARENB | PARODD | CMSPAR)) != (t.c_cflag & (PARENB | PARODD | CMSPAR)))
            lost = QStringLiteral("parzystość %1").arg(QString::fromLatin1(kParityNames[parity_]));
        break;
    case 2:
        if ((r.c_cflag & CSTOPB) != (t.c_cflag & CSTOPB))
            lost = QStringLiteral("bity stopu %1").arg(QString::fromLatin1(kStopNames[stopbits_]));
        break;
    case 3:
        if ((r.c_cflag & CSIZE) != (t.c_cflag & CSIZE)) lost = QStringLiteral("bity danych %1").arg(databits_ + 4);
        break;
    }
    if (!lost.isEmpty())
        TraceLine(QStringLiteral("Port %1: urządzenie nie zachowuje ustawienia: %2").arg(path_, lost));
    return true;
}

void TComm64::UpdateGatherTime()
{
    if (const auto h = Handle())
        h->gatherNs.store(RxGatherTime(kBps[baud_], BitsPerCharacter(parity_, stopbits_, databits_)).count(),
                          std::memory_order_relaxed);
}

bool TComm64::SetBaudRate(TBaudRate v)
{
    if (v > cbr921600) return false;
    baud_ = v;
    const bool ok = ApplySetting(0);
    UpdateGatherTime();
    return ok;
}

bool TComm64::SetParity(TParity v)
{
    if (v > paSpace) return false;
    parity_ = v;
    const bool ok = ApplySetting(1);
    UpdateGatherTime();
    return ok;
}

bool TComm64::SetStopbits(TStopbits v)
{
    if (v > sb2_0) return false;
    const TStopbits old = stopbits_;
    stopbits_ = v;
    if (!ApplySetting(2)) {
        if (v == sb1_5) stopbits_ = old;
        return false;
    }
    UpdateGatherTime();
    return true;
}

bool TComm64::SetDatabits(TDatabits v)
{
    if (v > da8) return false;
    const TDatabits old = databits_;
    databits_ = v;
    if (!ApplySetting(3)) {
        if (v == da4) databits_ = old;
        return false;
    }
    UpdateGatherTime();
    return true;
}

bool TComm64::SetDtr(int on)
{
    const auto h = Handle();
    if (!h || !h->open) return false;
    return Lines().SetLine(h->fd, TIOCM_DTR, on == 1);
}

bool TComm64::SetRts(int on)
{
    const auto h = Handle();
    if (!h || !h->open) return false;
    return Lines().SetLine(h->fd, TIOCM_RTS, on == 1);
}

bool TComm64::HasModemLines()
{
    const auto h = Handle();
    return h && h->open && Lines().ModemStatus(h->fd).has_value();
}

bool TComm64::CtsState()
{
    const auto h = Handle();
    if (!h || !h->open) return false;
    const auto st = Lines().ModemStatus(h->fd);
    if (!st) return true;
    return (*st & TIOCM_CTS) != 0;
}

void TComm64::PurgeInput()
{
    const auto h = Handle();
    if (!h || !h->open) return;
    ::tcflush(h->fd, TCIFLUSH);
    awaited_ = 0;
    if (!h->queued) return;
    h->input.head = h->input.count = 0;
    if (std::exchange(h->input.full, false)) ResumeInput();
}

int TComm64::WriteBlock(const uint8_t* buffer, int count)
{
    const auto h = Handle();
    if (!h || !h->open || count < 0) return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTransferLimitMs);
    int done = 0;
    while (done < count) {
        const ssize_t w = ::write(h->fd, buffer + done, size_t(count - done));
        if (w > 0) {
            done += int(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR) return -1;
        const int left = MsLeft(deadline);
        if (left == 0 || !h->open) return -1;
        pollfd p{h->fd, POLLOUT, 0};
        if (::poll(&p, 1, left) < 0 && errno != EINTR) return -1;
        if (p.revents & (POLLERR | POLLNVAL)) return -1;
    }
    return done;
}

int TComm64::ReadBlock(uint8_t* buffer, int count)
{
    const auto h = Handle();
    if (!h || !h->open || count < 0) return -1;
    if (count == 0) return 0;
    if (!h->queued) return ReadDevice(h->fd, buffer, count);
    // First what the input queue holds (the older bytes), then the rest from
    // the device with the same limits as a read of the device.
    InputQueue& q = h->input;
    const int done = int(q.Take(buffer, size_t(count)));
    if (q.full && q.count < q.bytes.size()) {
        q.full = false;
        ResumeInput();
    }
    if (done == count || q.ended) return done > 0 ? done : -1;
    return ReadDevice(h->fd, buffer, count, done);
}

void TComm64::DispatchCommEvents(uint32_t mask)
{
    const auto h = OwnHandle();
    int errors = 0;
    int waiting = 0;
    if (h && h->open) {
        serial_icounter_struct ic{};
        if (hasErrorCounts_ && ::ioctl(h->fd, TIOCGICOUNT, &ic) == 0) {
            const int now[4] = {ic.frame, ic.parity, ic.overrun, ic.brk};
            if (now[0] != lastErrorCounts_[0]) errors |= kCeFrame;
            if (now[1] != lastErrorCounts_[1]) errors |= kCeRxParity;
            if (now[2] != lastErrorCounts_[2]) errors |= kCeOverrun;
            if (now[3] != lastErrorCounts_[3]) errors |= kCeBreak;
            std::memcpy(lastErrorCounts_, now, sizeof now);
        }
        if (h->queued) {
            waiting = int(h->input.count);
        } else if (::ioctl(h->fd, FIONREAD, &waiting) != 0) {
            waiting = 0;
        }
    }
    if (errors) {
        const uint32_t monitored = PlatformEventMask(MonitorEvents);
        if (errors & (kCeFrame | kCeRxParity | kCeOverrun)) mask |= kEvErr & monitored;
        if (errors & kCeBreak) mask |= kEvBreak & monitored;
    }
    const bool hungUp = (mask & kEvHangUp) != 0;
    mask &= ~kEvHangUp;

    if (mask & kEvRxChar) {
        if (OnRxCharSignal) OnRxCharSignal(*this, waiting);
        else PurgeInput(); // nobody reads: the queue does not fill
        // A handler that took only part of the bytes hears of the rest in an
        // event of its own, as of bytes that wait in a device.
        if (h && h->queued && h->open.load()) {
            const size_t left = h->input.count;
            if (left > 0 && left < size_t(waiting)) PostEvent(generation_, kEvRxChar);
        }
    }
    if ((mask & kEvRxFlag) && OnRxFlagSignal) OnRxFlagSignal(*this);
    if ((mask & kEvCts) && OnCTSSignal && h && h->open) {
        const auto st = Lines().ModemStatus(h->fd);
        if (st) OnCTSSignal(*this, (*st & TIOCM_CTS) != 0);
    }
    if ((mask & kEvBreak) && OnBreakSignal) OnBreakSignal(*this);
    if ((mask & kEvDsr) && OnDSRSignal && h && h->open) {
        const auto st = Lines().ModemStatus(h->fd);
        OnDSRSignal(*this, st && (*st & TIOCM_DSR));
    }
    if ((mask & kEvErr) && OnErrorSignal) OnErrorSignal(*this, errors);
    if ((mask & kEvRing) && OnRingSignal) OnRingSignal(*this);
    if ((mask & kEvRlsd) && OnRLSDSignal) OnRLSDSignal(*this);
    if ((mask & kEvTxEmpty) && OnTxEmptySignal) OnTxEmptySignal(*this);
    Tag = mask;
    ++dispatchedEvents_;
    if (hungUp && IsOpen()) {
        // What was still waiting has been read above; the port is closed
        // (its thread ends) and the user of the port is told.
        TraceLine(QStringLiteral("Port %1: urządzenie się rozłączyło").arg(path_));
        Close();
        if (OnDeviceLost) OnDeviceLost(*this);
    }
}

} // namespace zel
