/*
 * Simulates an alarm panel behind two entrances, numbered memory blocks and keypad commands, with
 * setters for outside conditions such as violated inputs. Both entrances work on the same state: a
 * 2048-byte image holding configuration and event ring, plus live flags that are packed into
 * status blocks at the moment of reading. Keypad commands pass through one dispatcher, where the
 * key mode decides whether a command fits. Arming, disarming and alarms then change the flags and
 * append records through AddEvent and PutEvent. Code that replaces or erases event memory must set
 * the next free slot again, because PutEvent writes there without looking.
 */
#include "sim/zol_panel.h"

#include <QStringList>

namespace zel::sim {

namespace {

// Event classes and codes of the panel's records.
constexpr int kClassInput = 0, kClassUser = 1, kClassSystem = 2, kClassBlock = 3;
// Input and user codes must stay within 0..7, because AddEvent keeps three bits of them and puts
// the input or user number above.
constexpr int kInputAlarm = 0, kInputFire = 5, kInputTamper = 7;
constexpr int kUserQuickArm = 0, kUserArm = 1, kUserClearAlarm = 3, kUserWrongCodes = 5;
// System codes may reach 31, since their records give the code five bits.
constexpr int kSystemAc = 0, kSystemBattery = 1, kSystemClock = 6, kSystemRestart = 7,
              kSystemServiceStart = 12, kSystemServiceEnd = 13, kSystemFactoryStart = 31;

// Keypad command bytes and reply codes.
constexpr uint8_t kCmdCodeHash = 0xF7, kCmdCodeStar = 0xFB, kCmdShort = 0xFD, kCmdAlone = 0xEF,
                  kCmdKey = 0xDF, kCmdBits = 0xBF, kCmdClock = 0xFF;
constexpr uint8_t kReplyNone = 0, kReplyBeep = 8, kReplyKeyByKey = 10, kReplyEnd = 15, kReplyChoice = 16,
                  kReplyClock = 255;
constexpr uint8_t kKeyHash = 0x0B, kKeyStar = 0x0A;

// Holds for 0..99 only: 47 becomes 0x47, while 100 would spill into the high nibble.
uint8_t Bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }

// Gives -1 as soon as either nibble is above 9: 0x59 is 59, 0x5A is -1.
int FromBcd(uint8_t b)
{
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return -1;
    return (b >> 4) * 10 + (b & 0x0F);
}

// Pads with "A" nibbles to exactly size bytes, so "1234" in 4 bytes gives 12 34 AA AA. An empty
// text gives all "A", which CodeDigits reads as no code.
QByteArray Nibbles(const char* digits, int size)
{
    QByteArray text = QByteArray(digits) + QByteArray(2 * size, 'A');
    return QByteArray::fromHex(text.left(2 * size));
}

} // namespace

// The bytes 12 34 AA AA give "1234"; without an end nibble all digits count, so 3 bytes hold at
// most six and 4 bytes at most eight.
QByteArray CodeDigits(const QByteArray& nibbles)
{
    QByteArray digits;
    for (const char c : nibbles) {
        for (const int n : {uint8_t(c) >> 4, uint8_t(c) & 0x0F}) {
            if (n > 9) return digits;
            digits += char('0' + n);
        }
    }
    return digits;
}

// The zero fill matters: it makes all event slots empty, so the three factory events land in slots
// 0..2 and slot 3 stays as end marker.
ZolPanel::ZolPanel() : memory_(kMemorySize, '\0')
{
    memory_.replace(0, kRomVersionSize, "Zolv10");
    // 0x10 puts type 1 into bits 4..6, which makes InputUsed true.
    for (int n = 0; n < kInputs; ++n) memory_[kInputTypes + 4 * n] = char(0x10);
    memory_.replace(kComputerId, kIdSize, QByteArray::fromHex("0102030405060708"));
    memory_.replace(kPanelId, kIdSize, QByteArray::fromHex("1122334455667788"));
    memory_.replace(kMasterCode, 4, Nibbles("1234", 4));
    // There are as many user codes as inputs; the fifth ends at byte 327, just before the service
    // code.
    for (int n = 0; n < kInputs; ++n) memory_.replace(kUserCodes + 4 * n, 4, Nibbles("", 4));
    memory_.replace(kServiceCode, 3, Nibbles("4321", 3));
    AddEvent(kClassSystem, kSystemFactoryStart, 0, false);
    AddEvent(kClassSystem, kSystemRestart, 0, false);
    AddEvent(kClassSystem, kSystemClock, kServiceUser, false);
}

// Unlike WriteBlock this also replaces the version text. Live flags such as armed or alarm are
// untouched, and a 1024-byte image leaves the events in place.
bool ZolPanel::SetMemory(const QByteArray& memory)
{
    if (memory.size() != kConfigSize && memory.size() != kMemorySize) return false;
    memory_.replace(0, int(memory.size()), memory);
    FindEventEnd();
    return true;
}

QByteArray ZolPanel::ReadBlock(int nb) const
{
    if (nb >= 0 && nb < kMemorySize / kBlockSize) return memory_.mid(nb * kBlockSize, kBlockSize);
    QByteArray d(kBlockSize, '\0');
    switch (nb) {
    case 65:
        d[2] = char(SystemFlags());
        d[5] = char(Output1State());
        // The outputs swap places here: test bit 1 (output 2) stays bit 1, but test bit 2 (output
        // 3) becomes bit 0. Trouble bit 8 travels as 0x20 because the mask for d[14] drops it.
        d[8] = char(((testOutputs_ & 2) ? 2 : 0) | ((testOutputs_ & 4) ? 1 : 0) | ((troubles_ & 0x100) ? 0x20 : 0));
        d[10] = char(version_ >= 8 ? 1 : 0);
        d[11] = char(output1Mode_ ? 0x40 : 0);
        d[13] = char(troubles_ & 0xFF);
        // Keeps trouble bits 13..15 at their place in the high byte: 0x2100 gives 0x20 here, and
        // its bit 8 shows up in d[8].
        d[14] = char((troubles_ >> 8) & 0xE0);
        d[18] = char(tamperInputs_);
        d[19] = char(alarmInputs_);
        d[20] = char(fire_ ? 1 : 0);
        d[21] = char(alarm_ ? 1 : 0);
        d[22] = char(ExitDelayRunning() ? 1 : 0);
        return d;
    case 67:
        d[6] = char(troubleMemory_ & 0xFF);
        d[7] = char(troubleMemory_ >> 8);
        return d;
    case 69:
        for (int n = 0; n < kInputs; ++n) {
            const uint8_t bit = uint8_t(1 << n);
            d[11 + n] = char(((bypass_ & bit) ? 0x80 : 0) | ((tamper_ & bit) ? 0x40 : 0) | ((violation_ & bit) ? 0x20 : 0));
            d[16 + n] = char((entryDelay_ & bit) ? 1 : 0);
        }
        return d;
    case 71: {
        // The time is taken once, so that the five fields agree even when a minute or a day ends
        // during the read.
        const QDateTime t = Now();
        d[27] = char(Bcd(t.time().second()));
        d[28] = char(Bcd(t.time().minute()));
        d[29] = char(Bcd(t.time().hour()));
        d[30] = char(Bcd(t.date().day()));
        d[31] = char(Bcd(t.date().month()));
        return d;
    }
    default:
        return {};
    }
}

bool ZolPanel::WriteBlock(int nb, const QByteArray& data)
{
    if (nb < 0 || nb >= kMemorySize / kBlockSize || data.size() != kBlockSize) return false;
    const int at = nb * kBlockSize;
    // The sent data is ignored here, but it must still be 32 bytes long. One block covers eight
    // slots, and erasing them can move the end of the ring, hence the new search.
    if (at >= kEventBase) {
        memory_.replace(at, kBlockSize, QByteArray(kBlockSize, '\0'));
        FindEventEnd();
        return true;
    }
    // For block 0 the first six bytes are skipped in source and target alike, so 26 bytes are
    // written and the call still succeeds.
    const int keep = at == 0 ? kRomVersionSize : 0;
    memory_.replace(at + keep, kBlockSize - keep, data.mid(keep));
    return true;
}

// --- events -------------------------------------------------------------

bool ZolPanel::SlotEmpty(int slot) const
{
    return memory_.mid(kEventBase + 4 * slot, 4) == QByteArray(4, '\0');
}

// Takes the first used slot followed by an empty one: with 0..9 and 11..255 used the next slot is
// 10. The modulo lets slot 255 be followed by slot 0. A wholly empty or wholly full ring gives 0.
void ZolPanel::FindEventEnd()
{
    nextSlot_ = 0;
    for (int s = 0; s < kEventSlots; ++s) {
        if (!SlotEmpty(s) && SlotEmpty((s + 1) % kEventSlots)) {
            nextSlot_ = (s + 1) % kEventSlots;
            return;
        }
    }
}

// The slot after the new record is erased once the position has moved on, so a full ring loses its
// oldest record and holds at most 255. Without the end marker all 256 stay filled.
void ZolPanel::PutEvent(const QByteArray& record)
{
    memory_.replace(kEventBase + 4 * nextSlot_, 4, record.left(4));
    nextSlot_ = (nextSlot_ + 1) % kEventSlots;
    if (!noEndMarker_) memory_.replace(kEventBase + 4 * nextSlot_, 4, QByteArray(4, '\0'));
}

// Packs month and minute of the day into bytes 0 and 1, then restore bit, class and day, then
// number and code. User 6 arming on 24 December at 23:59 (minute 1439, 0x59F) gives C5 9F B8 31.
// The month is at least 1, so a record made here is never mistaken for an empty slot.
void ZolPanel::AddEvent(int eventClass, int code, int number, bool restore)
{
    const QDateTime t = Now();
    const int minute = t.time().hour() * 60 + t.time().minute();
    QByteArray r(4, '\0');
    r[0] = char(t.date().month() << 4 | (minute >> 8));
    r[1] = char(minute & 0xFF);
    r[2] = char((restore ? 0x80 : 0) | (eventClass << 5) | t.date().day());
    // Class 2 codes take bits 4..0; only code 6 carries a user above them.
    if (eventClass == kClassSystem) r[3] = char(code == kSystemClock ? (number << 3 | code) : code);
    else r[3] = char(number << 3 | (code & 7));
    PutEvent(r);
}

void ZolPanel::AddEventRecord(const QByteArray& record)
{
    if (record.size() == 4) PutEvent(record);
}

void ZolPanel::ClearEvents()
{
    memory_.replace(kEventBase, kMemorySize - kEventBase, QByteArray(kMemorySize - kEventBase, '\0'));
    nextSlot_ = 0;
}

// Users run 1..5 in turn, with even steps recorded as arming and odd ones as disarming. With the
// end marker kept, a count above 255 overwrites the oldest records.
void ZolPanel::FillEvents(int count)
{
    for (int i = 0; i < count; ++i)
        AddEvent(kClassUser, kUserArm, 1 + i % kInputs, i % 2 == 0);
}

void ZolPanel::SetNoEndMarker(bool on)
{
    noEndMarker_ = on;
    if (on) {
        // An old restart record, 1 January 00:00, in every empty slot.
        const QByteArray old = QByteArray::fromHex("10004107");
        for (int s = 0; s < kEventSlots; ++s)
            if (SlotEmpty(s)) memory_.replace(kEventBase + 4 * s, 4, old);
    } else {
        // Only the slot due next is emptied; the old records put into the other slots stay and are
        // counted by EventCount.
        memory_.replace(kEventBase + 4 * nextSlot_, 4, QByteArray(4, '\0'));
    }
}

int ZolPanel::EventCount() const
{
    int n = 0;
    for (int s = 0; s < kEventSlots; ++s) n += SlotEmpty(s) ? 0 : 1;
    return n;
}

// --- live state ---------------------------------------------------------

QDateTime ZolPanel::Now() const { return QDateTime::currentDateTime().addSecs(clockOffset_); }

// Stores only the distance to the computer's clock, so the panel's clock keeps running from the
// time set.
bool ZolPanel::SetClock(const QDateTime& panelTime)
{
    if (!panelTime.isValid()) return false;
    clockOffset_ = QDateTime::currentDateTime().secsTo(panelTime);
    return true;
}

// Uses the steady clock, so setting the panel's clock neither shortens nor extends the delay.
bool ZolPanel::ExitDelayRunning() const { return armed_ && Clock::now() < exitUntil_; }

// n counts from 1. The mask drops bit 7, so a type byte of 0x80 still means not used.
bool ZolPanel::InputUsed(int n) const { return ((uint8_t(memory_[kInputTypes + 4 * (n - 1)]) >> 4) & 7) != 0; }

// The minimum of four digits keeps an empty stored code from matching empty input. If a code is
// stored twice, the master wins over the users, a lower user over a higher one, and the service
// code comes last.
int ZolPanel::UserOfCode(const QByteArray& digits) const
{
    if (digits.size() < 4) return -1;
    if (CodeDigits(memory_.mid(kMasterCode, 4)) == digits) return kMasterUser;
    for (int n = 0; n < kInputs; ++n)
        if (CodeDigits(memory_.mid(kUserCodes + 4 * n, 4)) == digits) return n + 1;
    if (CodeDigits(memory_.mid(kServiceCode, 3)) == digits) return kServiceUser;
    return -1;
}

uint8_t ZolPanel::SystemFlags() const
{
    return uint8_t((service_ ? 0x01 : 0) | (armed_ && !silent_ ? 0x08 : 0) | (alarmMemory_ ? 0x10 : 0) |
                   (fireMemory_ ? 0x20 : 0) | (armed_ && silent_ ? 0x40 : 0));
}

// An alarm under silent arming leaves output 1 off, but a service test switches it on regardless.
uint8_t ZolPanel::Output1State() const
{
    const bool on = (alarm_ && !silent_) || (testOutputs_ & 1);
    return uint8_t((fire_ ? 1 : 0) | (on ? 2 : 0));
}

// The two flags end separately: Disarm clears the alarm, while its memory lasts until Clear.
void ZolPanel::RaiseAlarm()
{
    alarm_ = true;
    alarmMemory_ = true;
}

bool ZolPanel::SetInput(int n, InputFlag flag, bool on)
{
    if (n < 1 || n > kInputs) return false;
    const uint8_t bit = uint8_t(1 << (n - 1));
    // Stores the bit and tells whether it changed, so that repeating a state records no second
    // event.
    auto set = [&](uint8_t& bits) {
        const bool was = bits & bit;
        bits = on ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
        return was != on;
    };
    switch (flag) {
    case InputFlag::Violation:
        // The bit is stored before the checks, so status blocks and Arm see violations that raise
        // no alarm. Only a change is judged.
        if (!set(violation_) || !InputUsed(n)) return true;
        if (armed_ && !(bypass_ & bit) && !ExitDelayRunning()) {
            if (on) {
                RaiseAlarm();
                alarmInputs_ |= bit;
            }
            AddEvent(kClassInput, kInputAlarm, n, !on);
        }
        return true;
    case InputFlag::Tamper:
        if (!set(tamper_)) return true;
        // Tamper raises the alarm whether or not the panel is armed or the input used or bypassed.
        // Its end is recorded but clears neither alarm nor tamper memory.
        if (on) {
            RaiseAlarm();
            tamperInputs_ |= bit;
        }
        AddEvent(kClassInput, kInputTamper, n, !on);
        return true;
    case InputFlag::Bypass:
        if (set(bypass_)) AddEvent(kClassBlock, 0, n, !on);
        return true;
    case InputFlag::EntryDelay:
        set(entryDelay_);
        return true;
    }
    return false;
}

bool ZolPanel::Arm(bool silent, int user)
{
    for (int n = 1; n <= kInputs; ++n)
        if (InputUsed(n) && (violation_ & (1 << (n - 1))) && !(bypass_ & (1 << (n - 1)))) return false;
    armed_ = true;
    silent_ = silent;
    // The cast makes the byte unsigned, giving 0..255 seconds; with 0 inputs count at once.
    exitUntil_ = Clock::now() + std::chrono::seconds(uint8_t(memory_[kExitTime]));
    // User 0 stands for arming without a code. For a code user the restore bit marks arming, and
    // Disarm records the same code without it.
    if (user > 0) AddEvent(kClassUser, kUserArm, user, true);
    else AddEvent(kClassUser, kUserQuickArm, 0, false);
    return true;
}

void ZolPanel::Disarm(int user)
{
    // Must run before the flags are cleared, since they choose the event. An armed panel in alarm
    // records only the disarming.
    if (armed_) AddEvent(kClassUser, kUserArm, user, false);
    else if (alarm_ || fire_) AddEvent(kClassUser, kUserClearAlarm, user, false);
    armed_ = silent_ = alarm_ = fire_ = false;
    exitUntil_ = {};
}

void ZolPanel::SetFire(int input)
{
    if (input <= 0) {
        fire_ = false;
        return;
    }
    fire_ = true;
    fireMemory_ = true;
    AddEvent(kClassInput, kInputFire, input, false);
}

void ZolPanel::SetTroubles(uint16_t troubles)
{
    // The XOR leaves the bits that differ, so going from 3 to 2 records just the return of AC
    // power. Other trouble bits change without an event.
    const uint16_t changed = troubles_ ^ troubles;
    if (changed & 1) AddEvent(kClassSystem, kSystemAc, 0, !(troubles & 1));
    if (changed & 2) AddEvent(kClassSystem, kSystemBattery, 0, !(troubles & 2));
    troubles_ = troubles;
    if (version_ >= 8) troubleMemory_ |= troubles;
}

void ZolPanel::SetService(bool on)
{
    if (on == service_) return;
    service_ = on;
    // Service may be ended from outside the keypad, so key-by-key mode has to end with it.
    if (!on && keyMode_ == 1) keyMode_ = 0;
    testOutputs_ = 0;
    AddEvent(kClassSystem, on ? kSystemServiceStart : kSystemServiceEnd, 0, false);
}

// --- keypad -------------------------------------------------------------

ZolPanel::KeypadReply ZolPanel::Beep(uint8_t code, uint32_t pattern) const
{
    KeypadReply r;
    r.code = code;
    r.data[0] = uint8_t(pattern >> 16);
    r.data[1] = uint8_t(pattern >> 8);
    r.data[2] = uint8_t(pattern);
    return r;
}

ZolPanel::KeypadReply ZolPanel::ModeReply(uint8_t code, uint8_t bits, uint32_t pattern) const
{
    // The pattern sits one byte later than in Beep, because byte 0 carries the bits: 0xF0F000 goes
    // out as F0 F0 00 in bytes 1..3.
    KeypadReply r;
    r.code = code;
    r.data[0] = bits;
    r.data[1] = uint8_t(pattern >> 16);
    r.data[2] = uint8_t(pattern >> 8);
    r.data[3] = uint8_t(pattern);
    return r;
}

// The first byte selects the handler and the rest are its arguments: F7 12 34 AA reaches CodeHash
// as "1234". A missing key becomes 0xFF, which is neither a digit nor an end key.
ZolPanel::KeypadReply ZolPanel::KeypadCommand(const QByteArray& command)
{
    if (command.isEmpty()) return {};
    const QByteArray rest = command.mid(1);
    switch (uint8_t(command[0])) {
    case kCmdCodeHash: return CodeHash(CodeDigits(rest.left(4)));
    case kCmdCodeStar: return CodeStar(CodeDigits(rest.left(4)));
    case kCmdKey: return KeyByKey(rest.isEmpty() ? 0xFF : uint8_t(rest[0]));
    case kCmdBits: return BypassChoice(rest.isEmpty() ? 0 : uint8_t(rest[0]));
    case kCmdShort: return ShortSequence(rest.left(3));
    case kCmdAlone: return Clear();
    case kCmdClock: return ClockCommand(rest);
    default: return {};
    }
}

ZolPanel::KeypadReply ZolPanel::EndMode(uint32_t pattern)
{
    // SetService also switches the test outputs off and records the end of service.
    if (keyMode_ == 1) SetService(false);
    keyMode_ = 0;
    return Beep(kReplyEnd, pattern);
}

ZolPanel::KeypadReply ZolPanel::CodeHash(const QByteArray& code)
{
    if (keyMode_ != 0) return EndMode(kBeepError);
    const int user = UserOfCode(code);
    if (user < 0 || user == kServiceUser) {
        // The service code neither counts as wrong nor resets the count: two wrong codes, the
        // service code and one more wrong code raise the alarm. Wrong codes given to CodeStar are
        // not counted.
        if (user < 0 && ++wrongCodes_ >= 3) {
            wrongCodes_ = 0;
            RaiseAlarm();
            AddEvent(kClassUser, kUserWrongCodes, 0, false);
        }
        return Beep(kReplyBeep, kBeepError);
    }
    wrongCodes_ = 0;
    if (armed_ || alarm_ || fire_) {
        Disarm(user);
        return Beep(kReplyBeep, kBeepDisarmed);
    }
    return Arm(false, user) ? Beep(kReplyBeep, kBeepArmed) : Beep(kReplyBeep, kBeepError);
}

ZolPanel::KeypadReply ZolPanel::CodeStar(const QByteArray& code)
{
    if (keyMode_ != 0) return EndMode(kBeepError);
    const int user = UserOfCode(code);
    if (user < 0) return Beep(kReplyBeep, kBeepError);
    if (user == kServiceUser) {
        // Service starts before the mode is set and the reply built, because SetService clears the
        // test outputs that the reply shows.
        SetService(true);
        keyMode_ = 1;
        return ModeReply(kReplyKeyByKey, testOutputs_, kBeepService);
    }
    if (armed_) return Beep(kReplyBeep, kBeepError);
    keyMode_ = 2;
    return ModeReply(kReplyChoice, bypass_, 0);
}

ZolPanel::KeypadReply ZolPanel::KeyByKey(uint8_t key)
{
    if (keyMode_ != 1) return EndMode(kBeepError);
    if (key == kKeyHash || key == kKeyStar) return EndMode(kBeepDisarmed);
    if (key >= 1 && key <= 3) {
        // Each press toggles its output: keys 1 and 3 from 0 give 1, then 5, and key 1 again gives
        // 4.
        testOutputs_ ^= uint8_t(1 << (key - 1));
        return ModeReply(kReplyKeyByKey, testOutputs_, kBeepOk);
    }
    return ModeReply(kReplyKeyByKey, testOutputs_, kBeepShort);
}

ZolPanel::KeypadReply ZolPanel::BypassChoice(uint8_t bits)
{
    if (keyMode_ != 2) return EndMode(kBeepError);
    keyMode_ = 0;
    // Clear bits lift a bypass. With 0x03 bypassed, a choice of 0x06 frees input 1, leaves input 2
    // and bypasses input 3, recording two events.
    for (int n = 1; n <= kInputs; ++n) SetInput(n, InputFlag::Bypass, bits & (1 << (n - 1)));
    return Beep(kReplyEnd, kBeepOk);
}

ZolPanel::KeypadReply ZolPanel::ShortSequence(const QByteArray& codes)
{
    if (keyMode_ != 0) return EndMode(kBeepError);
    if (codes.size() < 3 || armed_ || codes[0] != 0 || codes[1] != 0) return Beep(kReplyBeep, kBeepError);
    if (codes[2] == 1 || codes[2] == 2)
        return Arm(codes[2] == 2, 0) ? Beep(kReplyBeep, kBeepArmed) : Beep(kReplyBeep, kBeepError);
    return Beep(kReplyBeep, kBeepError);
}

ZolPanel::KeypadReply ZolPanel::Clear()
{
    if (keyMode_ != 0) return EndMode(keyMode_ == 1 ? kBeepDisarmed : kBeepShort);
    // While armed, in alarm or in fire the memories are kept, yet the reply is the same.
    if (!armed_ && !alarm_ && !fire_) {
        alarmMemory_ = fireMemory_ = false;
        alarmInputs_ = tamperInputs_ = 0;
        troubleMemory_ = 0;
    }
    return Beep(kReplyEnd, kBeepOk);
}

ZolPanel::KeypadReply ZolPanel::ClockCommand(const QByteArray& command)
{
    if (command.size() < 5) return Beep(kReplyBeep, kBeepError);
    const int minute = FromBcd(uint8_t(command[0])), hour = FromBcd(uint8_t(command[1]));
    const int day = FromBcd(uint8_t(command[2])), month = FromBcd(uint8_t(command[3]));
    const int year = FromBcd(uint8_t(command[4]));
    const QDate date(2000 + year, month, day);
    const QTime time(hour, minute);
    // A bad BCD field is -1, which makes the date or time invalid. The year needs its own check,
    // since 2000 - 1 is a valid year.
    if (year < 0 || !date.isValid() || !time.isValid()) return Beep(kReplyBeep, kBeepError);
    SetClock(QDateTime(date, time));
    // Recorded after the clock is set, so the event carries the new time.
    AddEvent(kClassSystem, kSystemClock, kServiceUser, false);
    return Beep(kReplyClock, 0);
}

QString ZolPanel::StateText() const
{
    // Pads with zeros to a fixed width, so 0x1F in four digits reads 001F.
    auto hex = [](uint v, int digits) { return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper(); };
    QStringList f;
    f << QStringLiteral("armed=%1").arg(int(armed_)) << QStringLiteral("silent=%1").arg(int(silent_))
      << QStringLiteral("exit=%1").arg(int(ExitDelayRunning())) << QStringLiteral("alarm=%1").arg(int(alarm_))
      << QStringLiteral("fire=%1").arg(int(fire_)) << QStringLiteral("service=%1").arg(int(service_))
      << QStringLiteral("mode=%1").arg(keyMode_) << QStringLiteral("flags=") + hex(SystemFlags(), 2)
      << QStringLiteral("violation=") + hex(violation_, 2) << QStringLiteral("tamper=") + hex(tamper_, 2)
      << QStringLiteral("bypass=") + hex(bypass_, 2) << QStringLiteral("entry=") + hex(entryDelay_, 2)
      << QStringLiteral("alarmmem=") + hex(alarmInputs_, 2) << QStringLiteral("tampermem=") + hex(tamperInputs_, 2)
      << QStringLiteral("output1=") + hex(Output1State(), 2) << QStringLiteral("testoutputs=") + hex(testOutputs_, 2)
      << QStringLiteral("troubles=") + hex(troubles_, 4) << QStringLiteral("troublemem=") + hex(troubleMemory_, 4)
      << QStringLiteral("events=%1").arg(EventCount())
      << QStringLiteral("clock=") + Now().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    return f.join(u' ');
}

} // namespace zel::sim
