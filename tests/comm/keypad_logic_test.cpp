// What the Halk and Dax keypads decide without their windows: the LED masks
// from the status of both links, the LED phases, the keys typed, the
// details of inputs, zones and outputs.
#include "comm/keypad_logic.h"
#include "comm/online_requests.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// The status of one keypad: its zone byte and LED rows 1..6, with the zone
// shown being that keypad.
OnlineStatusData Status(int zone, std::array<uint8_t, 4> zones, std::array<uint8_t, 6> rows,
                        std::array<uint8_t, 16> inputs = {})
{
    OnlineStatusData s;
    s.CurrentZone = uint8_t(zone);
    s.ZoneState = zones;
    s.KeypadLedRows[size_t(zone)] = rows;
    s.InputState = inputs;
    return s;
}

TEST(KeypadLeds, PhasesStepThroughTheEightBitsAndMasksLightInTheirPhases)
{
    std::vector<int> phases;
    int p = 0; // the first tick after the start
    for (int i = 0; i < 10; ++i) phases.push_back(p = NextLedPhase(p));
    EXPECT_EQ(phases, (std::vector<int>{128, 64, 32, 16, 8, 4, 2, 1, 128, 64}));
    EXPECT_EQ(NextLedPhase(255), 128);
    // The slow blink is lit in the first half of the cycle, its twin in the other.
    int lit240 = 0, lit15First = 0;
    for (int ph = 128; ph >= 1; ph /= 2) {
        lit240 += LedLit(blink::Slow, uint8_t(ph)) ? 1 : 0;
        if (ph >= 16) lit15First += LedLit(blink::SlowOther, uint8_t(ph)) ? 1 : 0;
    }
    EXPECT_EQ(lit240, 4);
    EXPECT_EQ(lit15First, 0);
    EXPECT_TRUE(LedLit(blink::Dark, kAllPhases) == false && LedLit(blink::ShortFlash, kAllPhases));
}

TEST(KeypadLeds, InputMaskFromTheInputState)
{
    struct Case { uint8_t state; uint8_t mask; } cases[] = {
        {0x00, 0},   {0x80, 255}, {0x40, 63},  {0x10, 48},  {0x20, 51},
        {0x88, 240}, // bypassed and violated: the slow blink
        {0x60, 63},  // tamper and alarm memory
        {0x30, 48},  // tamper memory before alarm memory
        {0x07, 0},   // bits 2..0 are not shown
    };
    for (const auto& c : cases) EXPECT_EQ(InputLedMask(c.state), c.mask) << std::hex << int(c.state);
}

TEST(KeypadLeds, HalkRs232Rules)
{
    // Zone B shown; zone A armed, B in exit delay, C armed silently, D in entry delay.
    HalkKeypadLedMasks m;
    HalkLedsFromRsStatus(Status(1, {0x40, 0x80, 0x10, 0x20}, {0, 0, 0, 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x88}), m);
    EXPECT_EQ(m.Zone(1), 255);
    EXPECT_EQ(m.Zone(2), 0) << "row 5 bit 5 clear puts the shown zone's LED out";
    EXPECT_EQ(m.Zone(3), 255);
    EXPECT_EQ(m.Zone(4), 15) << "a delay blinks with 15 over RS-232";
    EXPECT_EQ(m.Input(1), 0) << "inputs 1..12 follow the LED rows";
    EXPECT_EQ(m.Input(13), 240) << "inputs 13..16 keep their state masks";

    // Rows 5 and 6 light the input LEDs; row 5 the trouble, zone and alarm LEDs; row 2 the service label.
    struct Case {
        std::array<uint8_t, 6> rows;
        int led;   // 1..16 input, 17..20 zone, 21 alarm, 22 trouble
        uint8_t mask;
    } cases[] = {
        {{0, 0, 0, 0, 0x01, 0}, 1, 255}, {{0, 0, 0, 0, 0x08, 0}, 4, 255},  {{0, 0, 0, 0, 0, 0x01}, 5, 255},
        {{0, 0, 0, 0, 0, 0x80}, 12, 255}, {{0, 0, 0, 0, 0x20, 0}, 18, 255}, {{0, 0, 0, 0, 0x10, 0}, 21, 255},
        {{0, 0, 0, 0, 0x40, 0}, 22, 255}, {{0, 0, 0, 0, 0, 0}, 22, 0},
    };
    for (const auto& c : cases) {
        HalkKeypadLedMasks r;
        HalkLedsFromRsStatus(Status(1, {}, c.rows), r);
        const uint8_t got = c.led <= 20 ? r.Leds[size_t(c.led - 1)] : c.led == 21 ? r.LedAl : r.LedAw;
        EXPECT_EQ(got, c.mask) << "LED " << c.led;
    }
    HalkLedsFromRsStatus(Status(0, {}, {0, 0x80, 0, 0, 0, 0}), m);
    EXPECT_TRUE(m.Service);
}

TEST(KeypadLeds, HalkModemLinkRules)
{
    HalkKeypadLedMasks m;
    // A zone in exit delay blinks with 51; with row 1 bit 7 clear the input
    // LEDs keep their input-state masks.
    HalkLedsFromModemStatus(Status(0, {0, 0x80, 0, 0}, {0, 0, 0xFF, 0xFF}, {0x80, 0x40}), m);
    EXPECT_EQ(m.Zone(2), 51);
    EXPECT_EQ(m.Input(1), 255);
    EXPECT_EQ(m.Input(2), 63);
    EXPECT_EQ(m.Input(5), 0);

    // Row 1 bit 7: rows 1..4 light the input LEDs, steady from rows 2 and 4, blinking from 1 and 3.
    HalkLedsFromModemStatus(Status(0, {}, {0x81, 0x02, 0x01, 0x02}), m);
    EXPECT_EQ(m.Input(1), 15);
    EXPECT_EQ(m.Input(2), 255);
    EXPECT_EQ(m.Input(5), 15);
    EXPECT_EQ(m.Input(6), 255);
    EXPECT_EQ(m.Input(7), 0);

    // Trouble, zone and alarm LEDs: steady from row 2, blinking 51 from row 1.
    HalkLedsFromModemStatus(Status(2, {}, {0x30, 0x60, 0, 0}), m);
    EXPECT_EQ(m.LedAw, 255);
    EXPECT_EQ(m.Zone(3), 51);
    EXPECT_EQ(m.LedAl, 51);
    EXPECT_FALSE(m.Service);

    // Service mode: the label, the alarm LED blinks 51 and the shown zone's LED 204.
    HalkLedsFromModemStatus(Status(3, {0x40, 0, 0, 0x40}, {0, 0x80, 0, 0}), m);
    EXPECT_TRUE(m.Service);
    EXPECT_EQ(m.LedAl, 51);
    EXPECT_EQ(m.Zone(4), 204);
    EXPECT_EQ(m.Zone(1), 255);
}

TEST(KeypadLeds, DaxRules)
{
    struct Case {
        std::array<uint8_t, 6> rows;
        std::vector<std::pair<int, uint8_t>> leds; // LED 1..20
        uint8_t za, aw, tel;
        bool service;
    } cases[] = {
        {{0, 0x05, 0, 0x30}, {{1, 255}, {2, 0}, {3, 255}, {9, 255}, {10, 255}, {11, 0}}, 0, 0, 0, false},
        {{0x01, 0, 0x41, 0x01}, {{1, 15}, {5, 15}, {11, 15}}, 0, 0, 0, false},
        {{0, 0x70, 0, 0}, {}, 255, 240, 255, false},
        {{0x70, 0, 0, 0}, {}, 51, 51, 51, false},
        // Service mode with zone A armed steadily and its alarm dark: the
        // positions are exchanged; power and telephone blink.
        {{0, 0x80, 0, 0x10}, {{9, 0}, {11, 255}, {10, 0}, {12, 0}}, 51, 0, 204, true},
    };
    for (const auto& c : cases) {
        DaxKeypadLedMasks m;
        DaxLedsFromRows(c.rows, m);
        for (const auto& [led, mask] : c.leds) EXPECT_EQ(m.Led(led), mask) << "LED " << led;
        EXPECT_EQ(m.LedZa, c.za);
        EXPECT_EQ(m.LedAw, c.aw);
        EXPECT_EQ(m.LedTel, c.tel);
        EXPECT_EQ(m.Service, c.service);
        for (int i = 13; i <= 20; ++i) EXPECT_EQ(m.Led(i), 0) << "never lit";
    }
}

TEST(KeypadKeys, TypedCharactersAndThePendingKeysText)
{
    struct Case { QChar c; int code; int zone; } cases[] = {
        {u'0', 0, -1}, {u'9', 9, -1}, {u'#', 10, -1}, {u'*', 11, -1},
        {u'a', -1, 0}, {u'B', -1, 1}, {u'd', -1, 3}, {u'e', -1, -1}, {u'+', -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeOfChar(c.c), c.code) << QString(c.c).toStdString();
        EXPECT_EQ(ZoneOfChar(c.c), c.zone) << QString(c.c).toStdString();
    }
    KeyQueue q;
    for (uint8_t k : {1, 2, 10, 11, 0, 12}) q.Append(k);
    EXPECT_EQ(KeyQueueText(q), QStringLiteral("12#*0")) << "a code that is no key is skipped";
    for (int i = 0; i < 10; ++i) q.Append(5);
    EXPECT_EQ(q.Length(), 10) << "a full queue takes no more";
}

TEST(KeypadCaptions, ZoneNameAndPanelClock)
{
    EXPECT_EQ(HalkKeypadCaption(1, QStringLiteral("Biuro"), 0x09, 0x05), QStringLiteral("Strefa: 2 Biuro  09:05"));
    EXPECT_EQ(DaxKeypadCaption(QStringLiteral("obiekt.C64"), 0x23, 0x59), QStringLiteral("obiekt  23:59"));
}

TEST(KeypadDetails, InputAndZoneColumns)
{
    InputColumnView v = InputColumn(0xF8, true, true);
    EXPECT_FALSE(v.grey);
    EXPECT_EQ(v.head, KeypadColour::Aqua);
    EXPECT_EQ(v.rows, (std::array<KeypadColour, 5>{KeypadColour::Lime, KeypadColour::Green, KeypadColour::Red,
                                                    KeypadColour::Fuchsia, KeypadColour::Blue}));
    v = InputColumn(0xF8, true, false);
    EXPECT_TRUE(v.grey) << "off-line";
    EXPECT_FALSE(v.greyFont);
    v = InputColumn(0, false, true);
    EXPECT_TRUE(v.grey && v.greyFont) << "no detector";

    const ZoneColumnView z = ZoneColumn(0xFF, false);
    EXPECT_FALSE(z.bold);
    EXPECT_EQ(z.rows, (std::array<KeypadColour, 8>{KeypadColour::Green, KeypadColour::Olive, KeypadColour::Red,
                                                    KeypadColour::Fuchsia, KeypadColour::Maroon, KeypadColour::Purple,
                                                    KeypadColour::Lime, KeypadColour::Yellow}));
    EXPECT_EQ(ZoneColumn(0x40, true).rows[0], KeypadColour::Green);
    EXPECT_EQ(ZoneColumn(0x40, true).rows[1], KeypadColour::ButtonFace);

    std::array<KeypadColour, 5> labels;
    labels.fill(KeypadColour::ButtonFace);
    MergeRowColours(labels, InputColumn(0x80, true, true).rows);
    MergeRowColours(labels, InputColumn(0x08, true, true).rows);
    EXPECT_EQ(labels[0], KeypadColour::Lime);
    EXPECT_EQ(labels[4], KeypadColour::Blue);
    EXPECT_EQ(labels[1], KeypadColour::ButtonFace);
}

TEST(KeypadDetails, OutputsAndTheirAlternation)
{
    struct Case {
        uint8_t v, onBit;
        KeypadColour now;
        bool online;
        KeypadColour shape, label;
        const char* text;
    } cases[] = {
        {0x08, kDaxOutputOnBit, KeypadColour::ButtonFace, true, KeypadColour::Red, KeypadColour::ButtonFace, "włączone"},
        {0x10, kDaxOutputOnBit, KeypadColour::ButtonFace, true, KeypadColour::Green, KeypadColour::ButtonFace, "wyłączone"},
        {0x10, kHalkOutputOnBit, KeypadColour::Green, true, KeypadColour::Red, KeypadColour::ButtonFace, "włączone"},
        // Overloaded: yellow, then its on/off colour, then yellow again.
        {0x14, kHalkOutputOnBit, KeypadColour::Red, true, KeypadColour::Yellow, KeypadColour::Yellow, "przeciążone"},
        {0x14, kHalkOutputOnBit, KeypadColour::Yellow, true, KeypadColour::Red, KeypadColour::Yellow, "przeciążone"},
        // No load: fuchsia; both: the later text wins.
        {0x01, kHalkOutputOnBit, KeypadColour::Green, true, KeypadColour::Fuchsia, KeypadColour::Yellow, "brak obciążenia"},
        {0x05, kHalkOutputOnBit, KeypadColour::Yellow, true, KeypadColour::Fuchsia, KeypadColour::Yellow, "brak obciążenia"},
        {0x15, kHalkOutputOnBit, KeypadColour::Red, false, KeypadColour::ButtonFace, KeypadColour::ButtonFace, ""},
    };
    for (const auto& c : cases) {
        const OutputView o = OutputDetail(c.v, c.onBit, c.now, c.online);
        EXPECT_EQ(o.shape, c.shape) << std::hex << int(c.v);
        EXPECT_EQ(o.labelBackground, c.label) << std::hex << int(c.v);
        EXPECT_EQ(o.text, QString::fromUtf8(c.text)) << std::hex << int(c.v);
    }
    // The polarity of the Halk outputs before display.
    struct Pol { uint8_t v; int output, type; bool option; uint8_t shown; } pols[] = {
        {0x10, 4, 2, false, 0x00}, {0x10, 4, 6, false, 0x10}, {0x00, 5, 6, false, 0x10},
        {0x00, 5, 6, true, 0x00},  {0x00, 1, 4, true, 0x10},  {0x00, 6, 3, false, 0x10},
    };
    for (const auto& p : pols)
        EXPECT_EQ(HalkOutputShown(p.v, p.output, p.type, p.option), p.shown) << p.output << " type " << p.type;
}

TEST(KeypadDetails, TheTroubleListIsAskedAgainWhenItsCountdownRunsOut)
{
    ResetOnlineRequests();
    TroubleListRequest.Tag = 2;
    TroubleListRefreshTick(true);
    TroubleListRefreshTick(true);
    EXPECT_FALSE(TroubleListRequest.RequestPending);
    TroubleListRefreshTick(true);
    EXPECT_TRUE(TroubleListRequest.RequestPending);
    TroubleListRequest.RequestPending = false;
    TroubleListRefreshTick(false);
    EXPECT_FALSE(TroubleListRequest.RequestPending) << "not while the list is closed";
    ResetOnlineRequests();
}

} // namespace
} // namespace zel
