// The simulator's wire schedule: bits per character from the device's own
// frame, nanosecond resolution, and an absolute schedule that never lets a
// byte leave before the real wire would have carried it.
#include "sim/line_pacer.h"
#include "sim/sim_framework.h"

#include <gtest/gtest.h>

namespace zel::sim {
namespace {

using namespace std::chrono;

TEST(SimLineSettings, FrameGivesBitsPerCharacter)
{
    struct Case { const char* text; int baud, bits; const char* shown; } cases[] = {
        {"4800,8E1", 4800, 11, "4800 8E1"},
        {"4800 8N1", 4800, 10, "4800 8N1"},
        {"9600,7e2", 9600, 11, "9600 7E2"},
        {"2400,8N2", 2400, 11, "2400 8N2"},
        {"115200,5O1", 115200, 8, "115200 5O1"},
    };
    for (const auto& c : cases) {
        LineSettings s;
        QString why;
        ASSERT_TRUE(LineSettings::Parse(QString::fromLatin1(c.text), &s, &why)) << c.text << qPrintable(why);
        EXPECT_EQ(s.baud, c.baud) << c.text;
        EXPECT_EQ(s.BitsPerChar(), c.bits) << c.text;
        EXPECT_EQ(s.Text(), QLatin1String(c.shown));
    }
    for (const char* bad : {"", "4800", "4800,8E", "4800,9E1", "4800,8X1", "4800,8E3", "fast,8E1", "0,8N1"}) {
        LineSettings s;
        QString why;
        EXPECT_FALSE(LineSettings::Parse(QString::fromLatin1(bad), &s, &why)) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
}

TEST(SimLinePacer, WireTimeIsRoundedUpInNanoseconds)
{
    // 11 bits at 4800 baud: 2291666.67 ns; whole microseconds (2291 us)
    // would run 0.03 % fast and 10 bits (what a pseudo-terminal reports for
    // 8E1) 9 % fast.
    EXPECT_EQ(LinePacer::WireNs(1, 4800, 11), 2291667);
    EXPECT_EQ(LinePacer::WireNs(3, 4800, 11), 6875000);
    EXPECT_EQ(LinePacer::WireNs(266, 4800, 11), 609583334);
    EXPECT_EQ(LinePacer::WireNs(4800, 4800, 11), 11000000000);
    EXPECT_EQ(LinePacer::WireNs(1, 115200, 10), 86806);
    EXPECT_EQ(LinePacer::WireNs(0, 4800, 11), 0);
    EXPECT_EQ(LinePacer::WireNs(5, 0, 11), 0);
    // No overflow for a transfer of days.
    EXPECT_EQ(LinePacer::WireNs(int64_t(1) << 32, 300, 11), int64_t(157482134186666667));
}

TEST(SimLinePacer, ByteKIsDueAtItsWireTimeAndNotBefore)
{
    LinePacer p;
    const auto t0 = LinePacer::Clock::time_point(seconds(100));
    p.SetLine(4800, 11, t0);
    EXPECT_FALSE(p.Busy());
    p.Start(t0);
    EXPECT_EQ(p.DueBy(t0), 0);
    EXPECT_EQ(p.NextDue() - t0, nanoseconds(2291667));
    EXPECT_EQ(p.DueBy(t0 + nanoseconds(2291666)), 0);
    EXPECT_EQ(p.DueBy(t0 + nanoseconds(2291667)), 1);
    // The schedule counts from the start: after 4800 characters the time is
    // exactly 11 s, wherever the single steps were taken.
    for (int k = 1; k <= 4800; ++k) {
        const auto due = p.NextDue();
        ASSERT_EQ(due - t0, nanoseconds(LinePacer::WireNs(k, 4800, 11))) << k;
        ASSERT_EQ(p.DueBy(due - nanoseconds(1)), 0) << k;
        ASSERT_EQ(p.DueBy(due), 1) << k;
        p.Take(1);
        // A reply to the bytes taken starts when the last of them was complete.
        ASSERT_EQ(p.TakenDue(), due) << k;
    }
    EXPECT_EQ(p.NextDue() - t0, nanoseconds(11000000000 + 2291667));
    // Late wake-ups take the bytes due by then, no more.
    LinePacer q;
    q.SetLine(4800, 11, t0);
    q.Start(t0);
    EXPECT_EQ(q.DueBy(t0 + milliseconds(23)), 10);
    q.Take(4);
    EXPECT_EQ(q.DueBy(t0 + milliseconds(23)), 6);
}

TEST(SimLinePacer, GroupsWaitAtMostAQuantumAndTheLastByteIsOnTime)
{
    LinePacer p;
    const auto t0 = LinePacer::Clock::time_point(seconds(7));
    const auto q = milliseconds(16);
    p.SetLine(4800, 11, t0);
    p.Start(t0);
    // 266 bytes queued: the first look is a quantum on (7 bytes due by then).
    EXPECT_EQ(p.WakeAt(266, t0, q), t0 + q);
    EXPECT_EQ(p.DueBy(t0 + q), 6);
    // Never before the next byte's time, even with a quantum of 0 ...
    p.Take(6);
    EXPECT_EQ(p.WakeAt(260, t0 + q, nanoseconds(0)), p.NextDue());
    EXPECT_EQ(p.WakeAt(260, t0 + q, q), t0 + 2 * q);
    // ... and the last queued byte exactly at its time.
    EXPECT_EQ(p.WakeAt(2, t0 + q, q), t0 + nanoseconds(LinePacer::WireNs(8, 4800, 11)));
    EXPECT_EQ(p.WakeAt(1, t0 + q, q), p.NextDue());
}

TEST(SimLinePacer, RateChangeRestartsTheBurstFromNow)
{
    LinePacer p;
    const auto t0 = LinePacer::Clock::time_point(seconds(5));
    p.SetLine(4800, 11, t0);
    p.Start(t0);
    p.Take(p.DueBy(t0 + milliseconds(100)));
    const auto t1 = t0 + milliseconds(100);
    p.SetLine(9600, 10, t1);
    EXPECT_TRUE(p.Busy());
    EXPECT_EQ(p.DueBy(t1), 0);
    EXPECT_EQ(p.NextDue() - t1, nanoseconds(1041667));
    // Unpaced (speed unknown): everything is due at once.
    p.SetLine(0, 10, t1);
    EXPECT_FALSE(p.Paced());
    EXPECT_GT(p.DueBy(t1), 1000000);
}

} // namespace
} // namespace zel::sim
