/*
 * Turns the panel's status bytes into LED blink masks, captions and the colours and texts of the
 * detail panels. A status handler computes the masks from the shared OnlineStatus first and then
 * asks the bound views to refresh, so the views find finished masks; with no views bound the masks
 * are still kept up to date. Within the mask functions the order counts: general rules come first,
 * and the panel's own LED rows and service mode overwrite them. The detail functions only compute
 * from their arguments.
 */
#include "comm/keypad_logic.h"

#include "comm/keypad_windows.h"
#include "comm/online_requests.h"
#include "comm/zol_keypad.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

namespace zel {

HalkKeypadLedMasks HalkLeds;
DaxKeypadLedMasks DaxLeds;
bool HalkKeypadShown = false;
bool DaxKeypadShown = false;
uint8_t DaxKeypadIndex = 0;
KeyQueue DaxKeyQueue;
OnlineIndicatorState DaxOnlineIndicator;

namespace {

bool Bit(uint8_t v, int b) { return (v >> b) & 1; }
uint8_t SteadyIf(bool on) { return on ? blink::Steady : blink::Dark; }

} // namespace

uint8_t NextLedPhase(int phase)
{
    // A phase out of range is taken as 1, whose half is 0, so it goes to 128 by the same path as
    // the end of the cycle.
    if (phase < 1 || phase > 128) phase = 1;
    const int half = phase / 2;
    return uint8_t(half == 0 ? 128 : half);
}

int KeyCodeOfChar(QChar c)
{
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c == u'#') return kKeyHash;
    if (c == u'*') return kKeyStar;
    return -1;
}

int ZoneOfChar(QChar c)
{
    const QChar u = c.toUpper();
    return u >= u'A' && u <= u'D' ? u.unicode() - u'A' : -1;
}

QString KeyQueueText(const KeyQueue& queue)
{
    QString text;
    for (int i = 0; i < queue.Length(); ++i) {
        const uint8_t code = queue.At(i);
        if (code <= 9) text += QChar(u'0' + code);
        else if (code == kKeyHash) text += u'#';
        else if (code == kKeyStar) text += u'*';
    }
    return text;
}

// ---- Halk ------------------------------------------------------------------------------

uint8_t InputLedMask(uint8_t s)
{
    // The order of the tests is the priority, since an LED can show one pattern only: state 0x88
    // (bypassed and violated) gives Slow, not Steady.
    if (Bit(s, 3)) return blink::Slow;
    if (Bit(s, 7)) return blink::Steady;
    if (Bit(s, 6)) return blink::ShortGap;
    if (Bit(s, 4)) return blink::ShortFlash;
    if (Bit(s, 5)) return blink::Fast;
    return blink::Dark;
}

namespace {

// Zone LEDs from the zone states (armed steady; a delay blinks) and the
// input LEDs from the input states: the rules both links share.
void ZoneAndInputMasks(const OnlineStatusData& s, HalkKeypadLedMasks& m, uint8_t delayMask)
{
    for (int p = 1; p <= 4; ++p) {
        const uint8_t z = s.ZoneState[size_t(p - 1)];
        // Bits 4 and 6 win over the delay bits 5 and 7: 0x60 is steady, 0x20 alone blinks with the
        // caller's delay mask.
        m.Zone(p) = (z & 0x50) ? blink::Steady : (z & 0xA0) ? delayMask : blink::Dark;
    }
    for (int n = 1; n <= 16; ++n) m.Input(n) = InputLedMask(s.InputState[size_t(n - 1)]);
}

// The mask keeps the index within 0..3, whatever CurrentZone holds; 5 would select keypad 1.
int ShownZone(const OnlineStatusData& s) { return s.CurrentZone & 3; }

} // namespace

void HalkLedsFromRsStatus(const OnlineStatusData& s, HalkKeypadLedMasks& m)
{
    const int k = ShownZone(s);
    const auto& rows = s.KeypadLedRows[size_t(k)];
    // This must come first: the rows below replace inputs 1..12 and the LED of the zone shown,
    // while inputs 13..16 and the other three zones keep the masks computed here from their
    // states.
    ZoneAndInputMasks(s, m, blink::SlowOther);
    for (int b = 0; b < 8; ++b) m.Input(5 + b) = SteadyIf(Bit(rows[5], b));
    for (int b = 0; b < 4; ++b) m.Input(1 + b) = SteadyIf(Bit(rows[4], b));
    m.LedAw = SteadyIf(Bit(rows[4], 6));
    m.Zone(k + 1) = SteadyIf(Bit(rows[4], 5));
    m.LedAl = SteadyIf(Bit(rows[4], 4));
    m.Service = Bit(rows[1], 7);
}

void HalkLedsFromModemStatus(const OnlineStatusData& s, HalkKeypadLedMasks& m)
{
    const int k = ShownZone(s);
    const auto& rows = s.KeypadLedRows[size_t(k)];
    const uint8_t r1 = rows[0], r2 = rows[1], r3 = rows[2], r4 = rows[3];
    ZoneAndInputMasks(s, m, blink::Fast);
    // Without bit 7 of row 1 the inputs keep the masks made from their states. With it, rows 1 and
    // 3 say which LEDs blink and rows 2 and 4 which are steady; a blink bit wins when both are
    // set. Inputs 13..16 are not touched in either case.
    if (Bit(r1, 7)) {
        // The keypad shows a code being keyed: its LEDs are the panel's.
        for (int b = 0; b < 8; ++b) m.Input(5 + b) = Bit(r3, b) ? blink::SlowOther : SteadyIf(Bit(r4, b));
        for (int b = 0; b < 4; ++b) m.Input(1 + b) = Bit(r1, b) ? blink::SlowOther : SteadyIf(Bit(r2, b));
    }
    m.LedAw = Bit(r1, 6) ? blink::Fast : SteadyIf(Bit(r2, 6));
    m.Zone(k + 1) = Bit(r1, 5) ? blink::Fast : SteadyIf(Bit(r2, 5));
    m.LedAl = Bit(r1, 4) ? blink::Fast : SteadyIf(Bit(r2, 4));
    m.Service = Bit(r2, 7);
    // Comes after the row bits because it overrides the alarm and zone LEDs set from them. The two
    // masks, 51 and 204, share no bit, so these LEDs light in turn.
    if (m.Service) {
        m.LedAl = blink::Fast;
        m.Zone(k + 1) = blink::FastOther;
    }
}

QString PanelClockText(uint8_t hour, uint8_t minute)
{
    // Tested before formatting, as 0xFF would otherwise be written out as hex digits. Valid BCD
    // needs no conversion: 0x23 and 0x59 read 23:59.
    if (hour == kClockUnknown || minute == kClockUnknown) return QStringLiteral("??:??");
    return HexText(hour) + u':' + HexText(minute);
}

QString HalkKeypadCaption(int zone, const QString& zoneName, uint8_t hour, uint8_t minute)
{
    return LoadStr(kKeypadZoneCaptionText) + QString::number(zone + 1) + u' ' + zoneName + QStringLiteral("  ") +
           PanelClockText(hour, minute);
}

void KeypadFromStatus()
{
    HalkLedsFromRsStatus(OnlineStatus, HalkLeds);
    if (KeypadViews* keypads = TheKeypadViews()) keypads->HalkKeypadRefresh(true);
}

void KeypadFromStatusModem()
{
    HalkLedsFromModemStatus(OnlineStatus, HalkLeds);
    if (KeypadViews* keypads = TheKeypadViews()) keypads->HalkKeypadRefresh(false);
}

void HalkKeypadReset()
{
    OnlineStatus.CurrentZone = 0;
    HalkLeds = HalkKeypadLedMasks{};
    for (KeyQueue& q : OnlineStatus.KeyQueues) q.Clear();
}

// ---- Dax ---------------------------------------------------------------------------------

void DaxLedsFromRows(const std::array<uint8_t, 6>& rows, DaxKeypadLedMasks& m)
{
    // Rows 1 and 3 carry the blinking bits, rows 2 and 4 the steady ones. The low halves of rows 3
    // and 4 belong to LEDs 5..8, the high halves to 9..12: bit 4 of row 3 makes LED 9 blink. LEDs
    // 13..20 are not written here.
    const uint8_t r1 = rows[0], r2 = rows[1], r3 = rows[2], r4 = rows[3];
    m.Service = Bit(r2, 7);
    const auto led = [](bool blinking, bool steady) { return blinking ? blink::SlowOther : SteadyIf(steady); };
    for (int i = 0; i < 4; ++i) {
        m.Led(1 + i) = led(Bit(r1, i), Bit(r2, i));
        m.Led(5 + i) = led(Bit(r3, i), Bit(r4, i));
        m.Led(9 + i) = led(Bit(r3, i + 4), Bit(r4, i + 4));
    }
    if (m.Service) {
        // In service mode the panel reports the armed and alarm LEDs swapped.
        std::swap(m.Led(9), m.Led(11));
        std::swap(m.Led(10), m.Led(12));
    }
    m.LedAw = Bit(r1, 6) ? blink::Fast : Bit(r2, 6) ? blink::Slow : blink::Dark;
    m.LedTel = Bit(r1, 5) ? blink::Fast : SteadyIf(Bit(r2, 5));
    m.LedZa = Bit(r1, 4) ? blink::Fast : SteadyIf(Bit(r2, 4));
    // Has to follow the lines above, which would otherwise overwrite the service pattern with the
    // row bits.
    if (m.Service) {
        m.LedZa = blink::Fast;
        m.LedTel = blink::FastOther;
    }
}

void DaxKeypadFromStatus()
{
    DaxKeypadIndex = uint8_t((DaxKeypadIndex + 1) & 1);
    DaxLedsFromRows(OnlineStatus.KeypadLedRows[0], DaxLeds);
    if (KeypadViews* keypads = TheKeypadViews()) keypads->DaxKeypadRefresh();
}

void DaxKeypadReset()
{
    DaxKeypadIndex = 0;
    DaxLeds = DaxKeypadLedMasks{};
    DaxKeyQueue.Clear();
}

QString DaxKeypadCaption(const QString& dataFileName, uint8_t hour, uint8_t minute)
{
    return FileNameNoExt(dataFileName) + QStringLiteral("  ") + PanelClockText(hour, minute);
}

void KeypadsLinkGone()
{
    // The Halk and Dax keypads: LEDs dark, the details off-line at once, no
    // panel state or clock; the key queues and the zone shown stay.
    HalkLeds = HalkKeypadLedMasks{};
    DaxLeds = DaxKeypadLedMasks{};
    OnlineIndicator.Countdown = 0;
    DaxOnlineIndicator.Countdown = 0;
    OnlineStatus.InputState.fill(0);
    OnlineStatus.OutputState.fill(0);
    OnlineStatus.ZoneState.fill(0);
    OnlineStatus.PanelHour = OnlineStatus.PanelMinute = kClockUnknown;
    for (auto& rows : OnlineStatus.KeypadLedRows) rows.fill(0);
    ZolKeypadLinkGone();
    // Checked only after the state is cleared, so a keypad shown later doesn't start from values
    // of the lost link.
    if (!KeypadViewsBound()) return;
    KeypadViews* keypads = TheKeypadViews();
    keypads->HalkKeypadRefresh(true);
    keypads->DaxKeypadRefresh();
    keypads->ZolKeypadRefresh();
}

// ---- names and image bytes ------------------------------------------------------------

QString KeypadLcdName(int tableOffset, int n)
{
    try {
        return LcdNameText(LcdData[0], tableOffset, n).trimmed();
    } catch (const RangeError&) {
        // A name the table can't supply becomes an empty text, so callers need no handler for
        // RangeError.
        return QString();
    }
}

int ParamByteOr(const ParamDef& p, int offset, int otherwise)
{
    try {
        return ParamByte(p, offset);
    } catch (const RangeError&) {
        return otherwise;
    }
}

// ---- details -----------------------------------------------------------------------------

InputColumnView InputColumn(uint8_t s, bool inUse, bool online)
{
    InputColumnView v;
    v.rows.fill(KeypadColour::ButtonFace);
    // Both cases leave the head and the rows at ButtonFace, but only an input without a detector
    // greys the font; one that is merely off-line keeps its font.
    if (!inUse || !online) {
        v.grey = true;
        v.greyFont = !inUse;
        return v;
    }
    v.head = KeypadColour::Aqua;
    // Pairs of state bit and colour, in the order of the rows on screen. Unlike the LED mask, the
    // rows are independent: 0x88 lights the first (Lime) and the last (Blue) together.
    const std::pair<int, KeypadColour> rows[5] = {{7, KeypadColour::Lime},
                                                  {6, KeypadColour::Green},
                                                  {5, KeypadColour::Red},
                                                  {4, KeypadColour::Fuchsia},
                                                  {3, KeypadColour::Blue}};
    for (size_t r = 0; r < 5; ++r)
        if (Bit(s, rows[r].first)) v.rows[r] = rows[r].second;
    return v;
}

ZoneColumnView ZoneColumn(uint8_t z, bool hasInputs)
{
    ZoneColumnView v;
    v.bold = hasInputs;
    v.rows.fill(KeypadColour::ButtonFace);
    // The position in this table is the row, not the bit number: state 0x41 lights row 0 (bit 6,
    // Green) and row 5 (bit 0, Purple). Reordering the pairs moves colours to other labels.
    const std::pair<int, KeypadColour> rows[8] = {{6, KeypadColour::Green}, {4, KeypadColour::Olive},
                                                  {3, KeypadColour::Red},   {2, KeypadColour::Fuchsia},
                                                  {1, KeypadColour::Maroon}, {0, KeypadColour::Purple},
                                                  {7, KeypadColour::Lime},  {5, KeypadColour::Yellow}};
    for (size_t r = 0; r < 8; ++r)
        if (Bit(z, rows[r].first)) v.rows[r] = rows[r].second;
    return v;
}

OutputView OutputDetail(uint8_t v, uint8_t onBit, KeypadColour shapeNow, bool online)
{
    OutputView o;
    if (!online) return o;
    if (Bit(v, 2)) o.text = QStringLiteral("przeciążone");
    // Runs second, so with both fault bits set this text is the one that stays.
    if (Bit(v, 0)) o.text = QStringLiteral("brak obciążenia");
    o.labelBackground = o.text.isEmpty() ? KeypadColour::ButtonFace : KeypadColour::Yellow;
    // The colour now on the shape decides the next one. State 0x04 goes yellow, green, yellow;
    // with 0x05 the shape swaps between yellow and fuchsia and its on/off colour doesn't appear.
    // The caller must therefore pass the colour really shown, not a constant.
    if (Bit(v, 2) && shapeNow != KeypadColour::Yellow) {
        o.shape = KeypadColour::Yellow;
        return o;
    }
    if (Bit(v, 0) && shapeNow != KeypadColour::Fuchsia) {
        o.shape = KeypadColour::Fuchsia;
        return o;
    }
    const bool on = (v & onBit) != 0;
    o.shape = on ? KeypadColour::Red : KeypadColour::Green;
    // A fault text is kept even on the ticks when the shape shows the on/off colour, so the label
    // doesn't flicker.
    if (o.text.isEmpty()) o.text = on ? QStringLiteral("włączone") : QStringLiteral("wyłączone");
    return o;
}

QStringList OutputDetailTexts(uint8_t onBit)
{
    QStringList texts;
    // One state for each text: off, on, unloaded and overloaded. The shape colour passed doesn't
    // affect the text.
    for (const uint8_t v : {uint8_t(0), onBit, uint8_t(0x01), uint8_t(0x04)})
        texts << OutputDetail(v, onBit, KeypadColour::ButtonFace, true).text;
    return texts;
}

uint8_t HalkOutputShown(uint8_t v, int output, int panelType, bool polarityOption)
{
    const bool invertedOutput = (panelType >= 1 && panelType <= 3 && output >= 4 && output <= 6) ||
                                (panelType >= 4 && panelType <= 15 && output >= 5 && output <= 6);
    // The two inversions cancel out: output 5 of type 2 with the polarity option set is shown as
    // received. Only the on bit changes; the fault bits pass through.
    if (invertedOutput) v ^= kHalkOutputOnBit;
    if (polarityOption) v ^= kHalkOutputOnBit;
    return v;
}

void TroubleListRefreshTick(bool troubleListShowing)
{
    if (!troubleListShowing) return;
    // With Tag at 2, two ticks count down and the third sets the request. Tag isn't reloaded here,
    // so every further tick sets the request again until Tag is raised elsewhere.
    if (TroubleListRequest.Tag < 1) TroubleListRequest.RequestPending = true;
    else --TroubleListRequest.Tag;
}

void ResetKeypadLogic()
{
    // Covers only the variables defined at the top; OnlineStatus, with the Halk key queues and the
    // zone shown, is left as it is.
    HalkLeds = HalkKeypadLedMasks{};
    DaxLeds = DaxKeypadLedMasks{};
    HalkKeypadShown = DaxKeypadShown = false;
    DaxKeypadIndex = 0;
    DaxKeyQueue.Clear();
    DaxOnlineIndicator = OnlineIndicatorState{};
}

} // namespace zel
