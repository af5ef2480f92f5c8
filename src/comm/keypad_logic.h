#pragma once
// What the three virtual keypads decide, without a widget: the LED blink
// masks from the panels' status, the LED phases, the keys typed or clicked
// into the key queues, the texts of the pending keys and of the captions,
// and what the detail panels show of inputs, zones and outputs. The keypad
// windows (halk_keypad_window.h, dax_keypad_window.h, zol_keypad_window.h)
// only paint what these compute.
//
// Indexes are 0-based everywhere: OnlineStatus.ZoneState[0] is zone A (the
// state of keypad 0), KeypadLedRows[k][0] row 1 of keypad k, a mask array's
// element 0 LED 1.
#include "comm/halk_rs_online.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace zel {

// ---- blink masks and phases ---------------------------------------------------
// An LED's 8-bit pattern over the eight phases 128, 64, .. 1 of the 1024 ms
// LED cycle (one step every 128 ms); it is lit in a phase when its mask has
// that phase's bit.
namespace blink {
inline constexpr uint8_t Dark = 0;
inline constexpr uint8_t Steady = 255;
inline constexpr uint8_t Slow = 240;        // input bypassed; Dax trouble LED
inline constexpr uint8_t SlowOther = 15;    // zone delay over RS-232; modem-link blink bits
inline constexpr uint8_t Fast = 51;         // alarm memory; modem-link blink bits; service mode
inline constexpr uint8_t FastOther = 204;   // service mode, zone LED
inline constexpr uint8_t ShortGap = 63;     // input tamper
inline constexpr uint8_t ShortFlash = 48;   // input tamper memory
inline constexpr uint8_t VeryFast = 170;    // Zol key-by-key mode
} // namespace blink
inline constexpr int kLedTickMs = 128;
inline constexpr int kDetailTickMs = 500;
// The phase after the one kept: 128, 64, .. 1, then 128 again; a phase
// outside 1..128 starts the cycle at 128.
uint8_t NextLedPhase(int phase);
inline bool LedLit(uint8_t mask, uint8_t phase) { return (mask & phase) != 0; }
// The phase that paints every LED with a mask lit.
inline constexpr uint8_t kAllPhases = 255;

// ---- keys ----------------------------------------------------------------------
inline constexpr uint8_t kKeyHash = 10;
inline constexpr uint8_t kKeyStar = 11;
// A typed character's key code: "0".."9" 0..9, "#" 10, "*" 11; -1 for any other.
int KeyCodeOfChar(QChar c);
// A zone letter "A".."D" (either case): the zone 0..3; -1 for any other.
int ZoneOfChar(QChar c);
// The text of the pending keys: a digit for 0..9, "#" for 10, "*" for 11
// (other codes are skipped); the keypads show it as one "*" per key.
QString KeyQueueText(const KeyQueue& queue);

// ---- Halk keypad LEDs ------------------------------------------------------------
// The masks of the Halk keypad's LEDs: the 20 of KeypadLeds (inputs 1..16,
// then the zone LEDs A..D), the alarm and the trouble LED, and whether the
// panel reports service mode.
struct HalkKeypadLedMasks {
    std::array<uint8_t, 20> Leds{};
    uint8_t LedAl = 0;
    uint8_t LedAw = 0;
    bool Service = false;
    uint8_t& Input(int n) { return Leds[size_t(n - 1)]; }  // 1..16
    uint8_t& Zone(int p) { return Leds[size_t(15 + p)]; }  // 1..4
};
extern HalkKeypadLedMasks HalkLeds;
// The mask of an input LED from the input's state: bypassed 240, violation
// 255, tamper 63, tamper memory 48, alarm memory 51 (the first that matches).
uint8_t InputLedMask(uint8_t inputState);
// The masks from the status after an RS-232 reply, and after a modem-link
// reply; rows are those of the keypad of the zone shown.
void HalkLedsFromRsStatus(const OnlineStatusData& s, HalkKeypadLedMasks& m);
void HalkLedsFromModemStatus(const OnlineStatusData& s, HalkKeypadLedMasks& m);
// "Strefa: " + zone number + " " + zone name + "  " + hh:mm of the panel clock.
QString HalkKeypadCaption(int zone, const QString& zoneName, uint8_t hour, uint8_t minute);
// The keypads' own clock text "hh:mm" from the panel's BCD hour and minute;
// "??:??" while no clock is known (kClockUnknown, set when the link goes).
inline constexpr uint8_t kClockUnknown = 0xFF;
QString PanelClockText(uint8_t hour, uint8_t minute);
// The port the on-line exchange ran on went away or was closed: every
// keypad shows that nothing of the panel is current any more, as before the
// first reply (LEDs dark, details off-line, no clock), until replies come
// again.
void KeypadsLinkGone();
// Whether the Halk keypad window shows (its show and close set it).
extern bool HalkKeypadShown;
// The Halk keypad's show: zone A, LED masks dark, the four key queues empty.
void HalkKeypadReset();

// The Halk keypad's LEDs follow the status: after an RS-232 status reply
// (repainted at once) and after a modem-link status reply (painted at the
// next LED tick); the caption is refreshed both times.
void KeypadFromStatus();
void KeypadFromStatusModem();

// ---- Dax keypad LEDs ---------------------------------------------------------------
// LEDs 1..20 (1..8 inputs, 9 and 10 zone A and B armed, 11 and 12 zone A
// and B alarm, 13..20 never lit), power, trouble and telephone.
struct DaxKeypadLedMasks {
    std::array<uint8_t, 20> Leds{};
    uint8_t LedZa = 0;
    uint8_t LedAw = 0;
    uint8_t LedTel = 0;
    bool Service = false;
    uint8_t& Led(int i) { return Leds[size_t(i - 1)]; } // 1..20
};
extern DaxKeypadLedMasks DaxLeds;
// The masks from LED rows 1..4 of keypad 0.
void DaxLedsFromRows(const std::array<uint8_t, 6>& rows, DaxKeypadLedMasks& m);
// The Dax keypad's own state: the keypad index 0 or 1 (toggled by every
// status reply; the request names keypad 1 - index, so the panel's two
// keypads are asked in turn), its key queue, and its ONLN_ind (the Halk
// window's is OnlineIndicator).
extern uint8_t DaxKeypadIndex;
extern KeyQueue DaxKeyQueue;
extern OnlineIndicatorState DaxOnlineIndicator;
// After each Dax status reply: the index toggles, the LEDs follow rows 1..4
// of keypad 0, the caption is refreshed.
void DaxKeypadFromStatus();
// The data file's name without extension + "  " + hh:mm.
QString DaxKeypadCaption(const QString& dataFileName, uint8_t hour, uint8_t minute);
extern bool DaxKeypadShown;
// The Dax keypad's show: index 0, LED masks dark, its key queue empty.
void DaxKeypadReset();

// ---- names and image bytes the keypads show ----------------------------------------
// Name number n (from 1) of a name table of the first LCD keypad image.
QString KeypadLcdName(int tableOffset, int n);
// A byte of a parameter's field; `otherwise` when the open version does not
// define the parameter (the keypads then show what they would for it).
int ParamByteOr(const struct ParamDef& p, int offset, int otherwise);

// ---- detail panels -----------------------------------------------------------------
// The colours of the detail indicators, the window mapping them onto its
// palette (ButtonFace, ButtonShadow) and fixed colours.
enum class KeypadColour {
    ButtonFace,
    ButtonShadow,
    Black,
    White,
    Aqua,
    Lime,
    Green,
    Red,
    Fuchsia,
    Blue,
    Olive,
    Maroon,
    Purple,
    Yellow,
};

// One input column: the head and the five state rows (violation, tamper,
// alarm memory, tamper memory, bypassed).
struct InputColumnView {
    bool grey = false;     // off-line or no detector: every shape button face, pens grey
    bool greyFont = false; // no detector: the font grey too
    KeypadColour head = KeypadColour::ButtonFace;
    std::array<KeypadColour, 5> rows{};
};
// inUse: the input has a detector (its type is not 0).
InputColumnView InputColumn(uint8_t inputState, bool inUse, bool online);

// One zone column: the head and the eight state rows ("Czuwa", "Czuwanie
// ciche", "Alarm", "Pożar", "Był alarm", "Był pożar", "Czas na wyjście",
// "Czas na wejście").
struct ZoneColumnView {
    KeypadColour head = KeypadColour::Aqua;
    bool bold = false; // the zone has inputs; pens and fonts black, else grey
    std::array<KeypadColour, 8> rows{};
};
ZoneColumnView ZoneColumn(uint8_t zoneState, bool hasInputs);

// The row labels take the colour of their row where any column lit it.
template <size_t N>
void MergeRowColours(std::array<KeypadColour, N>& labels, const std::array<KeypadColour, N>& rows)
{
    for (size_t i = 0; i < N; ++i)
        if (rows[i] != KeypadColour::ButtonFace) labels[i] = rows[i];
}

// One output of the Halk or Dax keypad at a detail tick: the shape, its
// state text (written only when it changed) and the text's background. An
// overloaded or unloaded output alternates every tick between yellow (or
// fuchsia) and its on/off colour, so the shape's colour now is an input.
struct OutputView {
    KeypadColour shape = KeypadColour::ButtonFace;
    KeypadColour labelBackground = KeypadColour::ButtonFace;
    QString text;
};
inline constexpr uint8_t kHalkOutputOnBit = 0x10;
inline constexpr uint8_t kDaxOutputOnBit = 0x08;
OutputView OutputDetail(uint8_t outputState, uint8_t onBit, KeypadColour shapeNow, bool online);
// Every text OutputDetail gives an output on-line (the room its label needs).
QStringList OutputDetailTexts(uint8_t onBit);
// The Halk output byte as shown: the "on" bit (bit 4) inverted for outputs
// 4..6 of types 1..3 and 5..6 of types 4..15, and once more when the
// output's polarity option (bit 7 of its first option byte) is set.
uint8_t HalkOutputShown(uint8_t outputState, int output, int panelType, bool polarityOption);

// The trouble list's refresh while a keypad shows it, once per detail tick:
// its request is set again when the countdown is below 1, else counted down.
void TroubleListRefreshTick(bool troubleListShowing);

// Back to a fresh start (ResetEngines): both keypads' state.
void ResetKeypadLogic();

} // namespace zel
