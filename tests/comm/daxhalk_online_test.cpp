// On-line mode of Halk and Dax panels in the modem-link frames, in-process
// against the simulated panel: the keypads the polls name, the keys they
// carry, the clock and trouble requests taking their turn, the replies
// stored into OnlineStatus, and the replies that are dropped.
#include "comm/daxhalk_frames.h"
#include "comm/daxhalk_online.h"
#include "comm/engines.h"
#include "comm/keypad_logic.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/online_requests.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "daxhalk_reply_support.h"
#include "serial_test_support.h"
#include "sim/daxhalk_frame_device.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace zel {
namespace {

using test::Parse;

class DaxHalkOnline : public test::SerialFixture {
protected:
    void Start(sim::PanelFamily family, int type)
    {
        sim::DaxHalkOptions o;
        o.family = family;
        o.panelType = type;
        o.start = sim::SessionState::Session;
        device = std::make_unique<sim::DaxHalkFrameDevice>(o, Profile().frameKeyTable);
        PanelType = uint8_t(type);
        if (IsDaxType(type)) BuildDaxParamTable();
        else BuildHalkParamTable();
        // The computer identifier the panel checks is the image's.
        const QByteArray image = device->Image();
        std::copy(image.begin(), image.begin() + kPanelDataSize, PanelData.begin());
        SetActiveLink(&link);
        link.OnReceive = [](MemoryLinkPort&) { HandleSessionReply(); };
        LinkKind = 3;
        SessionConnected = true;
        LocalSession = true;
        CommState = csSessionIdle;
    }
    void TearDown() override
    {
        SetActiveLink(port.get());
        BuildHalkParamTable();
        SerialFixture::TearDown();
    }
    QString Sim(const QString& line)
    {
        QByteArray send;
        return device->Command(line.split(u' '), &send);
    }
    // The panel answers the last request; the request it answered.
    test::Request Answer()
    {
        const QByteArray request = link.LastSent();
        link.Feed(device->OnBytes(request));
        return Parse(request);
    }
    // The keypad bytes (4) of the next n requests, each answered.
    std::vector<int> Keypads(int n)
    {
        std::vector<int> k;
        for (int i = 0; i < n; ++i) k.push_back(Answer().wb);
        return k;
    }

    std::unique_ptr<sim::DaxHalkFrameDevice> device;
    MemoryLinkPort link;
};

TEST_F(DaxHalkOnline, HalkPollsVisitTheFourKeypadsInTurn)
{
    Start(sim::PanelFamily::Halk, 4);
    SendModemOnlineRequest(3); // whatever the caller passes
    EXPECT_EQ(CommState, csSessionOnline);
    const test::Request first = Parse(link.LastSent());
    EXPECT_EQ(first.op, dhop::Status);
    EXPECT_EQ(first.nb, 0xFF) << "no key";
    EXPECT_EQ(link.LastSent().size(), 21);
    EXPECT_EQ(Keypads(5), (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(int(link.Sent().size()), 6) << "each reply sends the next request";
    EXPECT_EQ(test::TraceCount(QStringLiteral("ON LINE ? ")), 6);
    EXPECT_EQ(OnlineIndicator.Countdown, kModemOfflineTicks);

    // A keypad number of 4 or more ends the on-line exchange.
    const size_t sent = link.Sent().size();
    SendModemOnlineRequest(4);
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(link.Sent().size(), sent);
}

TEST_F(DaxHalkOnline, AKeyGoesToItsKeypadAndTheNextTwoPollsStayThere)
{
    Start(sim::PanelFamily::Halk, 4);
    OnlineStatus.CurrentZone = 2;
    OnlineStatus.KeyQueues[2].Append(5);
    ClearTrace();
    SendModemOnlineRequest(2);
    const test::Request key = Answer();
    EXPECT_EQ(key.wb, 2);
    EXPECT_EQ(key.nb, 5);
    EXPECT_EQ(Keypads(3), (std::vector<int>{2, 2, 3}));
    EXPECT_FALSE(test::TraceHas(QStringLiteral("59 02 05"))) << "the key byte is masked in the trace";

    // The user code and "#" on keypad A arm zone A: the panel's zone byte
    // comes back in the zone of the keypad that reported it.
    OnlineStatus.CurrentZone = 0;
    for (uint8_t k : {1, 2, 3, 4, 10}) OnlineStatus.KeyQueues[0].Append(k);
    for (int i = 0; i < 20 && !(OnlineStatus.ZoneState[0] & 0x40); ++i) Answer();
    EXPECT_EQ(OnlineStatus.ZoneState[0] & 0x40, 0x40) << "zone A armed";
    EXPECT_EQ(OnlineStatus.ZoneState[1] & 0x40, 0) << "zone B not";
    EXPECT_TRUE(test::TraceHas(QStringLiteral("Update Str 0:")));
}

TEST_F(DaxHalkOnline, DaxPollsAlternateBetweenItsTwoKeypadsAndShowKeypadZerosLeds)
{
    Start(sim::PanelFamily::Dax, 100);
    SendModemOnlineRequest(DaxKeypadIndex); // index 0 names keypad 1
    EXPECT_EQ(Parse(link.LastSent()).wb, 1);
    // Each reply sends the next poll first and then toggles the index: from
    // the second request on they alternate.
    EXPECT_EQ(Keypads(5), (std::vector<int>{1, 1, 0, 1, 0}));
    EXPECT_EQ(DaxKeypadIndex, 1) << "five replies toggled it";
    DaxKeyQueue.Append(7);
    Answer();
    EXPECT_EQ(Parse(link.LastSent()).nb, 7) << "the Dax key goes out with the next poll";
    EXPECT_EQ(Parse(link.LastSent()).wb, 0) << "to keypad 0";
    EXPECT_TRUE(DaxKeyQueue.IsEmpty());
    DaxKeyQueue.Append(kKeyHash); // "7#" clears the keypad's entry
    Answer();
    // The keys of one code all reach keypad 0, whichever keypad the polls
    // between them name: the panel arms zone A.
    for (uint8_t k : {1, 2, 3, 4, 10}) {
        DaxKeyQueue.Append(k);
        Answer();
        EXPECT_EQ(Parse(link.LastSent()).wb, 0) << int(k);
        Answer(); // a poll without a key in between
    }
    for (int i = 0; i < 8 && !(OnlineStatus.ZoneState[0] & 0x40); ++i) Answer();
    EXPECT_EQ(OnlineStatus.ZoneState[0] & 0x40, 0x40) << "zone A armed";
    EXPECT_EQ(DaxOnlineIndicator.Countdown, kModemOfflineTicks);
    EXPECT_EQ(OnlineIndicator.Countdown, 0) << "the Halk window's indicator is not the Dax one's";

    // A Dax reply's LED rows are keypad 0's whatever keypad answered.
    Sim(QStringLiteral("troubles 0080"));
    for (int i = 0; i < 2; ++i) Answer();
    EXPECT_NE(OnlineStatus.KeypadLedRows[0][1] & 0x40, 0) << "row 2 bit 6: trouble";
    EXPECT_EQ(DaxLeds.LedAw, blink::Slow);
}

TEST_F(DaxHalkOnline, TheClockAndTheTroubleListTakeTheirTurn)
{
    Start(sim::PanelFamily::Halk, 6);
    Sim(QStringLiteral("troubles 8001"));
    SendModemOnlineRequest(0);
    Answer();

    // While the clock waits, every request is the 33-byte clock setting.
    ClockRequest.RequestPending = true;
    ClockRequest.PendingCommand = ClockSettingFrame(QStringLiteral("09:05"), QStringLiteral("2026.12.14"));
    OnlineStatus.CurrentZone = 1;
    SendModemOnlineRequest(1);
    ASSERT_EQ(link.LastSent().size(), 33);
    const test::Request clock = Answer();
    EXPECT_EQ(clock.op, dhop::Clock);
    EXPECT_EQ(clock.wb, 1) << "the keypad passed";
    EXPECT_EQ(clock.data, QByteArray::fromHex("090514122026090514122026"));
    EXPECT_FALSE(ClockRequest.RequestPending) << "the reply with operation 150 clears it";
    EXPECT_EQ(OnlineStatus.PanelHour, 0x09);
    EXPECT_EQ(OnlineStatus.PanelMinute, 0x05);
    EXPECT_EQ(Parse(link.LastSent()).op, dhop::Status) << "polling resumes";

    // The trouble list's request, with the keypad passed in byte 4.
    TroubleListRequest.RequestPending = true;
    SendModemOnlineRequest(1);
    const test::Request troubles = Answer();
    EXPECT_EQ(troubles.op, dhop::Troubles);
    EXPECT_EQ(troubles.wb, 1);
    EXPECT_EQ(OnlineStatus.TroubleBits, 0x8001);
    EXPECT_FALSE(TroubleListRequest.RequestPending);
    EXPECT_EQ(TroubleListRequest.Tag, kModemTroubleRefreshTicks);
    EXPECT_EQ(Parse(link.LastSent()).op, dhop::Status);
}

TEST_F(DaxHalkOnline, AStatusReplyIsStoredOrDroppedWhole)
{
    Start(sim::PanelFamily::Halk, 4);
    CommState = csSessionOnline;
    // A status reply of keypad 2 made by hand: byte 11 repeats the key byte 4.
    const auto status = [](uint8_t keypad, uint8_t echo) {
        QByteArray f(44, '\0');
        f[0] = '\x01';
        f[1] = 'O';
        f[2] = 'K';
        f[4] = '\x33';
        f[8] = char(dhop::Status);
        f[9] = char(keypad);
        f[11] = char(echo);
        f[12] = '\x17';
        f[13] = '\x42';
        for (int n = 0; n < 16; ++n) f[16 + n] = char(n);
        for (int i = 0; i < 6; ++i) f[32 + i] = char(0x10 + i);
        f[38] = '\x40';
        for (int r = 0; r < 4; ++r) f[39 + r] = char(0xA0 + r);
        test::PanelScramble(f, 4);
        return f + QByteArray(3, '\xFF');
    };
    link.Feed(status(2, 0x33));
    EXPECT_EQ(OnlineStatus.PanelHour, 0x17);
    EXPECT_EQ(OnlineStatus.PanelMinute, 0x42);
    EXPECT_EQ(OnlineStatus.InputState[15], 15);
    EXPECT_EQ(OnlineStatus.OutputState[5], 0x15);
    EXPECT_EQ(OnlineStatus.ZoneState[2], 0x40) << "zone C is index 2";
    EXPECT_EQ(OnlineStatus.KeypadLedRows[2][0], 0xA0);
    EXPECT_EQ(OnlineStatus.KeypadLedRows[2][3], 0xA3);
    EXPECT_EQ(OnlineIndicator.Caption, QStringLiteral("."));
    EXPECT_EQ(int(link.Sent().size()), 1) << "the next poll went out first";

    // A reply whose echo differs, or whose keypad is above 3, changes nothing.
    OnlineStatus = OnlineStatusData{};
    link.Feed(status(2, 0x34));
    link.Feed(status(4, 0x33));
    EXPECT_EQ(OnlineStatus.PanelHour, 0);
    EXPECT_EQ(OnlineStatus.ZoneState, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(int(link.Sent().size()), 3) << "but the polling goes on";
}

} // namespace
} // namespace zel
