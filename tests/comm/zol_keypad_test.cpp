// The Zol keypad without its window: key sequences into commands (a table),
// the "OL" frames, the polling steps, the panel's "ol" replies and status
// blocks, the LEDs and the caption clock; against the Zol panel simulator
// played in-process.
#include "comm/keypad_beeper.h"
#include "comm/online_requests.h"
#include "comm/zol_keypad.h"
#include "zol_sim_support.h"

namespace zel {
namespace {

using test::ZolEngine;

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

struct KeySequence {
    const char* what;
    int mode;                 // the key mode before the keys
    std::vector<uint8_t> keys;
    const char* command;      // the nine command bytes, "" for none
    std::vector<uint32_t> beeps; // the patterns stored, key by key (clicked keys)
};

TEST(ZolKeys, ClickedSequencesBecomeCommands)
{
    const KeySequence cases[] = {
        {"a code and #", 0, {1, 2, 3, 4, 10}, "F7 12 34 AA AA AA AA AA AA",
         {kBeepKeyClick, kBeepKeyClick, kBeepKeyClick, kBeepKeyClick}},
        {"eight digits and #", 0, {1, 2, 3, 4, 5, 6, 7, 8, 10}, "F7 12 34 56 78 AA AA AA AA", {}},
        {"a code and *", 0, {4, 3, 2, 1, 11}, "FB 43 21 AA AA AA AA AA AA", {}},
        {"a short sequence and #", 0, {1, 10}, "FD 00 00 01 AA AA AA AA AA", {kBeepKeyClick}},
        {"# alone", 0, {10}, "EF AA AA AA AA AA AA AA AA", {}},
        {"* alone", 0, {11}, "EF AA AA AA AA AA AA AA AA", {}},
        {"* after a short code", 0, {1, 2, 11}, "", {kBeepKeyClick, kBeepKeyClick, kBeepError}},
        {"nine digits", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "",
         {kBeepKeyClick, kBeepKeyClick, kBeepKeyClick, kBeepKeyClick, kBeepKeyClick, kBeepKeyClick, kBeepKeyClick,
          kBeepKeyClick, kBeepError}},
        {"bit selection", 2, {1, 3, 10}, "BF 05 AA AA AA AA AA AA AA", {}},
        {"bit selection ended by *", 2, {2, 11}, "EF AA AA AA AA AA AA AA AA", {}},
        {"key by key *", 1, {11}, "DF 0A AA AA AA AA AA AA AA", {}},
        {"key by key #", 1, {10}, "DF 0B AA AA AA AA AA AA AA", {}},
        {"key by key digit", 1, {7}, "DF 07 AA AA AA AA AA AA AA", {}},
    };
    for (const KeySequence& c : cases) {
        SCOPED_TRACE(c.what);
        ResetZolKeypad();
        ZolKeypad.ZolKeyMode = uint8_t(c.mode);
        std::vector<uint32_t> beeps;
        QByteArray command;
        for (uint8_t k : c.keys) {
            BeepPattern.store(0);
            ZolKeyPressed(k, true);
            if (BeepPattern.load()) beeps.push_back(BeepPattern.load());
            if (!ZolKeypad.ZolCommand.isEmpty()) {
                command = ZolKeypad.ZolCommand;
                ZolKeypad.ZolCommand.clear(); // sent by the next poll
            }
        }
        EXPECT_EQ(command.isEmpty() ? QByteArray() : ZolCommandBytes(command), Hex(c.command));
        if (!c.beeps.empty()) {
            EXPECT_EQ(beeps, c.beeps);
        }
        EXPECT_TRUE(ZolKeypad.ZolKeyQueue.IsEmpty() || c.mode == 0) << "a finished sequence empties the queue";
        if (c.mode == 2 && !command.isEmpty()) {
            EXPECT_EQ(ZolKeypad.ZolKeyMode, 0) << "the bit selection ends";
        }
    }
    ResetZolKeypad();
}

TEST(ZolKeys, TypedKeysWaitForThePollAndSoundNothing)
{
    ResetZolKeypad();
    for (uint8_t k : {1, 2, 3, 4, 5, 6, 7, 8, 9}) ZolKeyPressed(k, false);
    EXPECT_EQ(ZolKeypad.ZolKeyQueue.Length(), 9) << "nothing is built while typing";
    ZolKeyCommand(false);
    EXPECT_TRUE(ZolKeypad.ZolKeyQueue.IsEmpty()) << "nine digits are discarded";
    EXPECT_EQ(BeepPattern.load(), 0u) << "silently when typed";
    // Nothing is built while a command waits.
    ZolKeypad.ZolCommand = "EF";
    for (uint8_t k : {1, 2, 3, 4, 10}) ZolKeyPressed(k, true);
    EXPECT_EQ(ZolKeypad.ZolCommand, QByteArray("EF"));
    EXPECT_EQ(ZolKeypad.ZolKeyQueue.Length(), 5);
    ResetZolKeypad();
}

TEST(ZolKeys, TheFrameCarriesTheCommandScrambledWithItsSeed)
{
    const QByteArray frame = ZolOnlineFrame(0x21, "F71234");
    ASSERT_EQ(frame.size(), kZolOnlineFrameSize);
    EXPECT_EQ(frame.left(6), Hex("01 01 01 4F 4C 21"));
    EXPECT_EQ(frame.right(3), Hex("FF FF FF"));
    QByteArray plain = frame;
    ASSERT_TRUE(ScrambleFrameZol(plain, 14, 5));
    EXPECT_EQ(plain.mid(6, 9), Hex("F7 12 34 AA AA AA AA AA AA"));
    EXPECT_EQ(uint8_t(plain[15]), XorCheck(plain, 3, 14)) << "the check over the plain bytes";
    EXPECT_NE(frame.mid(6, 9), plain.mid(6, 9)) << "the command travels scrambled";
}

class ZolKeypadOnline : public ZolEngine {
protected:
    void SetUp() override
    {
        ZolEngine::SetUp();
        ZolKeypad.Shown = true; // as the window's show sets it
    }
    // The panel answers the last request once.
    void AnswerLast()
    {
        QByteArray reply = device.OnBytes(link.LastSent());
        if (alter) alter(reply);
        link.Feed(reply);
    }
    int LastBlock() const
    {
        const QList<int> r = Requested("ODCZYT   , NB=");
        return r.isEmpty() ? -1 : r.back();
    }
};

TEST_F(ZolKeypadOnline, PollingStepsReadTheStatusBlocksInTheirTurn)
{
    std::vector<int> blocks;
    ZolStatus.ZolTroubleMemoryPresent = 1;
    for (int i = 0; i < 18; ++i) {
        ZolOnlinePoll();
        blocks.push_back(LastBlock());
    }
    // Steps 0 and 1 read the clock, then 2..16, then the clock once more.
    EXPECT_EQ(blocks, (std::vector<int>{71, 71, 65, 67, 65, 69, 67, 69, 65, 67, 65, 69, 67, 69, 65, 67, 65, 71}));
    EXPECT_EQ(CommState, csSessionOnline);

    // Firmware 1.07 keeps no trouble memory: block 67 is never asked for.
    ZolVersion = 7;
    Command(QStringLiteral("version 7"));
    ZolKeypad.ZolPollStep = 0;
    ZolTroubleMemory = 0x0001;
    ClearTrace();
    for (int i = 0; i < 17; ++i) {
        ZolOnlinePoll();
        AnswerLast();
    }
    EXPECT_TRUE(test::TraceHas(QStringLiteral("ODCZYT OK, NB=65"))) << "the panel answered";
    EXPECT_FALSE(Requested("ODCZYT   , NB=").contains(67));
    EXPECT_EQ(ZolTroubleMemory, 0);
    EXPECT_EQ(ZolStatus.ZolTroubleMemoryPresent, 0);
}

TEST_F(ZolKeypadOnline, TheOnlinePollRunsOnlyWhileTheKeypadShows)
{
    ZolKeypad.Shown = false;
    CommState = csSessionOnline;
    const size_t sent = link.Sent().size();
    ZolOnlinePoll();
    EXPECT_EQ(link.Sent().size(), sent) << "nothing is asked for a hidden keypad";
    EXPECT_EQ(CommState, csSessionIdle);
    // A status block answered after the keypad closed is not acted on either.
    ZolKeypad.Shown = true;
    ZolOnlinePoll();
    ZolKeypad.Shown = false;
    CommState = csSessionIdle;
    AnswerLast();
    EXPECT_EQ(link.Sent().size(), sent + 1);
}

TEST_F(ZolKeypadOnline, ACodeArmsThePanelAndItsBeepAndStatusComeBack)
{
    ClearTrace();
    for (uint8_t k : {1, 2, 3, 4, 10}) ZolKeyPressed(k, true); // the master code, clicked
    ZolOnlinePoll();
    EXPECT_TRUE(test::TraceHas(QStringLiteral("ON LINE ? F7")));
    EXPECT_TRUE(ZolKeypad.ZolCommand.isEmpty());
    AnswerLast();
    EXPECT_TRUE(test::TraceHas(QStringLiteral("ON LINE OK 08")));
    EXPECT_EQ(BeepPattern.load(), 0xFFF000u) << "the panel's pattern for arming";
    EXPECT_TRUE(device.Panel().Armed());
    // The next poll follows at once; the status blocks bring the state back.
    for (int i = 0; i < 4; ++i) AnswerLast();
    EXPECT_NE(ZolStatus.ZolSystemFlags & 0x08, 0);
    EXPECT_NE(ZolLeds.LedCZ, blink::Dark) << "armed, or its exit delay blinking";
    EXPECT_EQ(ZolKeypad.Countdown, kZolOfflineTicks);
    EXPECT_FALSE(test::TraceHas(QStringLiteral("F7 12 34"))) << "no code in the trace";
}

TEST_F(ZolKeypadOnline, KeyModesAndTheClockFromThePanelsReplies)
{
    // The service code and "*": key by key, the program LED blinking 170.
    for (uint8_t k : {4, 3, 2, 1, 11}) ZolKeyPressed(k, true);
    ZolOnlinePoll();
    AnswerLast();
    EXPECT_EQ(ZolKeypad.ZolKeyMode, 1);
    EXPECT_EQ(ZolLeds.LedPGM, blink::VeryFast);
    EXPECT_EQ(BeepPattern.load(), 0xF0F000u) << "bytes 6..8 in this mode";
    // "1" switches test output 1: the mode bits come back.
    ZolKeyPressed(1, true);
    ZolOnlinePoll();
    AnswerLast();
    EXPECT_EQ(ZolKeypad.ZolModeBits, 1);
    // "#" ends service mode: reply 15, code entry again.
    ZolKeyPressed(10, true);
    ZolOnlinePoll();
    AnswerLast();
    EXPECT_EQ(ZolKeypad.ZolKeyMode, 0);
    EXPECT_EQ(ZolLeds.LedPGM, blink::Dark);

    // A user's code and "*" on the disarmed panel: the bypass choice.
    for (uint8_t k : {1, 2, 3, 4, 11}) ZolKeyPressed(k, true);
    ZolOnlinePoll();
    AnswerLast();
    EXPECT_EQ(ZolKeypad.ZolKeyMode, 2);
    EXPECT_EQ(ZolLeds.LedPGM, blink::FastOther);
    EXPECT_EQ(BeepPattern.load(), kBeepThreeTones);
    for (uint8_t k : {2, 10}) ZolKeyPressed(k, true);
    ZolOnlinePoll();
    AnswerLast();
    EXPECT_EQ(ZolKeypad.ZolKeyMode, 0);

    // The clock dialog's command goes out in place of a poll; reply 255
    // clears it and the next poll reads the clock.
    ClockRequest.RequestPending = true;
    ClockRequest.PendingCommand = ZolClockCommand(QStringLiteral("09:05"), QStringLiteral("2026.12.14"));
    ZolKeypad.ZolPollStep = 5;
    ClearTrace();
    ZolOnlinePoll();
    EXPECT_TRUE(test::TraceHas(QStringLiteral("ON LINE ? FF")));
    AnswerLast();
    EXPECT_FALSE(ClockRequest.RequestPending);
    EXPECT_EQ(LastBlock(), 71);
    AnswerLast();
    EXPECT_EQ(ZolStatus.ZolHour, 0x09);
    EXPECT_EQ(ZolStatus.ZolDay, 0x14);
    EXPECT_EQ(ZolStatus.ZolMonth, 0x12);
}

TEST_F(ZolKeypadOnline, ABadReplyOrOneForAHiddenKeypadIsIgnored)
{
    for (uint8_t k : {10}) ZolKeyPressed(k, true);
    ZolOnlinePoll();
    alter = [](QByteArray& r) { r[13] = char(r[13] ^ 0x01); }; // the check fails
    const size_t sent = link.Sent().size();
    AnswerLast();
    EXPECT_EQ(link.Sent().size(), sent) << "dropped silently: the time-out polls again";
    EXPECT_FALSE(test::TraceHas(QStringLiteral("ON LINE OK")));
    alter = nullptr;

    ZolKeypad.ZolCommand = "EF";
    ZolOnlinePoll();
    ZolKeypad.Shown = false;
    AnswerLast();
    EXPECT_EQ(link.Sent().size(), sent + 1);
    EXPECT_EQ(link.RxAvailable(), 0) << "the reply is taken all the same";
}

TEST(ZolStatusBlocks, LedsAndCaptionFromTheStatus)
{
    test::BoundOnlineWindows windows;
    ResetZolKeypad();
    ZolVersion = 8;
    std::array<uint8_t, 32> d{};
    d[2] = 0x48;        // armed (and silently)
    d[10] = 1;          // the panel keeps a trouble memory
    d[13] = 0x02;       // battery
    d[8] = 0x20;        // adds trouble bit 8
    d[19] = 0x01;       // alarm memory of input 1
    ZolStatusBlock(65, d.data());
    EXPECT_EQ(ZolTroubles, 0x0102);
    EXPECT_EQ(ZolLeds.LedAw, blink::Slow);
    EXPECT_EQ(ZolLeds.LedCZ, blink::Steady);
    EXPECT_EQ(ZolLeds.Inputs[0], blink::Fast);

    d.fill(0);
    d[11] = 0x80;       // input 1 bypassed (the system armed: the next rule shows)
    d[12] = 0xA0;       // input 2 bypassed and violated
    d[13] = 0x40;       // input 3 tamper
    ZolStatusBlock(69, d.data());
    EXPECT_EQ(ZolLeds.Inputs[0], blink::Fast) << "alarm memory";
    EXPECT_EQ(ZolLeds.Inputs[1], blink::Steady);
    EXPECT_EQ(ZolLeds.Inputs[2], blink::ShortGap);

    d.fill(0);
    d[27] = 0x58; // 23:59:58 (+2 s)
    d[28] = 0x59;
    d[29] = 0x23;
    d[30] = 0x31;
    d[31] = 0x12;
    ZolStatusBlock(71, d.data());
    EXPECT_EQ(ZolKeypad.Caption, QStringLiteral("  12/31  00:00:00")) << "the panel's time plus 2 s, wrapped";
    const int second = ZolStatus.ZolLastPcSecond;
    EXPECT_FALSE(ZolClockTick(second)) << "the same PC second";
    EXPECT_TRUE(ZolClockTick((second + 1) % 60));
    EXPECT_EQ(ZolKeypad.Caption, QStringLiteral("  12/31  00:00:01"));
    ZolStatus.ZolDay = 0x32;
    ZolClockTick((second + 2) % 60);
    EXPECT_EQ(ZolKeypad.Caption, QStringLiteral("  ?\?/??  ??:??.??"));
    ZolKeypadState();
    EXPECT_EQ(ZolKeypad.Caption, QStringLiteral("  ?\?/??  ??:??:??"));

    // Service mode lights the program LED; an older firmware has no memory.
    ZolVersion = 7;
    ZolTroubleMemory = 0x0010;
    ZolStatus.ZolSystemFlags = 0x01;
    ZolKeypadState();
    EXPECT_TRUE(ZolLeds.Service);
    EXPECT_EQ(ZolLeds.LedPGM, blink::Steady);
    EXPECT_EQ(ZolTroubleMemory, 0);
    ZolVersion = 0;
    ResetZolKeypad();
}

TEST(ZolStatusBlocks, DetailsOfInputsSystemAndOutputs)
{
    test::BoundOnlineWindows windows;
    ZolStatusData s;
    s.ZolInputState = {0x20, 0x80, 0, 0, 0};
    s.ZolEntryDelay = {0, 0, 1, 0, 0};
    s.ZolSystemFlags = 0x08;
    s.ZolOutput1State = 0x02;
    s.ZolOutput23State = 0x01;
    ZolDetailView v = ZolDetails(s, {1, 1, 1, 0, 1}, true);
    EXPECT_EQ(v.inputs[0].rows[0], KeypadColour::Lime);
    EXPECT_EQ(v.inputs[1].rows[4], KeypadColour::Blue);
    EXPECT_EQ(v.inputs[2].rows[5], KeypadColour::Yellow);
    EXPECT_TRUE(v.inputs[3].grey && v.inputs[3].greyFont) << "an input not used";
    EXPECT_EQ(v.systemLabels[0], KeypadColour::Lime) << "Czuwa";
    EXPECT_EQ(v.systemLabels[7], KeypadColour::Yellow) << "Czas na wejście follows the inputs' row";
    EXPECT_EQ(v.outputs[0].text, QStringLiteral("Alarm"));
    EXPECT_EQ(v.outputs[1].text, QStringLiteral("wyłączone"));
    EXPECT_EQ(v.outputs[2].text, QStringLiteral("włączone"));
    s.ZolOutput1Mode = 1;
    EXPECT_EQ(ZolDetails(s, {1, 1, 1, 1, 1}, true).outputs[0].text, QStringLiteral("włączone"));
    s.ZolOutput1State = 0x03;
    EXPECT_EQ(ZolDetails(s, {1, 1, 1, 1, 1}, true).outputs[0].text, QStringLiteral("Pożar"));
    v = ZolDetails(s, {1, 1, 1, 1, 1}, false);
    EXPECT_TRUE(v.inputs[0].grey);
    EXPECT_TRUE(v.outputs[0].text.isEmpty() && v.outputs[0].greyPen) << "off-line";

    // The power LED on the detail tick: battery, AC, fine; off-line dark.
    ResetZolKeypad();
    struct Case { uint16_t troubles; int countdown; uint8_t za; } cases[] = {
        {0x0002, 5, blink::Fast}, {0x0001, 5, blink::Dark}, {0, 5, blink::Steady}, {0, 0, blink::Dark}};
    for (const auto& c : cases) {
        ZolTroubles = c.troubles;
        ZolKeypad.Countdown = c.countdown;
        ZolDetailTick(false);
        EXPECT_EQ(ZolLeds.LedZa, c.za) << c.troubles << " " << c.countdown;
    }
    ResetZolKeypad();
}

} // namespace
} // namespace zel
