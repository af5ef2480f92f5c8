/*
 * Turns keys pressed on a panel keypad into command frames, polls the panel's status and derives
 * from the answers the LEDs, caption, beeps and detail colours. Keys wait in a queue until
 * ZolKeyCommand makes a command text of them; ZolOnlinePoll then sends that text or, when none
 * waits, asks for the next status block. HandleZolOnlineReply acts on a command's answer and polls
 * again itself, while ZolStatusBlock stores a block and passes it on to ZolKeypadState. These
 * steps share the globals ZolStatus, ZolLeds and ZolKeypad, and the atomic BeepPattern is shared
 * with the beeper thread. Polling needs Shown set first, and the detail colours depend on
 * Countdown being refilled by incoming blocks.
 */
#include "comm/zol_keypad.h"

#include "comm/engines.h"
#include "comm/keypad_beeper.h"
#include "comm/keypad_windows.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "comm/zol_frame_protocol.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"

#include <QRandomGenerator>
#include <QTime>
#include <memory>
#include <tuple>

namespace zel {

ZolStatusData ZolStatus;
ZolKeypadLedMasks ZolLeds;
ZolKeypadWork ZolKeypad;
std::atomic<uint32_t> BeepPattern{0};

namespace {

constexpr int kOnlineReplySize = kZolOnlineReplySize;
constexpr int kSecondsPerDay = 86400;
// Keeps bits 0..7 and 13..15 of a trouble word and clears 8..12; bit 8 is filled separately from
// another byte of block 65.
constexpr uint16_t kTroubleBitsSent = 0xE0FF;

// Reply codes of the "ol" reply.
constexpr uint8_t kReplyBeep = 8;
constexpr uint8_t kReplyProgramBeep = 9;
constexpr uint8_t kReplyKeyByKey = 10;
constexpr uint8_t kReplyEndMode = 15;
constexpr uint8_t kReplyBitSelection = 16;
constexpr uint8_t kReplyClockSet = 255;

// Owns the beeper thread. The pointer is empty while no keypad shows, so callers test it before
// use.
std::unique_ptr<TLCDBip>& BeepThread()
{
    static std::unique_ptr<TLCDBip> thread;
    return thread;
}

bool Bit(uint8_t v, int b) { return (v >> b) & 1; }

// The mask keeps one byte, so a negative char taken from a QByteArray does not widen into eight
// hex digits.
QByteArray Hex2(int v) { return HexText(uint32_t(v & 0xFF)).toLatin1(); }

// A key code as the key-by-key command sends it: "#" 0B, "*" 0A.
int KeyByKeyCode(int code)
{
    if (code == kKeyHash) return 0x0B;
    if (code == kKeyStar) return 0x0A;
    return code;
}

// Fills the text up to 18 characters, nine bytes. An odd number of digits shares its last byte
// with the padding: "F712345" becomes F7 12 34 5A and then AA bytes. A longer text is returned
// unchanged.
QByteArray PaddedCommand(QByteArray c)
{
    while (c.size() < kZolCommandChars) c += 'A';
    return c;
}

void SetProgramLed(uint8_t mask) { ZolLeds.LedPGM = mask; }

// The clock dialog's command for this keypad: its own "FF" text when it is
// one, else the computer's time now.
QByteArray ClockCommand()
{
    const QByteArray& pending = ClockRequest.PendingCommand;
    if (pending.size() == kZolCommandChars && pending.startsWith("FF")) return pending;
    // Read afresh on each call, so a clock command repeated after a lost reply carries the current
    // time.
    const QDateTime now = QDateTime::currentDateTime();
    return ZolClockCommand(now.toString(QStringLiteral("hh:mm")), now.toString(QStringLiteral("yyyy.MM.dd")));
}

// Splits a second of the day: 3725 gives 1, 2 and 5 for parts 0, 1 and 2.
int Seconds(uint32_t s, int part) // 0 hours, 1 minutes, 2 seconds
{
    if (part == 0) return int(s / 3600);
    if (part == 1) return int(s / 60 % 60);
    return int(s % 60);
}

QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The two trouble words live outside ZolStatus and have to be cleared with it, or the trouble LED
// would be worked out from old values.
void ClearStatus()
{
    ZolStatus = ZolStatusData{};
    ZolTroubles = 0;
    ZolTroubleMemory = 0;
}

// Each block of 32 bytes fills two columns of 16 rows, one from each half. Block 65 also writes
// the row numbers into column 0; other blocks leave the grid as it was.
void FillDiagnostics(int block, const uint8_t* d)
{
    auto& g = ZolKeypad.Diagnostics;
    if (block == 65) {
        for (int r = 0; r < 16; ++r) {
            g[0][size_t(r)] = HexText(uint32_t(r));
            g[1][size_t(r)] = BitMarks(d[r], 8);
            g[2][size_t(r)] = BitMarks(d[16 + r], 8);
        }
    } else if (block == 69) {
        for (int r = 0; r < 16; ++r) {
            g[3][size_t(r)] = BitMarks(d[r], 8);
            g[4][size_t(r)] = BitMarks(d[16 + r], 8);
        }
    }
}

} // namespace

void SetBeepPattern(uint32_t pattern)
{
    // Stored before the wake-up, so the woken thread finds the new pattern.
    BeepPattern.store(pattern & kBeepPatternBits);
    if (BeepThread()) BeepThread()->Wake();
}

// ---- show and close ---------------------------------------------------------------------

void ZolKeypadFormShow(BeepOutput& beeper)
{
    // Has to be set before the poll below, which sends nothing while the keypad is not shown.
    ZolKeypad.Shown = true;
    ZolKeypad.ZolKeyMode = 0;
    ZolKeypad.ZolCommand.clear();
    ZolKeypad.ZolPollStep = 0;
    ZolLeds = ZolKeypadLedMasks{};
    ZolKeypad.ZolKeyQueue.Clear();
    if (CommState == csSessionIdle) ZolOnlinePoll();
    // Emptied before the thread starts, so a pattern left from an earlier showing is not played.
    BeepPattern.store(0);
    BeepThread() = std::make_unique<TLCDBip>(BeepPattern, beeper);
    ClearStatus();
    ZolKeypad.Caption = ZolCaptionText(ZolStatus);
}

void ZolKeypadFormClose()
{
    ZolKeypad.Shown = false;
    // Other states are left alone, because they belong to exchanges the keypad did not start.
    if (CommState == csSessionOnline) CommState = csSessionIdle;
    BeepThread().reset(); // ends after the pattern in play
}

// ---- keys and commands --------------------------------------------------------------------

bool ZolKeyPressed(uint8_t code, bool beep)
{
    // Without beep the key just waits in the queue until ZolOnlinePoll calls ZolKeyCommand.
    const bool kept = ZolKeypad.ZolKeyQueue.Append(code);
    if (beep) ZolKeyCommand(true);
    return kept;
}

void ZolKeyCommand(bool beep)
{
    ZolKeypadWork& k = ZolKeypad;
    KeyQueue& q = k.ZolKeyQueue;
    // One command at a time: keys pressed while one waits stay queued, and a later call handles
    // them once the command has been sent.
    if (!k.ZolCommand.isEmpty() || q.IsEmpty()) return;
    // Key by key: each call takes one key and leaves the rest queued. "#" becomes "DF0B".
    if (k.ZolKeyMode == 1) {
        k.ZolCommand = "DF" + Hex2(KeyByKeyCode(q.TakeFirst()));
        return;
    }
    // Bit selection: keys 1 to 5 flip bits 0 to 4 of the value the panel sent, so key 3 flips bit
    // 2. "#" sends the result, for example "BF04", and "*" abandons the choice with "EF". Any
    // other key is taken and has no effect.
    if (k.ZolKeyMode == 2) {
        const int code = q.TakeFirst();
        if (code >= 1 && code <= 5) {
            k.ZolModeBits ^= uint8_t(1 << (code - 1));
        } else if (code == kKeyHash || code == kKeyStar) {
            if (code == kKeyHash) {
                k.ZolCommand = "BF" + Hex2(k.ZolModeBits);
            } else {
                k.ZolCommand = "EF";
                q.Clear();
            }
            k.ZolKeyMode = 0;
            SetProgramLed(blink::Dark);
        }
        return;
    }
    const int length = q.Length();
    // In code entry the newest key decides: a digit lets the sequence grow, anything else ends it.
    const int last = q.At(length - 1);
    if (length == 1 && (last == kKeyHash || last == kKeyStar)) {
        k.ZolCommand = "EF";
        k.ZolKeyMode = 0;
        SetProgramLed(blink::Dark);
        q.Clear();
        return;
    }
    if (last <= 9) {
        // Eight digits are the longest code, so a ninth discards the whole sequence.
        if (length > 8) {
            q.Clear();
            if (beep) SetBeepPattern(kBeepError);
        } else if (beep) {
            SetBeepPattern(kBeepKeyClick);
        }
        return;
    }
    const bool code = length >= 5 && length <= 9; // 4 to 8 digits and the ending key
    QByteArray digits;
    for (int i = 0; i < length - 1; ++i) digits += HexText(q.At(i) & 0x0F).right(1).toLatin1();
    if (last == kKeyHash) {
        if (code) {
            k.ZolCommand = PaddedCommand("F7" + digits);
        } else {
            // A short sequence: padded at the front with 0 to four codes.
            QByteArray codes;
            // The fourth code is the "#" itself and is not sent. Keys 5 # give 0, 0, 5, # and so
            // "FD000005"; keys 1 2 3 # give "FD010203".
            for (int i = length; i < 4; ++i) codes += char(0);
            for (int i = 0; i < length; ++i) codes += char(q.At(i));
            k.ZolCommand = PaddedCommand("FD" + Hex2(codes[0]) + Hex2(codes[1]) + Hex2(codes[2]));
        }
    } else if (last == kKeyStar) {
        // "*" has no short form: with fewer than four digits before it no command is made.
        if (code) k.ZolCommand = PaddedCommand("FB" + digits);
        else if (beep) SetBeepPattern(kBeepError);
    }
    // The sequence is over even when it produced no command, as after a key that is neither a
    // digit, "#" nor "*".
    q.Clear();
}

QByteArray ZolCommandBytes(const QByteArray& command)
{
    // The extra padding guarantees nine full pairs even for an empty text; "EF" gives EF and eight
    // AA bytes. Characters past the eighteenth are ignored.
    const QString text = QString::fromLatin1(command + QByteArray(20, 'A'));
    QByteArray bytes;
    for (int i = 0; i < 9; ++i) bytes += char(HexValue(text.mid(2 * i, 2)));
    return bytes;
}

QByteArray ZolOnlineFrame(uint8_t seed, const QByteArray& command)
{
    const QByteArray body = ZolCommandBytes(command);
    return ZolRequestFrame("OL", seed, reinterpret_cast<const uint8_t*>(body.constData()), int(body.size()));
}

void SendZolOnlineFrame()
{
    const QByteArray command = ZolKeypad.ZolCommand;
    // Emptied before the link is checked, so a command that cannot be sent is dropped, not kept
    // for later. A clock command is made again by ZolOnlinePoll while its request is pending.
    ZolKeypad.ZolCommand.clear();
    const QByteArray frame = ZolOnlineFrame(uint8_t(QRandomGenerator::global()->bounded(127)), command);
    // Logs the first command byte alone, which tells the kind of command, and not the digits after
    // it.
    TraceLine(QStringLiteral("ON LINE ? ") + HexText(uint8_t(ZolCommandBytes(command)[0])));
    LinkPort* link = ActiveLink();
    if (frame.isEmpty() || !link) {
        TraceLine(QStringLiteral("ON LINE - brak łącza lub tablicy wersji"));
        return;
    }
    // The command bytes may carry a user's code.
    TraceFrame(QStringLiteral("Tx: "), frame, {{6, 10}});
    // Done before sending, so that leftovers of an earlier exchange are not taken for the answer
    // to this frame.
    link->DropInput();
    link->SerialSend(frame);
}

// ---- polling and replies -------------------------------------------------------------------

void ZolOnlinePoll()
{
    // The on-line exchange runs only while the keypad shows.
    if (!ZolKeypad.Shown) {
        if (CommState == csSessionOnline) CommState = csSessionIdle;
        return;
    }
    if (DisconnectSent) {
        // Once a disconnect has been sent no new request goes out; the time-out alone is started
        // again.
        RestartLinkTimeout();
        return;
    }
    // Set before the request, because the status blocks it brings are acted on in this state only.
    CommState = csSessionOnline;
    ZolKeypadWork& k = ZolKeypad;
    if (!k.ZolKeyQueue.IsEmpty()) ZolKeyCommand(false);
    // A key command goes first; the clock waits for a step without one. The request stays pending
    // until the panel confirms it, so a lost reply leads to another try.
    if (k.ZolCommand.isEmpty() && ClockRequest.RequestPending) k.ZolCommand = ClockCommand();
    if (!k.ZolCommand.isEmpty()) {
        SendZolOnlineFrame();
        return;
    }
    // Step 0 occurs at the start, then steps run 1 to 16 and round again. Steps 0 and 1 read the
    // clock (71), even steps read 65 and odd ones 69. While a trouble memory is reported, steps 3,
    // 6, 9, 12 and 15 read 67 instead. A command sent above does not advance the step.
    const int s = k.ZolPollStep;
    int block = 65;
    if (s <= 1) block = 71;
    else if (s % 3 == 0 && ZolStatus.ZolTroubleMemoryPresent) block = 67;
    else if (s % 2) block = 69;
    k.ZolPollStep = s % 16 + 1;
    SendZolReadRequest(block);
}

void HandleZolOnlineReply()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    uint8_t r[kOnlineReplySize];
    if (!link->RxRead(r, kOnlineReplySize)) return;
    // A reply that comes while the keypad is hidden is ignored.
    if (!ZolKeypad.Shown) return;
    // Unscrambled before the check, since the check byte covers the plain bytes 1 to 12; byte 13
    // itself is not scrambled.
    ScrambleFrameZol(r, kOnlineReplySize, 12, 3);
    if (XorCheck(r, kOnlineReplySize, 1, 12) != r[13]) return; // the time-out polls again
    const uint8_t code = r[4];
    TraceLine(QStringLiteral("ON LINE OK ") + HexText(code));
    // Three data bytes, highest first: 12 34 56 gives 0x123456.
    const uint32_t p = uint32_t(r[5]) << 16 | uint32_t(r[6]) << 8 | r[7];
    ZolKeypadWork& k = ZolKeypad;
    switch (code) {
    case kReplyBeep: SetBeepPattern(p); break;
    case kReplyProgramBeep:
        SetProgramLed(blink::FastOther);
        SetBeepPattern(p);
        break;
    case kReplyKeyByKey:
        k.ZolKeyMode = 1;
        SetProgramLed(blink::VeryFast);
        // This pattern sits one byte later than in the other replies, because r[5] carries the
        // mode bits.
        SetBeepPattern(uint32_t(r[6]) << 16 | uint32_t(r[7]) << 8 | r[8]);
        k.ZolModeBits = r[5];
        break;
    case kReplyEndMode:
        SetBeepPattern(p);
        SetProgramLed(blink::Dark);
        k.ZolKeyMode = 0;
        break;
    case kReplyBitSelection:
        k.ZolKeyMode = 2;
        SetProgramLed(blink::FastOther);
        SetBeepPattern(kBeepThreeTones);
        // The starting value that keys 1 to 5 then flip in ZolKeyCommand.
        k.ZolModeBits = r[5];
        break;
    case kReplyClockSet:
        ClockRequest.RequestPending = false;
        k.ZolPollStep = 0; // the next poll reads the clock
        break;
    default: break;
    }
    if (KeypadViews* keypads = TheKeypadViews()) keypads->ZolKeypadRefresh();
    // Each valid reply starts the next request, which keeps the exchange going without waiting for
    // the time-out.
    ZolOnlinePoll();
}

// Expects 32 readable bytes at d; block 71 uses the last of them.
void ZolStatusBlock(int block, const uint8_t* d)
{
    ZolStatusData& s = ZolStatus;
    const bool memoryKept = ZolVersion >= 8;
    switch (block) {
    case 65:
        s.ZolSystemFlags = d[2];
        s.ZolOutput1State = d[5];
        s.ZolOutput23State = d[8];
        s.ZolTroubleMemoryPresent = memoryKept ? (d[10] & 1) : 0;
        s.ZolOutput1Mode = memoryKept ? ((d[11] >> 6) & 1) : 0;
        // Low byte first: d[13] = 02 and d[14] = 20 give 0x2002.
        ZolTroubles = uint16_t((d[13] + 256 * d[14]) & kTroubleBitsSent);
        if (Bit(d[8], 5)) ZolTroubles |= 256;
        s.ZolTamperMemory = d[18];
        s.ZolAlarmMemory = d[19];
        s.ZolFireFlag = d[20];
        s.ZolAlarmFlag = d[21];
        s.ZolExitDelay = d[22];
        break;
    case 67: ZolTroubleMemory = uint16_t((d[6] + 256 * d[7]) & kTroubleBitsSent); break;
    case 69:
        for (int n = 0; n < 5; ++n) {
            s.ZolInputState[size_t(n)] = d[11 + n];
            s.ZolEntryDelay[size_t(n)] = d[16 + n];
        }
        break;
    case 71:
        s.ZolHour = d[29];
        s.ZolMinute = d[28];
        s.ZolDay = d[30];
        s.ZolMonth = d[31];
        // Two seconds are added to the panel's time, and the remainder wraps it past midnight:
        // 23:59:59 gives 86401 and so 1.
        s.ZolSecondsOfDay =
            (BcdToByte(d[27]) + 60 * BcdToByte(d[28]) + 3600 * BcdToByte(d[29]) + 2) % kSecondsPerDay;
        // Keeps ZolClockTick from advancing the clock again within the second in which it was
        // read.
        s.ZolLastPcSecond = uint16_t(QTime::currentTime().second());
        break;
    // An unknown block leaves early and so does not count as a sign of life for Countdown.
    default: return;
    }
    if ((block == 65 || block == 67) && TroubleListRequest.RequestPending) {
        // Lowered before the call, so a block arriving while the list is being shown does not open
        // it again.
        TroubleListRequest.RequestPending = false;
        if (OnlineDialogs* dialogs = TheOnlineDialogs()) dialogs->ShowZolTroubles();
    }
    FillDiagnostics(block, d);
    // Alternates with each block received, so the indicator blinks while data arrives.
    ZolKeypad.IndicatorCaption = ZolKeypad.IndicatorCaption == QLatin1String(".") ? QStringLiteral(" ") : QStringLiteral(".");
    ZolKeypad.Countdown = kZolOfflineTicks;
    ZolKeypadState();
}

// ---- LEDs, caption, details ------------------------------------------------------------------

bool ZolDateValid(const ZolStatusData& s)
{
    // BCD values sort like the decimal ones, so 31 is compared as 0x31. A cleared status has day
    // and month 0 and is therefore not valid.
    return s.ZolDay >= 1 && s.ZolDay <= 0x31 && s.ZolMonth >= 1 && s.ZolMonth <= 0x12;
}

QString ZolCaptionText(const ZolStatusData& s)
{
    if (!ZolDateValid(s) || s.ZolSecondsOfDay >= kSecondsPerDay) return QStringLiteral("  ?\?/??  ??:??:??");
    const uint32_t t = s.ZolSecondsOfDay;
    // Month and day are still BCD, so their hex text is already the decimal one: 0x12 shows as
    // "12".
    return QStringLiteral("  ") + HexText(s.ZolMonth) + u'/' + HexText(s.ZolDay) + QStringLiteral("  ") +
           TwoDigits(Seconds(t, 0)) + u':' + TwoDigits(Seconds(t, 1)) + u':' + TwoDigits(Seconds(t, 2));
}

void ZolKeypadState()
{
    ZolStatusData& s = ZolStatus;
    ZolKeypad.Caption = ZolCaptionText(s);
    if (ZolVersion < 8) {
        ZolTroubleMemory = 0;
        s.ZolTroubleMemoryPresent = 0;
    }
    // Block 67 is no longer polled once the flag is 0, so an old value would otherwise keep the
    // trouble LED blinking.
    if (s.ZolTroubleMemoryPresent == 0) ZolTroubleMemory = 0;
    ZolKeypadLedMasks& m = ZolLeds;
    m.LedAw = (ZolTroubles | ZolTroubleMemory) ? blink::Slow : blink::Dark;
    m.LedCZ = (s.ZolSystemFlags & 0x48) ? blink::Steady : blink::Dark;
    // The exit delay overrides the armed state. LedCZ must be final before the input loop, which
    // reads it.
    if (s.ZolExitDelay) m.LedCZ = blink::Slow;
    m.LedAl = (s.ZolSystemFlags & 0x30) ? blink::Fast : blink::Dark;
    for (int n = 0; n < 5; ++n) {
        const uint8_t in = s.ZolInputState[size_t(n)];
        uint8_t mask = blink::Dark;
        // The first match wins. A bypassed input blinks slowly unless the armed LED is steady;
        // then its violation, tamper and memory bits decide instead.
        if (Bit(in, 7) && m.LedCZ != blink::Steady) mask = blink::Slow;
        else if (Bit(in, 5)) mask = blink::Steady;
        else if (Bit(in, 6)) mask = blink::ShortGap;
        else if (Bit(s.ZolTamperMemory, n)) mask = blink::ShortFlash;
        else if (Bit(s.ZolAlarmMemory, n)) mask = blink::Fast;
        m.Inputs[size_t(n)] = mask;
    }
    m.Service = Bit(s.ZolSystemFlags, 0);
    // Overrides what replies and key modes set; without the service bit their value stands.
    if (m.Service) m.LedPGM = blink::Steady;
    if (KeypadViews* keypads = TheKeypadViews()) keypads->ZolKeypadRefresh();
}

bool ZolClockTick(int pcSecond)
{
    ZolStatusData& s = ZolStatus;
    if (pcSecond == s.ZolLastPcSecond) return false;
    s.ZolLastPcSecond = uint16_t(pcSecond);
    QString caption = QStringLiteral("  ?\?/??  ??:??.??");
    if (ZolDateValid(s)) {
        // Moves one second for each change of the PC second, however many were missed; the next
        // block 71 sets the time right.
        s.ZolSecondsOfDay = (s.ZolSecondsOfDay + 1) % kSecondsPerDay;
        caption = ZolCaptionText(s);
    }
    if (caption == ZolKeypad.Caption) return false;
    ZolKeypad.Caption = caption;
    return true;
}

std::array<uint8_t, 5> ZolInputTypes()
{
    std::array<uint8_t, 5> types{};
    for (int n = 0; n < 5; ++n) {
        try {
            // The type bytes lie four apart, and bits 4 to 6 hold the type: 0x35 gives 3.
            types[size_t(n)] = uint8_t((ParamByte(TypCzWe0, 4 * n) >> 4) & 7);
        } catch (const RangeError&) {
            types[size_t(n)] = 1; // the version does not say: the input counts as used
        }
    }
    return types;
}

// Works from its arguments alone, without the globals, which lets ZolOutputTexts call it with
// made-up states.
ZolDetailView ZolDetails(const ZolStatusData& s, const std::array<uint8_t, 5>& types, bool online)
{
    ZolDetailView v;
    v.inputLabels.fill(KeypadColour::ButtonFace);
    v.systemLabels.fill(KeypadColour::ButtonFace);
    for (int n = 0; n < 5; ++n) {
        ZolInputColumnView& c = v.inputs[size_t(n)];
        c.rows.fill(KeypadColour::ButtonFace);
        const bool used = types[size_t(n)] != 0;
        // An unused input, or any input while off-line, stays grey and adds nothing to the shared
        // labels; the grey font marks the unused ones.
        if (!used || !online) {
            c.grey = true;
            c.greyFont = !used;
            continue;
        }
        c.head = KeypadColour::Aqua;
        const uint8_t in = s.ZolInputState[size_t(n)];
        // The order is that of the rows and must match the colours below.
        const bool lit[6] = {Bit(in, 5), Bit(in, 6), Bit(s.ZolAlarmMemory, n), Bit(s.ZolTamperMemory, n), Bit(in, 7),
                             s.ZolEntryDelay[size_t(n)] != 0};
        const KeypadColour colours[6] = {KeypadColour::Lime, KeypadColour::Green, KeypadColour::Red,
                                         KeypadColour::Fuchsia, KeypadColour::Blue, KeypadColour::Yellow};
        for (size_t r = 0; r < 6; ++r)
            if (lit[r]) c.rows[r] = colours[r];
        MergeRowColours(v.inputLabels, c.rows);
    }
    const uint8_t f = s.ZolSystemFlags;
    const auto label = [](bool on, KeypadColour c) { return on ? c : KeypadColour::ButtonFace; };
    // Built after the loop, because the last label repeats the merged entry-delay colour of all
    // the inputs.
    v.systemLabels = {label(Bit(f, 3), KeypadColour::Lime),   label(Bit(f, 6), KeypadColour::Olive),
                      label(s.ZolAlarmFlag, KeypadColour::Red), label(s.ZolFireFlag, KeypadColour::Fuchsia),
                      label(Bit(f, 4), KeypadColour::Red),    label(Bit(f, 5), KeypadColour::Purple),
                      label(s.ZolExitDelay, KeypadColour::Lime), v.inputLabels[5]};
    // Off-line the outputs keep their defaults: grey pen and no text.
    if (!online) return v;
    const auto onOff = [](bool on) {
        ZolOutputView o;
        o.greyPen = false;
        o.shape = o.labelBackground = on ? KeypadColour::Red : KeypadColour::Green;
        o.textColour = on ? KeypadColour::Yellow : KeypadColour::White;
        o.text = on ? QStringLiteral("włączone") : QStringLiteral("wyłączone");
        return o;
    };
    ZolOutputView& o1 = v.outputs[0];
    // The fire signal takes precedence over the plain on bit.
    if (Bit(s.ZolOutput1State, 0)) {
        o1 = onOff(true);
        o1.labelBackground = KeypadColour::Purple;
        o1.text = QStringLiteral("Pożar");
    } else if (Bit(s.ZolOutput1State, 1)) {
        o1 = onOff(true);
        if (!s.ZolOutput1Mode) o1.text = QStringLiteral("Alarm");
    } else {
        o1 = onOff(false);
    }
    // The bits run against the output numbers: bit 1 is output 2 and bit 0 is output 3.
    v.outputs[1] = onOff(Bit(s.ZolOutput23State, 1));
    v.outputs[2] = onOff(Bit(s.ZolOutput23State, 0));
    return v;
}

QStringList ZolOutputTexts()
{
    QStringList texts;
    const std::array<uint8_t, 5> used{1, 1, 1, 1, 1};
    // The three cases are fire with outputs 2 and 3 on, alarm, and switched on; together they
    // reach all four texts. A new text in ZolDetails needs a case here, or the label's room will
    // not allow for it.
    for (const auto& [one, mode, twoThree] : {std::tuple{0x01, 0, 0x03}, std::tuple{0x02, 0, 0x00}, std::tuple{0x02, 1, 0x00}}) {
        ZolStatusData s;
        s.ZolOutput1State = uint8_t(one);
        s.ZolOutput1Mode = uint16_t(mode);
        s.ZolOutput23State = uint8_t(twoThree);
        for (const ZolOutputView& o : ZolDetails(s, used, true).outputs) texts << o.text;
    }
    texts.removeDuplicates();
    return texts;
}

void ZolDetailTick(bool troubleListShowing)
{
    // Taken before the count goes down: after the last block 30 ticks still count as on-line, and
    // the next one darkens the power LED.
    const bool online = ZolKeypad.Countdown > 0;
    if (!online) ZolLeds.LedZa = blink::Dark;
    else if (ZolTroubles & 2) ZolLeds.LedZa = blink::Fast;  // battery not charged
    else if (ZolTroubles & 1) ZolLeds.LedZa = blink::Dark;  // no AC power
    else ZolLeds.LedZa = blink::Steady;
    if (ZolKeypad.Countdown > 0) --ZolKeypad.Countdown;
    TroubleListRefreshTick(troubleListShowing);
}

void ZolKeypadLinkGone()
{
    ClearStatus();
    ZolLeds = ZolKeypadLedMasks{};
    ZolKeypad.Countdown = 0;
    // Follows ClearStatus, whose zero date makes this the caption with question marks.
    ZolKeypad.Caption = ZolCaptionText(ZolStatus);
    SetBeepPattern(0);
}

void ResetZolKeypad()
{
    // The thread ends before the shared pattern is cleared, so a plain store is enough and nobody
    // needs waking.
    BeepThread().reset();
    BeepPattern.store(0);
    ClearStatus();
    ZolLeds = ZolKeypadLedMasks{};
    ZolKeypad = ZolKeypadWork{};
}

} // namespace zel
