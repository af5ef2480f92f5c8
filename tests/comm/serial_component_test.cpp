// The serial-port component on a pseudo-terminal: opening by name, line
// settings applied and read back, modem lines through the line control,
// blocking transfers and the order of the line events.
#include "comm/serial_component.h"
#include "line_control_double.h"
#include "serial_test_support.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace zel {
namespace {

using test::PtyPair;
using test::WaitFor;

TEST(TComm64, EventSetTranslatesToTheEventBits)
{
    EXPECT_EQ(PlatformEventMask(EventBit(evCTS) | EventBit(evRxChar) | EventBit(evRxFlag)), 0x0Bu);
    EXPECT_EQ(PlatformEventMask(kAllEvents), 0x1FFu);
    EXPECT_EQ(PlatformEventMask(EventBit(evBreak)), 0x40u);
    EXPECT_EQ(BaudRateBps(cbr110), 110);
    EXPECT_EQ(BaudRateBps(cbr4800), 4800);
    EXPECT_EQ(BaudRateBps(cbr921600), 921600);
    EXPECT_EQ(BaudRateBps(13), 0);
    EXPECT_EQ(DataBitsOf(da8), 8);
}

TEST(TComm64, ClosedPortMovesNothing)
{
    TComm64 c;
    uint8_t b[9] = {};
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(c.WriteBlock(b, 9), -1);
    EXPECT_EQ(c.ReadBlock(b, 9), -1);
    EXPECT_FALSE(c.CtsState());
    EXPECT_FALSE(c.SetDtr(1));
}

TEST(TComm64, OpensARelativeNameUnderDev)
{
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath().mid(5); // "pts/N": the plain open fails, "/dev/" + name opens
    ASSERT_TRUE(c.Open()) << qPrintable(c.LastError());
    EXPECT_EQ(c.DevicePath(), pty.SlavePath());
    c.Close();
    EXPECT_FALSE(c.IsOpen());
}

TEST(TComm64, MissingDeviceAndSecondUserFailWithAReason)
{
    TComm64 c;
    c.DeviceName = QStringLiteral("/dev/zelmont-no-such-port");
    EXPECT_FALSE(c.Open());
    EXPECT_FALSE(c.LastError().isEmpty());

    PtyPair pty;
    TComm64 first, second;
    first.DeviceName = second.DeviceName = pty.SlavePath();
    ASSERT_TRUE(first.Open());
    EXPECT_FALSE(second.Open()) << "one program at a time on a port";
    EXPECT_TRUE(second.LastError().contains(QStringLiteral("w użyciu")));
}

TEST(TComm64, SpeedChangeWhileOpenKeepsTheOtherSettings)
{
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    c.SetStopbits(sb2_0);
    ASSERT_TRUE(c.Open());
    ASSERT_TRUE(c.SetBaudRate(cbr4800));
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.MasterFd(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B4800));
    EXPECT_TRUE(t.c_cflag & CSTOPB) << "stop bits stay as the device had them";
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
}

TEST(TComm64, SettingsTermiosCannotExpressAreRefused)
{
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    c.SetStopbits(sb1_5);
    EXPECT_FALSE(c.Open()) << "1.5 stop bits: a clear error, no substitute";
    EXPECT_TRUE(c.LastError().contains(QStringLiteral("1,5")));
    EXPECT_FALSE(c.IsOpen());

    c.SetStopbits(sb1_0);
    ASSERT_TRUE(c.Open());
    EXPECT_FALSE(c.SetDatabits(da4));
    EXPECT_TRUE(c.LastError().contains(QStringLiteral("4 bity")));
    EXPECT_EQ(c.Databits(), da8) << "the refused value is not kept";
    EXPECT_TRUE(c.IsOpen());
}

TEST(TComm64, ModemLinesThroughTheLineControl)
{
    PtyPair pty;
    test::LineControlDouble lines;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    c.SetLineControl(&lines);
    ASSERT_TRUE(c.Open());
    EXPECT_TRUE(c.SetDtr(1));
    EXPECT_TRUE(lines.dtr);
    EXPECT_TRUE(c.SetRts(0));
    EXPECT_FALSE(lines.rts);
    lines.cts = false;
    EXPECT_FALSE(c.CtsState()) << "a real line reports its real state";
    lines.hasLines = false;
    EXPECT_TRUE(c.CtsState()) << "no modem-status lines at all: CTS counts as on";
    EXPECT_FALSE(c.SetDtr(1));

    // A pseudo-terminal through the tty ioctls has no modem lines either.
    TComm64 plain;
    PtyPair other;
    plain.DeviceName = other.SlavePath();
    ASSERT_TRUE(plain.Open());
    EXPECT_FALSE(plain.HasModemLines());
    EXPECT_TRUE(plain.CtsState());
}

TEST(TComm64, LineEventsReachTheMainThreadInOrder)
{
    PtyPair pty;
    test::LineControlDouble lines;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    c.SetLineControl(&lines);
    QStringList order;
    QByteArray got;
    c.OnRxCharSignal = [&](TComm64& comm, int count) {
        order << QStringLiteral("rx");
        QByteArray b(count, '\0');
        const int n = comm.ReadBlock(reinterpret_cast<uint8_t*>(b.data()), count);
        if (n > 0) got += b.left(n);
    };
    c.OnCTSSignal = [&](TComm64&, bool on) { order << (on ? QStringLiteral("cts1") : QStringLiteral("cts0")); };
    ASSERT_TRUE(c.Open());

    pty.Write("hello");
    ASSERT_TRUE(WaitFor([&] { return got == "hello"; }));

    lines.cts = false;
    c.NotifyLineChange();
    ASSERT_TRUE(WaitFor([&] { return order.contains(QStringLiteral("cts0")); }));

    // One event carrying both: received characters first.
    order.clear();
    lines.cts = true;
    c.DispatchCommEvents(kEvCts | kEvRxChar);
    EXPECT_EQ(order, (QStringList{QStringLiteral("rx"), QStringLiteral("cts1")}));
    EXPECT_EQ(c.Tag, kEvCts | kEvRxChar);
}

TEST(TComm64, LongInputArrivesWholeAndInOrderThroughSmallReads)
{
    // More than the input queue holds, read by a handler that takes at most
    // 100 bytes an event: the queue fills, the thread waits for room, the
    // rest of each event's bytes comes in an event of its own.
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    QByteArray got;
    c.OnRxCharSignal = [&](TComm64& comm, int count) {
        QByteArray b(std::min(count, 100), '\0');
        const int n = b.isEmpty() ? 0 : comm.ReadBlock(reinterpret_cast<uint8_t*>(b.data()), int(b.size()));
        if (n > 0) got += b.left(n);
    };
    ASSERT_TRUE(c.Open());
    QByteArray sent;
    for (int i = 0; i < 20000; ++i) sent += char((i * 7 + i / 251) & 0xFF);
    // The far end writes as much as the line takes each time round.
    int off = 0;
    ASSERT_TRUE(WaitFor([&] {
        ssize_t w = 1;
        while (off < sent.size() && w > 0) {
            w = ::write(pty.MasterFd(), sent.constData() + off, size_t(sent.size() - off));
            if (w > 0) off += int(w);
        }
        return got.size() >= sent.size();
    }));
    EXPECT_EQ(got, sent);
    EXPECT_LT(c.DispatchedEvents(), uint64_t(sent.size())) << "bytes are taken in batches";
}

TEST(TComm64, TransfersAreBoundedAndReadsEndOnAGap)
{
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    c.MonitorEvents = 0; // nothing listens: the test reads itself
    ASSERT_TRUE(c.Open());
    EXPECT_EQ(c.WriteBlock(QByteArrayLiteral("ABC")), 3);
    EXPECT_EQ(pty.ReadAvailable(1000), QByteArrayLiteral("ABC"));

    pty.Write("xyz");
    uint8_t b[16] = {};
    EXPECT_EQ(c.ReadBlock(b, 16), 3) << "fewer bytes than asked: the read ends after the gap";
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(b), 3), QByteArrayLiteral("xyz"));
}

TEST(TComm64, BytesThatComeWhileTheLineRestsAreToldInOneEvent)
{
    // The first byte after a quiet line is told at once; the bytes that come
    // during the gathering time after it wait in the device and are taken
    // and told together, in one event.
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    ASSERT_TRUE(c.SetBaudRate(cbr1200)); // gathers for 17 ms
    QList<QByteArray> events;
    c.OnRxCharSignal = [&](TComm64& comm, int count) {
        QByteArray b(count, '\0');
        const int n = comm.ReadBlock(reinterpret_cast<uint8_t*>(b.data()), count);
        events.append(b.left(std::max(n, 0)));
        // The far end sends ten more bytes, one write each, while the line rests.
        if (events.size() == 1)
            for (char ch = 'b'; ch <= 'k'; ++ch) pty.Write(QByteArray(1, ch));
    };
    ASSERT_TRUE(c.Open());
    pty.Write("a");
    ASSERT_TRUE(WaitFor([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (QList<QByteArray>{"a", "bcdefghijk"}));
    EXPECT_EQ(c.DispatchedEvents(), 2u);
}

TEST(TComm64, GathersTwoCharactersInWholeMillisecondsWithinItsBounds)
{
    const struct {
        int bps;
        double bits;
        int ms;
    } cases[] = {
        {1200, 10, 17},   // 16.7 ms, rounded up
        {2400, 10, 9},    // 8.3 ms
        {4800, 10, 5},    // 4.2 ms: 4 would be less than two characters
        {4800, 11, 5},    // the panels' 8E1: 4.6 ms
        {9600, 10, 3},    // 2.1 ms
        {10000, 10, 2},   // exactly 2 ms: not rounded further
        {19200, 10, 2},   // 1 ms: never under 2 ms
        {115200, 10, 2},
        {300, 10, 20},    // 67 ms: never over 20 ms
        {0, 10, 2},       // no speed known
    };
    for (const auto& c : cases)
        EXPECT_EQ(RxGatherTime(c.bps, c.bits), std::chrono::milliseconds(c.ms)) << c.bps << " bps, " << c.bits << " bits";
}

TEST(TComm64, AHandlerThatWaitsInALoopOfItsOwnStillHasTheLineTaken)
{
    // A handler that shows a message from a batch taken at the end of a
    // rest waits in a loop of its own; the bytes that come meanwhile are
    // taken and told then (in a handler call of their own), not only after
    // it returns.
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    ASSERT_TRUE(c.SetBaudRate(cbr1200));
    QList<QByteArray> events;
    bool waiting = false, toldWhileWaiting = false;
    c.OnRxCharSignal = [&](TComm64& comm, int count) {
        QByteArray b(count, '\0');
        b.truncate(std::max(0, comm.ReadBlock(reinterpret_cast<uint8_t*>(b.data()), count)));
        events.append(b);
        if (waiting) toldWhileWaiting = true;
        if (events.size() == 1) {
            pty.Write("b"); // taken at the end of the rest that follows
        } else if (events.size() == 2) {
            pty.Write("c");
            waiting = true;
            QEventLoop loop;
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
            waiting = false;
        }
    };
    ASSERT_TRUE(c.Open());
    pty.Write("a");
    ASSERT_TRUE(WaitFor([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_TRUE(toldWhileWaiting);
}

TEST(TComm64, RestsEndBeforeTheLastAwaitedByteIsDue)
{
    using std::chrono::nanoseconds;
    const nanoseconds gather = std::chrono::microseconds(2083), perChar = std::chrono::microseconds(1042);
    const struct {
        int awaited;
        nanoseconds rest;
    } cases[] = {
        {0, gather},            // no count known: a stream is gathered
        {-3, gather},
        {1, nanoseconds(0)},    // the last byte: no rest, the device is watched
        {2, perChar},           // until the next-to-last is due
        {3, gather},            // further away than the gathering time
        {300, gather},
    };
    for (const auto& c : cases) EXPECT_EQ(RxRestTime(c.awaited, gather, perChar), c.rest) << c.awaited;
    EXPECT_EQ(RxRestTime(2, gather, std::chrono::milliseconds(5)), gather) << "never longer than the gathering time";
}

TEST(TComm64, AReplyOfKnownLengthIsTakenAtItsLastByte)
{
    // The far end sends a reply of three bytes one at a time, each after
    // the handler has taken the one before. A handler that says it needs
    // two more after the first is not kept waiting for the end of a rest:
    // the rest after the first ends when the second is due, and for the
    // third the device is watched, so that it is taken the moment it comes.
    // Without the count every byte waits out the gathering time.
    struct Seen {
        QByteArray bytes;
        bool resting;
        int restMs;
        bool watched;
        bool operator==(const Seen&) const = default;
    };
    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "the handler says what it needs" : "a plain stream");
        PtyPair pty;
        TComm64 c;
        c.DeviceName = pty.SlavePath();
        ASSERT_TRUE(c.SetBaudRate(cbr1200)); // 8.3 ms a character, gathers for 17 ms
        QList<Seen> seen;
        c.OnRxCharSignal = [&](TComm64& comm, int count) {
            QByteArray b(count, '\0');
            b.truncate(std::max(0, comm.ReadBlock(reinterpret_cast<uint8_t*>(b.data()), count)));
            if (counted && seen.isEmpty()) comm.AwaitInput(2);
            seen.append({b, comm.RxResting(), comm.RxRestMs(), comm.RxWatching()});
            if (seen.size() < 3) pty.Write(QByteArray(1, char('a' + seen.size())));
        };
        ASSERT_TRUE(c.Open());
        pty.Write("a");
        ASSERT_TRUE(WaitFor([&] { return seen.size() >= 3; }));
        const QList<Seen> expected = counted ? QList<Seen>{{"a", true, 8, false}, {"b", false, 8, true}, {"c", true, 17, false}}
                                             : QList<Seen>{{"a", true, 17, false}, {"b", true, 17, false}, {"c", true, 17, false}};
        ASSERT_EQ(seen.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(seen[i].bytes, expected[i].bytes) << i;
            EXPECT_EQ(seen[i].resting, expected[i].resting) << i;
            if (seen[i].resting) { EXPECT_EQ(seen[i].restMs, expected[i].restMs) << i; }
            EXPECT_EQ(seen[i].watched, expected[i].watched) << i;
        }
        EXPECT_EQ(c.AwaitedInput(), 0) << "the count ends with the bytes it asked for";
    }
}

TEST(TComm64, AReadBeyondWhatWasToldGoesOnFromTheDeviceInOrder)
{
    // A handler that takes nothing leaves the told bytes queued; a read of
    // more than that gets them first and then the newer ones from the device.
    PtyPair pty;
    TComm64 c;
    c.DeviceName = pty.SlavePath();
    int told = 0;
    c.OnRxCharSignal = [&](TComm64&, int count) { told = count; };
    ASSERT_TRUE(c.Open());
    pty.Write("ABC");
    ASSERT_TRUE(WaitFor([&] { return told >= 3; }));
    pty.Write("DEF");
    uint8_t b[6] = {};
    EXPECT_EQ(c.ReadBlock(b, 6), 6);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(b), 6), QByteArrayLiteral("ABCDEF"));
    c.Close();
}

} // namespace
} // namespace zel
