/*
 * Models an alarm panel behind its protocol: 1024 bytes of configuration memory, a ring of
 * four-byte event records, and the live state of zones, inputs, outputs and keypads. Most settings
 * are read from the memory when they are needed, so a written block takes effect at once. Key
 * presses and text commands change the live state, log events into the ring and report through
 * OnNote. Exit and entry delays are stored as deadlines and expire only when Update runs, which
 * PressKey and the status, input and zone commands do first. The byte methods turn the state into
 * the bits that a reader of the panel gets.
 */
#include "sim/halk_panel.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <iterator>

namespace zel::sim {

namespace {

constexpr int kVersionAt = 4;        // two hex characters
constexpr int kRomHeaderSize = 6;    // "VER." + version
constexpr int kServiceCodeAt = 8;
// The two bytes are a mask with the low byte first: bit 0 of the first byte is input 1, bit 0 of
// the second is input 9.
constexpr int kZoneInputsAt = 24;    // two bytes a zone
constexpr int kOutputOptionsAt = 64; // five bytes an output
constexpr int kDetectorTypeAt = 112;
constexpr int kEntryDelayAt = 176;
constexpr int kRevisionAt = 766;

// Bits of an input's status byte. The two memory bits outlast their cause: they are cleared by
// arming the zone, by a restart or by the input's clear command.
constexpr uint8_t kViolation = 0x80, kTamper = 0x40, kAlarmMemory = 0x20, kTamperMemory = 0x10, kBypassed = 0x08;

// Event codes the panel logs (class 0: inputs, 1..4: zones, 5: system).
constexpr int kClassInput = 0, kClassSystem = 5;
// The high four bits name the event and the low four carry the input less one: an alarm of input 3
// is logged as 0x02, the end of its violation as 0x32.
constexpr int kInAlarm = 0x00, kInTamper = 0x10, kInViolationEnd = 0x30, kInTamperEnd = 0x40, kInBypass = 0xB0,
              kInUnbypass = 0xC0;
// For arming and disarming the low four bits carry the user, so disarming by user 1 is 0x41, or
// 0x51 after an alarm. The clock, fire and wrong-code events are logged as they stand.
constexpr int kZoArm = 0x00, kZoArmSilent = 0x10, kZoDisarm = 0x40, kZoDisarmAlarm = 0x50, kZoClock = 0x6F,
              kZoFire = 0x80, kZoWrongCodes = 0xC0;
constexpr int kSyClockLost = 2, kSyAcTrouble = 3, kSyAcBack = 4, kSyTest = 5, kSyBattery = 6, kSyBatteryBack = 7,
              kSyServiceOn = 15, kSyServiceOff = 16, kSyDownloadEnd = 18, kSyRestart = 20, kSyKeypadPower = 21,
              kSyKeypadPowerBack = 22, kSyDownloadStart = 31, kSyLine = 0, kSyLineBack = 1;

// Writes to the target only on success, so callers can set a default first. A 0x prefix selects
// hex whatever the base.
bool ParseNumber(const QString& text, int* out, int base = 10)
{
    bool ok = false;
    const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, base);
    if (ok) *out = v;
    return ok;
}

QString Hex(const QByteArray& b) { return QString::fromLatin1(b.toHex().toUpper()); }

// Accepts the letter in either case or the number: "b" and "2" both give 1. Longer text and other
// characters give -1.
int ZoneIndex(const QString& text)
{
    if (text.size() != 1) return -1;
    const QChar c = text[0].toUpper();
    if (c >= u'A' && c <= u'D') return c.unicode() - u'A';
    if (c >= u'1' && c <= u'4') return c.unicode() - u'1';
    return -1;
}

QString ZoneLetter(int zone) { return QString(QChar(u'A' + zone)); }

QString Ok(const QStringList& w) { return QStringLiteral("OK ") + w.join(u' '); }

} // namespace

HalkPanel::HalkPanel(MsClock nowMs) : nowMs_(std::move(nowMs)), memory_(kMemorySize, '\0'), events_(kEventSlots * 4, '\0')
{
    // In rawInputs_ -1 means no override; 0 would be a real status byte and hide the model.
    rawInputs_.fill(-1);
    // A version-4 panel with inputs 1..8 in zone A (input 1 the entry door,
    // 15 s) and 9..12 in zone B.
    memory_.replace(0, kRomHeaderSize, "VER.04");
    memory_[kServiceCodeAt] = char(0x12);
    memory_[kServiceCodeAt + 1] = char(0x34);
    memory_[kServiceCodeAt + 2] = char(0x56);
    memory_[kZoneInputsAt] = char(0xFF);
    // The second zone's mask is at offsets 2 and 3, and offset 3 is its high byte: 0x0F there sets
    // bits 8..11, inputs 9 to 12.
    memory_[kZoneInputsAt + 3] = char(0x0F);
    for (int i = 0; i < 12; ++i) memory_[kDetectorTypeAt + i] = 1;
    memory_[kEntryDelayAt] = 15;
    SetIdentifier(kPanelIdAt, QStringLiteral("214365"));
    SetIdentifier(kComputerIdAt, QStringLiteral("789ABC"));
    memory_[kKeypadAddressAt] = char(0x0F);
    memory_[kRevisionAt] = char(0x21);
    memory_[kRevisionAt + 1] = char(0x07);
    // The clock must be set before FillEvents, which dates its records back from Clock().
    clockAt_ = QDateTime::currentDateTime();
    clockAtMs_ = Now();
    FillEvents(12, true);
}

int64_t HalkPanel::Now() const
{
    // With a clock passed to the constructor, delays, blinking and the panel's date all follow it,
    // so a caller can move time by hand. Otherwise the steady clock is used, which does not jump
    // when the system time is changed.
    if (nowMs_) return nowMs_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void HalkPanel::Note(const QString& line) const
{
    if (OnNote) OnNote(line);
}

bool HalkPanel::CheckMemory(const QByteArray& image, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (image.size() != kMemorySize) return fail(QStringLiteral("the image has %1 bytes; a panel image has %2").arg(image.size()).arg(kMemorySize));
    bool ok = false;
    const int v = QString::fromLatin1(image.mid(kVersionAt, 2)).toInt(&ok, 16);
    // Version() and the commands take the version from these characters, so an image that passes
    // has a readable number in the range that SetVersion accepts.
    if (!image.startsWith("VER.") || !ok || v < 1 || v > 15)
        return fail(QStringLiteral("the image does not begin with the header VER. and a version 01..0F"));
    return true;
}

void HalkPanel::SetMemory(const QByteArray& image)
{
    // An image of another size is ignored without a word; CheckMemory gives the reason. Keeping
    // the size fixed matters because the offsets above are used without further checks.
    if (image.size() == kMemorySize) memory_ = image;
}

int HalkPanel::Version() const
{
    bool ok = false;
    const int v = QString::fromLatin1(memory_.mid(kVersionAt, 2)).toInt(&ok, 16);
    // 0 stands for unreadable version characters, which a poke can cause. It counts as version 3
    // or lower in ServiceCode and OutputByte.
    return ok ? v : 0;
}

bool HalkPanel::SetVersion(int version)
{
    if (version < 1 || version > 15) return false;
    // Stored as two upper-case hex digits: version 10 becomes "0A".
    memory_.replace(kVersionAt, 2, QByteArray::number(version, 16).toUpper().rightJustified(2, '0'));
    return true;
}

QByteArray HalkPanel::Block(int block) const
{
    if (block >= 0 && block <= 3) return memory_.mid(256 * block, 256);
    // Blocks 4 to 7 show the event ring as stored: block 5 is its bytes 256..511, slots 64 to 127.
    // A number outside 0..7 gives an empty array.
    if (block >= 4 && block <= 7) return events_.mid(256 * (block - 4), 256);
    return {};
}

void HalkPanel::WriteBlock(int block, const QByteArray& data)
{
    if (block < 0 || block > 3 || data.size() != 256) return;
    // The header is saved and put back, so writing block 0 can't change the version. Event blocks
    // and data of another length are ignored.
    const QByteArray rom = memory_.left(kRomHeaderSize);
    memory_.replace(256 * block, 256, data);
    memory_.replace(0, kRomHeaderSize, rom);
}

bool HalkPanel::SetIdentifier(int at, const QString& hex6)
{
    const QByteArray b = QByteArray::fromHex(hex6.toLatin1());
    // fromHex skips characters that are not hex digits, so the text is accepted only if the three
    // bytes turn back into the same six digits.
    if (hex6.size() != 6 || b.size() != 3 || Hex(b) != hex6.toUpper()) return false;
    memory_.replace(at, 3, b);
    return true;
}

QString HalkPanel::IdentifierText(int at) const { return Hex(memory_.mid(at, 3)); }

// The clock is kept as a date and the moment it was set, and the time passed since is added on
// reading, so nothing has to tick.
QDateTime HalkPanel::Clock() const { return clockAt_.addMSecs(Now() - clockAtMs_); }

void HalkPanel::SetClock(const QDateTime& t)
{
    clockAt_ = t;
    clockAtMs_ = Now();
}

// ---- live model ----

int HalkPanel::ZoneOf(int input) const
{
    // Inputs are numbered from 1 and mask bits from 0. The caller must keep to 1..16.
    const int bit = input - 1;
    for (int z = 0; z < 4; ++z) {
        const uint16_t mask = uint16_t(uint8_t(memory_[kZoneInputsAt + 2 * z]) | uint8_t(memory_[kZoneInputsAt + 2 * z + 1]) << 8);
        // The first zone that claims the input wins when several masks contain it; -1 means that
        // none does, and such an input can't raise an alarm.
        if (mask & (1u << bit)) return z;
    }
    return -1;
}

bool HalkPanel::HasDetector(int input) const { return memory_[kDetectorTypeAt + input - 1] != 0; }

int HalkPanel::EntryDelay(int input) const { return uint8_t(memory_[kEntryDelayAt + input - 1]); }

QString HalkPanel::ServiceCode() const
{
    QString code;
    // Up to version 3 the code has one digit in each of six bytes, and values above 9 are left
    // out. Later versions pack two digits into a byte: 12 34 56 reads as "123456", and the hex
    // digits A to F are left out, so a code may be shorter than six digits or empty.
    if (Version() <= 3) {
        for (int i = 0; i < 6; ++i) {
            const int d = uint8_t(memory_[kServiceCodeAt + i]);
            if (d <= 9) code += QChar(u'0' + d);
        }
    } else {
        for (QChar c : Hex(memory_.mid(kServiceCodeAt, 3)))
            if (c.isDigit()) code += c;
    }
    return code;
}

bool HalkPanel::Blink() const { return (Now() / 500) % 2 == 0; }

bool HalkPanel::ZoneArmedOrDelay(int zone) const
{
    const Zone& z = zones_[size_t(zone)];
    // A running exit delay counts as armed, so the user code typed during it calls the arming off.
    return z.armed || z.exitUntil > 0;
}

void HalkPanel::Update()
{
    const int64_t now = Now();
    for (int i = 0; i < 4; ++i) {
        Zone& z = zones_[size_t(i)];
        // A deadline of 0 means that no delay runs. When the exit delay ends the zone is armed
        // with a note alone, since Arm logged the event when the delay began.
        if (z.exitUntil > 0 && now >= z.exitUntil) {
            z.exitUntil = 0;
            z.armed = true;
            Note(QStringLiteral("ARMED zone ") + ZoneLetter(i));
        }
        // Alarm clears entryUntil before anything else, so an expired entry delay is handled once.
        if (z.entryUntil > 0 && now >= z.entryUntil) Alarm(i, z.entryInput);
    }
}

uint8_t HalkPanel::InputByte(int input) const
{
    if (input < 1 || input > 16) return 0;
    const int raw = rawInputs_[size_t(input - 1)];
    // A raw byte hides the modelled one but doesn't replace it: the model goes on changing beneath
    // and shows again after the auto action.
    return raw >= 0 ? uint8_t(raw) : inputs_[size_t(input - 1)];
}

uint8_t HalkPanel::ZoneByte(int zone) const
{
    const Zone& z = zones_[size_t(zone)];
    // The bits add up: a zone armed with sound whose entry delay runs gives 0x40 + 0x20 = 0x60,
    // and once in alarm 0x40 + 0x08 + 0x02 = 0x4A. During the exit delay armed is still false, so
    // 0x80 appears without an armed bit.
    uint8_t b = 0;
    if (z.exitUntil > 0) b |= 0x80;
    if (z.armed && !z.silent) b |= 0x40;
    if (z.entryUntil > 0) b |= 0x20;
    if (z.armed && z.silent) b |= 0x10;
    if (z.alarm) b |= 0x08;
    if (z.fire) b |= 0x04;
    if (z.alarmMemory) b |= 0x02;
    if (z.fireMemory) b |= 0x01;
    return b;
}

uint8_t HalkPanel::OutputByte(int output) const
{
    if (output < 1 || output > 6) return 0;
    const Output& o = outputs_[size_t(output - 1)];
    // A raw byte goes before a forced state, and a forced state before the automatic one. Left
    // automatic, output 1 follows alarm and fire and output 2 follows arming in any zone; outputs
    // 3 to 6 stay off.
    if (o.raw >= 0) return uint8_t(o.raw);
    bool on = false;
    if (o.forced >= 0) on = o.forced == 1;
    else if (output == 1) on = std::any_of(zones_.begin(), zones_.end(), [](const Zone& z) { return z.alarm || z.fire; });
    else if (output == 2) on = std::any_of(zones_.begin(), zones_.end(), [](const Zone& z) { return z.armed; });
    const bool invertedByType = Version() <= 3 ? output >= 4 : output >= 5;
    const bool polarity = uint8_t(memory_[kOutputOptionsAt + 5 * (output - 1)]) & 0x80;
    // Two inversions may cancel out. On a version 4 panel output 5 is inverted by type, so when
    // idle and with its option bit clear it reports 0x10, and switching it on makes the bit 0;
    // with the option bit set it is the other way round.
    uint8_t b = (on != invertedByType) != polarity ? 0x10 : 0;
    if (o.overload) b |= 0x04;
    if (o.noLoad) b |= 0x01;
    return b;
}

std::array<uint8_t, 6> HalkPanel::LedRows(int keypad) const
{
    std::array<uint8_t, 6> rows{};
    const bool blink = Blink();
    auto inputLed = [&](int input) {
        const uint8_t b = InputByte(input);
        // A present violation lights the LED steadily, a remembered alarm makes it blink.
        return (b & kViolation) || ((b & kAlarmMemory) && blink);
    };
    if (service_) rows[1] |= 0x80;
    // Inputs 1 to 4 take the low bits of row 4 and inputs 5 to 12 fill row 5. Inputs 13 to 16 have
    // no LED here. The array counts rows from 0.
    for (int i = 0; i < 4; ++i)
        if (inputLed(1 + i)) rows[4] |= uint8_t(1u << i);
    for (int i = 0; i < 8; ++i)
        if (inputLed(5 + i)) rows[5] |= uint8_t(1u << i);
    // A keypad shows the zone of its own number. The mask keeps the index within the four zones.
    const Zone& z = zones_[size_t(keypad & 3)];
    if (z.alarm || z.fire || ((z.alarmMemory || z.fireMemory) && blink)) rows[4] |= 0x10;
    if (z.armed || ((z.exitUntil > 0 || z.entryUntil > 0) && blink)) rows[4] |= 0x20;
    if (troubles_) rows[4] |= 0x40;
    return rows;
}

void HalkPanel::Arm(int zone, bool silent, int user)
{
    Zone& z = zones_[size_t(zone)];
    // Arming is what clears the remembered alarms of the zone, and the loop below does the same
    // for its inputs; other zones' inputs keep theirs.
    z.alarm = z.fire = z.alarmMemory = z.fireMemory = false;
    z.entryUntil = 0;
    z.silent = silent;
    for (int n = 1; n <= 16; ++n)
        if (ZoneOf(n) == zone) inputs_[size_t(n - 1)] &= uint8_t(~(kAlarmMemory | kTamperMemory));
    AddEvent(1 + zone, (silent ? kZoArmSilent : kZoArm) | (user & 0x0F));
    // The event above is logged when the delay starts, not when it ends. Until Update finds the
    // deadline passed, armed is false and violations raise no alarm. A delay of 0 arms here at
    // once.
    if (exitDelayS_ > 0) {
        z.armed = false;
        z.exitUntil = Now() + int64_t(exitDelayS_) * 1000;
        Note(QStringLiteral("ARMING zone ") + ZoneLetter(zone));
    } else {
        z.armed = true;
        z.exitUntil = 0;
        Note(QStringLiteral("ARMED zone ") + ZoneLetter(zone));
    }
}

void HalkPanel::Disarm(int zone, int user)
{
    Zone& z = zones_[size_t(zone)];
    // Has to be read before the flags are cleared, as it chooses between the two disarm codes. The
    // memory flags stay set, so the zone's LED goes on blinking until the next arming.
    const bool wasAlarm = z.alarm || z.fire;
    z.armed = z.silent = z.alarm = z.fire = false;
    z.exitUntil = z.entryUntil = 0;
    AddEvent(1 + zone, (wasAlarm ? kZoDisarmAlarm : kZoDisarm) | (user & 0x0F));
    Note(QStringLiteral("DISARMED zone ") + ZoneLetter(zone));
}

void HalkPanel::Alarm(int zone, int input)
{
    Zone& z = zones_[size_t(zone)];
    z.entryUntil = 0;
    // Input 0 stands for an alarm without a source, as from the zone command, and logs no event. A
    // real input is remembered and logged even if the zone is already in alarm, for example when a
    // tamper came during the entry delay.
    if (input >= 1) {
        inputs_[size_t(input - 1)] |= kAlarmMemory;
        AddEvent(kClassInput, kInAlarm | (input - 1));
    }
    if (z.alarm) return;
    z.alarm = z.alarmMemory = true;
    Note(input >= 1 ? QStringLiteral("ALARM zone %1 input %2").arg(ZoneLetter(zone)).arg(input)
                    : QStringLiteral("ALARM zone %1").arg(ZoneLetter(zone)));
}

void HalkPanel::Violate(int input)
{
    uint8_t& b = inputs_[size_t(input - 1)];
    // The status bit is set first, because the violation must show even where the tests below
    // raise no alarm: bypassed, in no zone, without a detector, or in a zone not armed.
    b |= kViolation;
    const int zone = ZoneOf(input);
    if ((b & kBypassed) || zone < 0 || !HasDetector(input)) return;
    Zone& z = zones_[size_t(zone)];
    // Once an entry delay runs, further violations neither restart nor shorten it.
    if (!z.armed || z.alarm || z.entryUntil > 0) return;
    const int delay = EntryDelay(input);
    if (delay == 0) {
        Alarm(zone, input);
        return;
    }
    // With the default memory input 1 has 15 s, so the alarm comes 15000 ms after the violation
    // unless the zone is disarmed; input 2 has 0 and raises it at once. entryInput keeps the cause
    // for Update.
    z.entryUntil = Now() + int64_t(delay) * 1000;
    z.entryInput = input;
    Note(QStringLiteral("ENTRY zone %1 input %2").arg(ZoneLetter(zone)).arg(input));
}

void HalkPanel::PressKey(int keypad, int code)
{
    if (keypad < 0 || keypad > 3 || code < 0 || code > 11) return;
    // Expired delays are settled before the key counts. If the entry delay has just run out, the
    // alarm is raised first and the code then logs a disarming after alarm.
    Update();
    const size_t k = size_t(keypad);
    keyLog_[k] += code <= 9 ? QChar(u'0' + code) : code == 10 ? QChar(u'#') : QChar(u'*');
    if (code <= 9) {
        // The last eight digits are kept, so a code is matched only if it is typed alone after the
        // previous # or *.
        entry_[k] = (entry_[k] + QChar(u'0' + code)).right(8);
        return;
    }
    const QString typed = entry_[k];
    entry_[k].clear();
    // An end key without digits is ignored and does not count as a wrong code.
    if (typed.isEmpty()) return;
    Zone& z = zones_[k];
    if (typed == userCode_) {
        z.wrongCodes = 0;
        // Either end key disarms. When the zone is not armed, # arms it with sound and * silently.
        // The keypad's number is also the number of the zone it controls.
        if (ZoneArmedOrDelay(keypad)) Disarm(keypad, 1);
        else Arm(keypad, code == 11, 1);
        return;
    }
    const QString service = ServiceCode();
    // The service code works only with *; with # it falls through and counts as wrong. The user
    // code is compared first, so it wins if both are the same.
    if (code == 11 && !service.isEmpty() && typed == service) {
        z.wrongCodes = 0;
        SetServiceMode(!service_);
        return;
    }
    // Failures are counted per keypad. The third in a row logs one event and starts the count
    // again; a right user or service code also resets it.
    if (++z.wrongCodes >= 3) {
        z.wrongCodes = 0;
        AddEvent(1 + keypad, kZoWrongCodes);
        Note(QStringLiteral("WRONG CODES keypad %1").arg(keypad));
    }
}

QString HalkPanel::KeyLog() const
{
    QStringList parts;
    for (int k = 0; k < 4; ++k) parts << QStringLiteral("%1=%2").arg(k).arg(keyLog_[size_t(k)]);
    return QStringLiteral("KEYS ") + parts.join(u' ');
}

void HalkPanel::ClearKeyLog()
{
    for (auto& l : keyLog_) l.clear();
}

void HalkPanel::SetTroubles(uint16_t bits)
{
    struct Code { int bit, set, cleared; };
    // Trouble bits not listed change without an event, and -1 marks a trouble whose end is not
    // logged.
    static const Code codes[] = {{0, kSyBattery, kSyBatteryBack}, {1, kSyKeypadPower, kSyKeypadPowerBack},
                                 {2, kSyClockLost, -1},           {7, kSyAcTrouble, kSyAcBack},
                                 {12, kSyLine, kSyLineBack}};
    // Must be worked out before troubles_ is replaced. Going from 0x0001 to 0x0080 changes bits 0
    // and 7 and logs the battery's return and then the AC trouble; bits that stay as they were log
    // nothing.
    const uint16_t changed = troubles_ ^ bits;
    troubles_ = bits;
    for (const auto& c : codes) {
        if (!(changed & (1u << c.bit))) continue;
        const int code = (bits & (1u << c.bit)) ? c.set : c.cleared;
        if (code >= 0) AddEvent(kClassSystem, code);
    }
}

void HalkPanel::SetServiceMode(bool on)
{
    // Setting the mode it already has leaves no second event in the ring.
    if (on == service_) return;
    service_ = on;
    AddEvent(kClassSystem, on ? kSyServiceOn : kSyServiceOff);
    Note(on ? QStringLiteral("SERVICE on") : QStringLiteral("SERVICE off"));
}

void HalkPanel::Restart()
{
    // A fresh Zone also drops running delays and the count of wrong codes. Violations, tampers and
    // bypasses of inputs stay, as do troubles, output settings, the memory and the event ring.
    for (auto& z : zones_) z = Zone{};
    for (auto& b : inputs_) b &= uint8_t(~(kAlarmMemory | kTamperMemory));
    for (auto& e : entry_) e.clear();
    service_ = false;
    AddEvent(kClassSystem, kSyRestart);
    Note(QStringLiteral("RESTART"));
}

void HalkPanel::DownloadStarted() { AddEvent(kClassSystem, kSyDownloadStart); }

void HalkPanel::DownloadEnded()
{
    AddEvent(kClassSystem, kSyDownloadEnd);
    // The restart comes after the end event, so the ring shows the two in that order.
    Restart();
}

void HalkPanel::ClockSetByComputer(const QDateTime& t)
{
    SetClock(t);
    // Setting the clock first dates this event by the new time. The clock command calls SetClock
    // alone and logs nothing.
    AddEvent(1, kZoClock);
    Note(QStringLiteral("CLOCK set ") + t.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// ---- events ----

QByteArray HalkPanel::EventRecord(const QDateTime& t, int eventClass, int code)
{
    // The minute of the day, at most 1439, needs 11 bits: the upper three share a byte with the
    // month. 15 March 13:45, class 1, code 0x41 gives minute 825 = 0x339 and the record 33 39 2F
    // 41. The year is not stored. With a month of at least 1 the first byte is never 0, so a
    // record can't look like an empty slot.
    const int minute = t.time().hour() * 60 + t.time().minute();
    QByteArray r(4, '\0');
    r[0] = char((t.date().month() << 4) | (minute >> 8));
    r[1] = char(minute & 0xFF);
    r[2] = char(((eventClass & 7) << 5) | (t.date().day() & 0x1F));
    r[3] = char(code & 0xFF);
    return r;
}

void HalkPanel::AddEvent(int eventClass, int code) { AddEventRecord(EventRecord(Clock(), eventClass, code)); }

void HalkPanel::AddEventRecord(const QByteArray& record4)
{
    // From the -1 of an empty ring the first record goes to slot 0; after the last slot writing
    // goes on at slot 0 over the oldest record.
    const int slot = (newest_ + 1) % kEventSlots;
    events_.replace(4 * slot, 4, record4.left(4));
    newest_ = slot;
    // The slot after the newest is wiped, which marks where the ring ends for a reader that looks
    // for the gap. It costs one record, so at most kEventSlots - 1 are held in this mode.
    if (keepEmptySlot_) events_.replace(4 * ((slot + 1) % kEventSlots), 4, QByteArray(4, '\0'));
}

int HalkPanel::EventCount() const
{
    int n = 0;
    for (int s = 0; s < kEventSlots; ++s)
        if (events_.mid(4 * s, 4) != QByteArray(4, '\0')) ++n;
    return n;
}

bool HalkPanel::HasEmptySlot() const { return EventCount() < kEventSlots; }

bool HalkPanel::SetEventMemory(const QByteArray& memory, QString* why)
{
    if (memory.size() != kEventSlots * 4) {
        if (why) *why = QStringLiteral("event memory has %1 bytes, not %2").arg(kEventSlots * 4).arg(memory.size());
        return false;
    }
    events_ = memory;
    const QByteArray empty(4, '\0');
    newest_ = -1;
    // The newest is the first record followed by an empty slot, with the last slot followed by
    // slot 0. An empty ring leaves -1; a full one has no gap to go by, so the last slot is taken
    // as the newest.
    for (int s = 0; s < kEventSlots && newest_ < 0; ++s)
        if (events_.mid(4 * s, 4) != empty && events_.mid(4 * ((s + 1) % kEventSlots), 4) == empty) newest_ = s;
    // The loaded memory decides the mode: a ring that came with a gap keeps one, and a full ring
    // goes on without.
    keepEmptySlot_ = HasEmptySlot();
    if (newest_ < 0 && !keepEmptySlot_) newest_ = kEventSlots - 1;
    return true;
}

void HalkPanel::FillEvents(int count, bool keepEmpty)
{
    // A day's plausible history, oldest first, 37 minutes apart up to now.
    struct Ev { int cls, code; };
    static const Ev cycle[] = {{1, kZoArm | 1},    {2, kZoArm | 1},          {0, kInAlarm | 2},
                               {0, kInViolationEnd | 2}, {1, kZoDisarmAlarm | 1}, {2, kZoDisarm | 1},
                               {5, kSyAcTrouble},  {5, kSyAcBack},            {5, kSyTest},
                               {5, kSyServiceOn},  {5, kSyServiceOff},        {5, kSyRestart}};
    events_.fill('\0');
    newest_ = -1;
    keepEmptySlot_ = keepEmpty;
    const QDateTime now = Clock();
    for (int i = 0; i < count; ++i) {
        // The twelve entries repeat for larger counts.
        const Ev& e = cycle[i % int(std::size(cycle))];
        // With count 12 the first record lies 11 * 37 = 407 minutes back and the last is dated
        // now. Going through AddEventRecord also keeps newest_ right.
        AddEventRecord(EventRecord(now.addSecs(-37 * 60 * (count - 1 - i)), e.cls, e.code));
    }
}

// ---- commands ----

QString HalkPanel::Help()
{
    return QStringLiteral(
        "    version [HH]        firmware version of block 0, 01..0F (01..05: blocks 0..2, 06..: 0..3)\n"
        "    panel-id HHHHHH     panel identifier (stored form, bytes 216..218)\n"
        "    computer-id HHHHHH  computer identifier (stored form, bytes 219..221)\n"
        "    peek ADDR [N]       PEEK: N bytes of configuration memory (ADDR decimal or 0x..)\n"
        "    poke ADDR HH..      write bytes into configuration memory\n"
        "    status              STATUS version= clock= zones= zone_bytes= inputs= outputs= troubles= service=\n"
        "    clock [HH:MM [YYYY-MM-DD]]   the panel clock (CLOCK ...)\n"
        "    code DIGITS         the user code (default 1234); the service code is in bytes 8..10\n"
        "    exit-delay S        exit delay in seconds (default 10; 0 arms at once)\n"
        "    key K KEYS          press keys (0-9 # *) on keypad K (0..3) as a person at the panel\n"
        "    key log [clear]     KEYS 0=.. 1=.. 2=.. 3=..: the keys each keypad received\n"
        "    service on|off      service mode (keypad LED row 2 bit 7)\n"
        "    input N violate|restore|tamper|untamper|bypass|unbypass|clear|raw HH|auto   (N 1..16)\n"
        "    zone Z arm|exit|silent|disarm|alarm|fire|clear   (Z A..D; arm: armed at once)\n"
        "    output N on|off|auto|overload on|off|noload on|off|raw HH|auto   (N 1..6)\n"
        "    trouble [HHHH | set B | clear B]   the 16 trouble flags (TROUBLE ...)\n"
        "    event add CLASS CODE [YYYY-MM-DD HH:MM]   log an event (class 0..7, code 0..255)\n"
        "    event raw HHHHHHHH  log a raw four-byte record\n"
        "    events              EVENTS count= newest= empty-slot=\n"
        "    events clear | fill N | full | newest S   empty the ring; N generated events; all 256\n"
        "                        slots without an empty one; move the newest record to slot S\n"
        "    events load PATH | events dump PATH   the 1024 bytes of event memory\n");
}

QString HalkPanel::StatusText()
{
    // Settles expired delays first, so the states and bytes below belong to the present moment.
    Update();
    QStringList zones;
    QByteArray zoneBytes, inputs, outputs;
    for (int i = 0; i < 4; ++i) {
        const Zone& z = zones_[size_t(i)];
        // A zone may meet several conditions; the first in this order is named. An armed zone in
        // its entry delay reads "entry", and one in alarm reads "alarm" even if it is not armed.
        const char* state = z.alarm || z.fire ? "alarm" : z.entryUntil > 0 ? "entry" : z.exitUntil > 0 ? "exit"
                          : z.armed && z.silent ? "silent" : z.armed ? "armed" : "disarmed";
        zones << ZoneLetter(i) + u':' + QLatin1String(state);
        zoneBytes += char(ZoneByte(i));
    }
    for (int n = 1; n <= 16; ++n) inputs += char(InputByte(n));
    for (int k = 1; k <= 6; ++k) outputs += char(OutputByte(k));
    return QStringLiteral("STATUS version=%1 clock=%2 zones=%3 zone_bytes=%4 inputs=%5 outputs=%6 troubles=%7 service=%8")
        .arg(QString::fromLatin1(memory_.mid(kVersionAt, 2)), Clock().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
             zones.join(u','), Hex(zoneBytes), Hex(inputs), Hex(outputs),
             QStringLiteral("%1").arg(troubles_, 4, 16, QChar(u'0')).toUpper(), service_ ? QStringLiteral("on") : QStringLiteral("off"));
}

QString HalkPanel::Command(const QStringList& w)
{
    // The caller must pass at least one word. A command not known here gives an empty string;
    // those that are known answer with OK, ERROR or their own report.
    const QString& c = w[0];
    auto error = [](const QString& why) { return QStringLiteral("ERROR ") + why; };
    if (c == QLatin1String("status")) return StatusText();
    if (c == QLatin1String("version")) {
        if (w.size() == 1) return QStringLiteral("VERSION ") + QString::fromLatin1(memory_.mid(kVersionAt, 2));
        bool ok = false;
        const int v = w[1].toInt(&ok, 16);
        if (w.size() != 2 || !ok || !SetVersion(v)) return error(QStringLiteral("version is two hex digits 01..0F"));
        return Ok(w);
    }
    if (c == QLatin1String("panel-id") || c == QLatin1String("computer-id")) {
        if (w.size() != 2 || !SetIdentifier(c == QLatin1String("panel-id") ? kPanelIdAt : kComputerIdAt, w[1]))
            return error(QStringLiteral("an identifier is six hex digits"));
        return Ok(w);
    }
    if (c == QLatin1String("peek") || c == QLatin1String("poke")) return MemoryCommand(w);
    if (c == QLatin1String("clock")) {
        if (w.size() == 1) return QStringLiteral("CLOCK ") + Clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QTime t = QTime::fromString(w[1], QStringLiteral("HH:mm"));
        // Without a date the panel's present one is kept. The seconds start at 0.
        const QDate d = w.size() > 2 ? QDate::fromString(w[2], QStringLiteral("yyyy-MM-dd")) : Clock().date();
        if (!t.isValid() || !d.isValid() || w.size() > 3) return error(QStringLiteral("clock HH:MM [YYYY-MM-DD]"));
        SetClock(QDateTime(d, t));
        return Ok(w);
    }
    if (c == QLatin1String("code")) {
        // PressKey remembers eight digits, so a longer code could never match.
        if (w.size() != 2 || w[1].size() > 8 || std::any_of(w[1].begin(), w[1].end(), [](QChar ch) { return !ch.isDigit(); }))
            return error(QStringLiteral("a code is 1 to 8 digits"));
        userCode_ = w[1];
        return Ok(w);
    }
    if (c == QLatin1String("exit-delay")) {
        int s = 0;
        if (w.size() != 2 || !ParseNumber(w[1], &s) || s < 0 || s > 255) return error(QStringLiteral("exit-delay 0..255"));
        exitDelayS_ = s;
        return Ok(w);
    }
    if (c == QLatin1String("key")) {
        // Has to come before the number is parsed, since "log" stands where the keypad's number is
        // expected.
        if (w.size() >= 2 && w[1] == QLatin1String("log")) {
            if (w.size() == 3 && w[2] == QLatin1String("clear")) {
                ClearKeyLog();
                return Ok(w);
            }
            return KeyLog();
        }
        int k = 0;
        if (w.size() != 3 || !ParseNumber(w[1], &k) || k < 0 || k > 3) return error(QStringLiteral("key K KEYS (K 0..3)"));
        // The whole text is checked before the first key is pressed, so a bad character leaves the
        // panel untouched.
        for (QChar ch : w[2])
            if (!ch.isDigit() && ch != u'#' && ch != u'*') return error(QStringLiteral("keys are 0-9 # *"));
        for (QChar ch : w[2]) PressKey(k, ch == u'#' ? 10 : ch == u'*' ? 11 : ch.digitValue());
        return Ok(w);
    }
    if (c == QLatin1String("service")) {
        if (w.size() != 2 || (w[1] != QLatin1String("on") && w[1] != QLatin1String("off"))) return error(QStringLiteral("service on|off"));
        SetServiceMode(w[1] == QLatin1String("on"));
        return Ok(w);
    }
    if (c == QLatin1String("input")) return InputCommand(w);
    if (c == QLatin1String("zone")) return ZoneCommand(w);
    if (c == QLatin1String("output")) return OutputCommand(w);
    if (c == QLatin1String("trouble")) return TroubleCommand(w);
    if (c == QLatin1String("event")) return EventCommand(w);
    if (c == QLatin1String("events")) return EventsCommand(w);
    return {};
}

QString HalkPanel::MemoryCommand(const QStringList& w)
{
    int at = 0;
    if (w.size() < 2 || !ParseNumber(w[1], &at) || at < 0 || at >= kMemorySize)
        return QStringLiteral("ERROR an address is 0..1023");
    if (w[0] == QLatin1String("peek")) {
        int n = 1;
        if (w.size() > 2 && (!ParseNumber(w[2], &n) || n < 1)) return QStringLiteral("ERROR peek ADDR [N]");
        // A count that reaches beyond the end is cut short: peek 1020 16 shows four bytes.
        return QStringLiteral("PEEK %1: %2").arg(at).arg(QString::fromLatin1(memory_.mid(at, n).toHex(' ').toUpper()));
    }
    QByteArray bytes;
    for (const QString& h : w.mid(2)) {
        bool ok = false;
        const int v = h.toInt(&ok, 16);
        if (!ok || v < 0 || v > 255) return QStringLiteral("ERROR bytes are two hex digits");
        bytes += char(v);
    }
    // Nothing is written until the bytes have been parsed and found to fit, which also keeps the
    // memory from growing. Unlike WriteBlock, poke can change the header and with it the version.
    if (bytes.isEmpty() || at + bytes.size() > kMemorySize) return QStringLiteral("ERROR poke ADDR HH.. within the memory");
    memory_.replace(at, int(bytes.size()), bytes);
    return Ok(w);
}

QString HalkPanel::InputCommand(const QStringList& w)
{
    int n = 0;
    if (w.size() < 3 || !ParseNumber(w[1], &n) || n < 1 || n > 16) return QStringLiteral("ERROR input N (1..16) ACTION");
    // Expired delays are settled first, so an action meets the zone as it is now: a violation just
    // after the exit delay finds it armed.
    Update();
    const QString& a = w[2];
    uint8_t& b = inputs_[size_t(n - 1)];
    const int zone = ZoneOf(n);
    if (a == QLatin1String("violate")) Violate(n);
    else if (a == QLatin1String("restore")) {
        b &= uint8_t(~kViolation);
        // The end of a violation is logged only while the input's zone is in alarm; otherwise the
        // bit is cleared silently.
        if (zone >= 0 && zones_[size_t(zone)].alarm) AddEvent(kClassInput, kInViolationEnd | (n - 1));
    } else if (a == QLatin1String("tamper")) {
        b |= kTamper | kTamperMemory;
        AddEvent(kClassInput, kInTamper | (n - 1));
        // A tamper raises the alarm even in a disarmed zone and without a delay. The flags are set
        // here because Alarm with this input would also log an input alarm and set its alarm
        // memory.
        if (zone >= 0 && !zones_[size_t(zone)].alarm) {
            zones_[size_t(zone)].alarm = zones_[size_t(zone)].alarmMemory = true;
            Note(QStringLiteral("ALARM zone %1 tamper %2").arg(ZoneLetter(zone)).arg(n));
        }
    } else if (a == QLatin1String("untamper")) {
        b &= uint8_t(~kTamper);
        AddEvent(kClassInput, kInTamperEnd | (n - 1));
    } else if (a == QLatin1String("bypass")) {
        b |= kBypassed;
        AddEvent(kClassInput, kInBypass | (n - 1));
    } else if (a == QLatin1String("unbypass")) {
        b &= uint8_t(~kBypassed);
        AddEvent(kClassInput, kInUnbypass | (n - 1));
    } else if (a == QLatin1String("clear")) b = 0;
    else if (a == QLatin1String("auto")) rawInputs_[size_t(n - 1)] = -1;
    else if (a == QLatin1String("raw") && w.size() == 4) {
        bool ok = false;
        const int v = w[3].toInt(&ok, 16);
        if (!ok || v < 0 || v > 255) return QStringLiteral("ERROR raw HH");
        rawInputs_[size_t(n - 1)] = v;
    } else return QStringLiteral("ERROR input N violate|restore|tamper|untamper|bypass|unbypass|clear|raw HH|auto");
    return Ok(w);
}

QString HalkPanel::ZoneCommand(const QStringList& w)
{
    const int z = w.size() == 3 ? ZoneIndex(w[1]) : -1;
    if (z < 0) return QStringLiteral("ERROR zone Z (A..D) arm|exit|silent|disarm|alarm|fire|clear");
    Update();
    Zone& zone = zones_[size_t(z)];
    const QString& a = w[2];
    if (a == QLatin1String("arm") || a == QLatin1String("exit") || a == QLatin1String("silent")) {
        // Arm reads the delay from the member, so it is set to 0 for "arm" and "silent", which act
        // at once, and put back afterwards. "exit" runs the configured delay.
        const int keep = exitDelayS_;
        if (a != QLatin1String("exit")) exitDelayS_ = 0;
        // User 0 sets these events apart from those of a keypad, which logs user 1.
        Arm(z, a == QLatin1String("silent"), 0);
        exitDelayS_ = keep;
    } else if (a == QLatin1String("disarm")) Disarm(z, 0);
    else if (a == QLatin1String("alarm")) Alarm(z, 0);
    else if (a == QLatin1String("fire")) {
        // Fire needs no armed zone. The present flag goes with disarming, the memory flag with the
        // next arming.
        zone.fire = zone.fireMemory = true;
        AddEvent(1 + z, kZoFire);
        Note(QStringLiteral("FIRE zone ") + ZoneLetter(z));
    } else if (a == QLatin1String("clear")) zone = Zone{};
    else return QStringLiteral("ERROR zone Z arm|exit|silent|disarm|alarm|fire|clear");
    return Ok(w);
}

QString HalkPanel::OutputCommand(const QStringList& w)
{
    int n = 0;
    if (w.size() < 3 || !ParseNumber(w[1], &n) || n < 1 || n > 6) return QStringLiteral("ERROR output N (1..6) ACTION");
    Output& o = outputs_[size_t(n - 1)];
    const QString& a = w[2];
    // The word count tells "output 1 on", which forces the state, from "output 1 overload on",
    // which sets a flag.
    const bool on = w.size() == 4 && w[3] == QLatin1String("on");
    const bool off = w.size() == 4 && w[3] == QLatin1String("off");
    if (a == QLatin1String("on") && w.size() == 3) o.forced = 1;
    else if (a == QLatin1String("off") && w.size() == 3) o.forced = 0;
    else if (a == QLatin1String("auto") && w.size() == 3) {
        // Lifts both overrides; the overload and no-load flags stay.
        o.forced = -1;
        o.raw = -1;
    } else if (a == QLatin1String("overload") && (on || off)) o.overload = on;
    else if (a == QLatin1String("noload") && (on || off)) o.noLoad = on;
    else if (a == QLatin1String("raw") && w.size() == 4) {
        bool ok = false;
        const int v = w[3].toInt(&ok, 16);
        if (!ok || v < 0 || v > 255) return QStringLiteral("ERROR raw HH");
        o.raw = v;
    } else return QStringLiteral("ERROR output N on|off|auto|overload on|off|noload on|off|raw HH");
    return Ok(w);
}

QString HalkPanel::TroubleCommand(const QStringList& w)
{
    if (w.size() == 1) return QStringLiteral("TROUBLE %1").arg(troubles_, 4, 16, QChar(u'0')).toUpper();
    bool ok = false;
    if (w.size() == 2) {
        const int v = w[1].toInt(&ok, 16);
        if (!ok || v < 0 || v > 0xFFFF) return QStringLiteral("ERROR trouble HHHH");
        SetTroubles(uint16_t(v));
        return Ok(w);
    }
    int bit = 0;
    if (w.size() != 3 || !ParseNumber(w[2], &bit) || bit < 0 || bit > 15
        || (w[1] != QLatin1String("set") && w[1] != QLatin1String("clear")))
        return QStringLiteral("ERROR trouble set|clear B (0..15)");
    // The full word with one bit changed goes to SetTroubles, so at most that bit can log an
    // event, and none if it already had the value.
    SetTroubles(w[1] == QLatin1String("set") ? uint16_t(troubles_ | (1u << bit)) : uint16_t(troubles_ & ~(1u << bit)));
    return Ok(w);
}

QString HalkPanel::EventCommand(const QStringList& w)
{
    if (w.size() == 3 && w[1] == QLatin1String("raw")) {
        const QByteArray r = QByteArray::fromHex(w[2].toLatin1());
        if (w[2].size() != 8 || r.size() != 4) return QStringLiteral("ERROR event raw HHHHHHHH");
        // EventCount and the search for the newest record take four zero bytes as a free slot, so
        // such a record would be lost from the count.
        if (r == QByteArray(4, '\0')) return QStringLiteral("ERROR four zero bytes are an empty slot");
        AddEventRecord(r);
        return Ok(w);
    }
    int cls = 0, code = 0;
    if (w.size() < 4 || w[1] != QLatin1String("add") || !ParseNumber(w[2], &cls) || cls < 0 || cls > 7
        || !ParseNumber(w[3], &code) || code < 0 || code > 255)
        return QStringLiteral("ERROR event add CLASS CODE [YYYY-MM-DD HH:MM] | event raw HHHHHHHH");
    QDateTime t = Clock();
    if (w.size() == 6) t = QDateTime::fromString(w[4] + u' ' + w[5], QStringLiteral("yyyy-MM-dd HH:mm"));
    // Date and time are two words, so five words mean that one is missing. Without them the
    // panel's clock dates the event.
    if (w.size() == 5 || w.size() > 6 || !t.isValid()) return QStringLiteral("ERROR the time is YYYY-MM-DD HH:MM");
    AddEventRecord(EventRecord(t, cls, code));
    return Ok(w);
}

QString HalkPanel::EventsCommand(const QStringList& w)
{
    if (w.size() == 1)
        return QStringLiteral("EVENTS count=%1 newest=%2 empty-slot=%3")
            .arg(EventCount())
            .arg(newest_)
            .arg(HasEmptySlot() ? QStringLiteral("yes") : QStringLiteral("no"));
    const QString& a = w[1];
    int n = 0;
    if (a == QLatin1String("clear") && w.size() == 2) FillEvents(0, true);
    else if (a == QLatin1String("fill") && w.size() == 3 && ParseNumber(w[2], &n) && n >= 0 && n < kEventSlots) FillEvents(n, true);
    else if (a == QLatin1String("full") && w.size() == 2) FillEvents(kEventSlots, false);
    else if (a == QLatin1String("newest") && w.size() == 3 && ParseNumber(w[2], &n) && n >= 0 && n < kEventSlots) {
        // With newest_ at -1 there is no record to move, and the shift below would have no
        // meaning.
        if (newest_ < 0) return QStringLiteral("ERROR the ring holds no newest record");
        // Adding kEventSlots keeps the result from going negative: from slot 11 to slot 2 the
        // shift is (2 - 11 + 256) % 256 = 247, and 11 + 247 = 258 wraps to 2. The whole ring
        // turns, so order and gap are kept.
        const int shift = (n - newest_ + kEventSlots) % kEventSlots;
        QByteArray moved(events_.size(), '\0');
        for (int s = 0; s < kEventSlots; ++s) moved.replace(4 * ((s + shift) % kEventSlots), 4, events_.mid(4 * s, 4));
        events_ = moved;
        newest_ = n;
    } else if ((a == QLatin1String("load") || a == QLatin1String("dump")) && w.size() >= 3) {
        // The words are joined again, so a path may contain spaces.
        const QString path = w.mid(2).join(u' ');
        QString why;
        if (a == QLatin1String("load")) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("ERROR ") + f.errorString();
            if (!SetEventMemory(f.readAll(), &why)) return QStringLiteral("ERROR ") + why;
        } else {
            // QSaveFile replaces the target only on commit, so a failed dump leaves an existing
            // file as it was.
            QSaveFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(events_) != events_.size() || !f.commit())
                return QStringLiteral("ERROR ") + f.errorString();
        }
    } else return QStringLiteral("ERROR events [clear | fill N | full | newest S | load PATH | dump PATH]");
    return QStringLiteral("OK events ") + a;
}

} // namespace zel::sim
