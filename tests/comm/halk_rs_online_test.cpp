// The on-line exchange over RS-232 on the in-process link: the polls and
// their keys, the status reply into OnlineStatus, the trouble and clock
// requests in place of a poll, refusals, short and 0x3D replies.
#include "halk_rs_support.h"

#include "core/my_tools.h"

#include <QDateTime>

namespace zel {
namespace {

using test::RsHeader;
using test::WaitFor;

// A status reply: clock 10:20, inputs 1..16 = i, outputs 0x10 + k, the zone
// byte, LED rows 0x30 + r.
QByteArray Status(uint8_t zone = 0x40, uint8_t hour = 0x10, uint8_t minute = 0x20, uint8_t input3 = 3)
{
    QByteArray r = RsHeader('0');
    r += char(hour);
    r += char(minute);
    r += char(0);
    for (int n = 1; n <= 16; ++n) r += char(n == 3 ? input3 : n);
    for (int k = 1; k <= 6; ++k) r += char(0x10 + k);
    r += char(zone);
    for (int row = 1; row <= 6; ++row) r += char(0x30 + row);
    r += char(0);
    return r;
}
QByteArray TroubleReply(uint16_t bits)
{
    return RsHeader('L') + QByteArray(3, '\0') + char(bits & 0xFF) + char(bits >> 8) + '=' + '\r';
}

class HalkRsOnline : public test::HalkRsFixture {
protected:
    void SetUp() override
    {
        HalkRsFixture::SetUp();
        ASSERT_TRUE(LoadPanelDefinition(4));
    }
    // Keypad digit and key byte of the last poll.
    std::pair<char, uint8_t> LastPoll() const { return {Sent()[6], uint8_t(Sent()[7])}; }
};

TEST_F(HalkRsOnline, KeypadsTakeTurnsAndAZonesKeysGoFirst)
{
    SendRsOnlineRequest(0);
    EXPECT_EQ(CommState, csRsOnline);
    std::vector<std::pair<char, uint8_t>> polls{LastPoll()};
    for (int i = 0; i < 3; ++i) {
        Reply(Status());
        polls.push_back(LastPoll());
    }
    const std::vector<std::pair<char, uint8_t>> rotation{{'1', 0xFF}, {'2', 0xFF}, {'3', 0xFF}, {'0', 0xFF}};
    EXPECT_EQ(polls, rotation);
    EXPECT_EQ(Sent(), QByteArray("\x01ON.LN0\xFF\r", 9));

    // Keys "1" and "2" for zone B: keypad 1 carries them, then the turn goes on from 1.
    OnlineStatus.CurrentZone = 1;
    ASSERT_TRUE(OnlineStatus.KeyQueues[1].Append(1));
    ASSERT_TRUE(OnlineStatus.KeyQueues[1].Append(2));
    polls.clear();
    for (int i = 0; i < 3; ++i) {
        Reply(Status());
        polls.push_back(LastPoll());
    }
    const std::vector<std::pair<char, uint8_t>> keyed{{'1', 1}, {'1', 2}, {'2', 0xFF}};
    EXPECT_EQ(polls, keyed);
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("ONLINE ?1  [01]ON.LN1[**][0D]"))) << "no key in the trace";
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("ONLINE ?2  [01]ON.LN2[FF][0D]")));

    // A queue takes ten codes.
    KeyQueue q;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(q.Append(uint8_t(i)));
    EXPECT_FALSE(q.Append(11));
    EXPECT_EQ(q.TakeFirst(), 0);
    EXPECT_EQ(q.Length(), 9);

    // Not Halk data: the exchange does not start; 99 ends it.
    SendRsOnlineRequest(99);
    EXPECT_EQ(CommState, csIdle);
    PanelType = 100;
    const int sent = SentCount();
    SendRsOnlineRequest(0);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(SentCount(), sent);
}

TEST_F(HalkRsOnline, StatusReplyIsStoredForThePolledKeypad)
{
    SendRsOnlineRequest(1); // no key: keypad 1 is polled
    Reply(Status(0x50).left(30));
    EXPECT_EQ(SentCount(), 1) << "incomplete";
    Reply(Status(0x50).mid(30));
    EXPECT_EQ(SentCount(), 2) << "the next poll goes out at once";
    EXPECT_EQ(OnlineStatus.PanelHour, 0x10);
    EXPECT_EQ(OnlineStatus.PanelMinute, 0x20);
    EXPECT_EQ(OnlineStatus.InputState[0], 1);
    EXPECT_EQ(OnlineStatus.InputState[15], 16);
    EXPECT_EQ(OnlineStatus.OutputState[5], 0x16);
    EXPECT_EQ(OnlineStatus.ZoneState[1], 0x50);
    EXPECT_EQ(OnlineStatus.ZoneState[0], 0);
    EXPECT_EQ(OnlineStatus.KeypadLedRows[1][0], 0x31);
    EXPECT_EQ(OnlineStatus.KeypadLedRows[1][5], 0x36);
    EXPECT_EQ(OnlineStatus.KeypadLedRows[0][0], 0);
    EXPECT_EQ(OnlineIndicator.Countdown, kOfflineTicks);
    EXPECT_EQ(OnlineIndicator.Caption, QStringLiteral("."));
    EXPECT_EQ(OnlineIndicator.Diagnostics[0][15], QStringLiteral("10"));
    EXPECT_EQ(OnlineIndicator.Diagnostics[1][0], BitMarks(1, 8));
    EXPECT_EQ(OnlineIndicator.Diagnostics[2][15], BitMarks(0x50, 8));
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("ONLINE OK 1")));
    Reply(Status());
    EXPECT_EQ(OnlineIndicator.Caption, QStringLiteral(" ")) << "it flickers with every reply";
}

TEST_F(HalkRsOnline, RefusalIsTakenAtOnceAndCounted)
{
    SendRsOnlineRequest(0);
    Reply(QByteArray("\x01NG.")); // four bytes
    EXPECT_TRUE(TraceLines().contains(QStringLiteral("NG, cnt=1")));
    EXPECT_EQ(link.RxAvailable(), 3) << "up to and including its SOH";
    EXPECT_EQ(CommState, csIdle) << "the idle handler polls again";
    for (int i = 2; i <= 10; ++i) {
        SendRsOnlineRequest(0);
        Reply(QByteArray("\x01NG."));
    }
    EXPECT_TRUE(PendingErrorMessage.isEmpty());
    SendRsOnlineRequest(0);
    Reply(QByteArray("\x01NG."));
    EXPECT_EQ(PendingErrorMessage, QStringLiteral("Błędy transmisji"));
    SendRsOnlineRequest(0);
    Reply(Status());
    EXPECT_EQ(OnlineErrors, 0);
}

TEST_F(HalkRsOnline, TroubleRequestTakesThePlaceOfAPoll)
{
    TroubleListRequest.RequestPending = true;
    TroubleListRequest.PendingCommand = RsTroubleRequestFrame();
    SendRsOnlineRequest(0);
    EXPECT_EQ(Sent(), QByteArray("\x01RD.TRBL\r"));
    Reply(TroubleReply(0x8001));
    EXPECT_EQ(OnlineStatus.TroubleBits, 0x8001);
    EXPECT_FALSE(TroubleListRequest.RequestPending);
    EXPECT_EQ(TroubleListRequest.Tag, kTroubleRefreshTicks);
    const int sent = SentCount();
    ASSERT_TRUE(WaitFor([&] { return SentCount() == sent + 1; })) << "a poll after a short pause";
    EXPECT_TRUE(Sent().startsWith("\x01ON.LN"));

    // After a poll a 0x3D in the fifteenth byte is an input's state.
    Reply(Status(0, 0x10, 0x20, 0x3D));
    EXPECT_EQ(OnlineStatus.InputState[2], 0x3D);
    EXPECT_EQ(OnlineStatus.TroubleBits, 0x8001);
}

TEST_F(HalkRsOnline, ClockFrameCarriesTheTimeItIsSentAtAndRepeatsUntilThePanelShowsIt)
{
    EXPECT_EQ(ClockSettingFrame(QStringLiteral("09:05"), QStringLiteral("2026.12.14")),
              QByteArray("\x01WR.RTCK\r") + QByteArray::fromHex("090514122026090514122026"));
    EXPECT_EQ(ZolClockCommand(QStringLiteral("09:05"), QStringLiteral("2026.12.14")), QByteArray("FF0509141226AAAAAA"));

    ClockRequest.RequestPending = true;
    ClockRequest.PendingCommand = ClockSettingFrame(QStringLiteral("01:02"), QStringLiteral("2001.01.01"));
    SendRsOnlineRequest(0);
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_EQ(Sent().size(), 21);
    EXPECT_EQ(Sent(), ClockRequest.PendingCommand);
    EXPECT_EQ(uint8_t(Sent()[9]), ByteToBcd(unsigned(now.time().hour())));
    EXPECT_EQ(uint8_t(Sent()[15]), ByteToBcd(unsigned(now.time().hour()))) << "twice";
    // A status with another time: the clock is sent again at the next turn.
    Reply(Status(0, 0x01, 0x02));
    EXPECT_TRUE(ClockRequest.RequestPending);
    EXPECT_TRUE(Sent().startsWith("\x01WR.RTCK"));
    Reply(Status(0, uint8_t(Sent()[9]), uint8_t(Sent()[10])));
    EXPECT_FALSE(ClockRequest.RequestPending);
    EXPECT_TRUE(Sent().startsWith("\x01ON.LN"));

    // A panel that acknowledges the clock with a short reply: at the next
    // turn (the time-out) it counts as set, and the short reply is gone.
    ClockRequest.RequestPending = true;
    SendRsOnlineRequest(0);
    Reply(RsHeader('K'));
    EXPECT_TRUE(ClockRequest.RequestPending);
    SendRsOnlineRequest(0);
    EXPECT_FALSE(ClockRequest.RequestPending);
    EXPECT_TRUE(Sent().startsWith("\x01ON.LN"));
    EXPECT_EQ(link.RxAvailable(), 0);
}

TEST_F(HalkRsOnline, AReplyCutShortIsNeverReadTogetherWithTheNext)
{
    SendRsOnlineRequest(0);
    Reply(RsHeader('0') + QByteArray(10, '\x7F')); // a reply that lost its end
    Reply(Status(0x40));
    EXPECT_EQ(OnlineStatus.ZoneState[1], 0x40);
    EXPECT_EQ(OnlineStatus.InputState[0], 1);
    EXPECT_EQ(link.RxAvailable(), 0);
}

} // namespace
} // namespace zel
