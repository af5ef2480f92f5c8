/*
 * Keeps the state of a simulated alarm panel in plain arrays: one byte of flags per input, output
 * and zone beside two 1024-byte memories. Key presses, direct calls and input changes meet in
 * ArmZone, DisarmZone and SetInputState, which change the flags and log through AddEvent. An exit
 * delay advances through StatusTick, not by time, so a zone armed that way stays in delay until
 * enough ticks arrive. LedRows derives the lights from the flags on request. Inputs, outputs and
 * the rows of the LED helper are numbered from 1, zones and keypads from 0, and most indexes are
 * used unchecked, so callers must keep them in range.
 */
#include "sim/daxhalk_panel_model.h"

#include <QDate>
#include <QTime>

namespace zel::sim {

namespace {

constexpr uint8_t kZoneExitDelay = 0x80, kZoneArmed = 0x40, kZoneEntryDelay = 0x20, kZoneArmedSilent = 0x10,
                  kZoneAlarm = 0x08, kZoneAlarmMemory = 0x02;
constexpr uint8_t kInputViolated = 0x80, kInputAlarmMemory = 0x20;
constexpr int kExitDelayReplies = 3;
constexpr int kMaxEntryDigits = 8;

// Two decimal digits per byte: 0x59 gives 59, while 0x5A gives -1. The range checks in SetClockBcd
// rely on -1 lying below every lower limit.
int FromBcd(uint8_t b)
{
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return -1;
    return (b >> 4) * 10 + (b & 0x0F);
}

} // namespace

DaxHalkPanel::DaxHalkPanel(PanelFamily family, int panelType, ClockSource now)
    : family_(family), type_(panelType), now_(now ? std::move(now) : ClockSource([] { return QDateTime::currentDateTime(); })),
      image_(kPanelImageSize, '\0'), events_(kEventMemorySize, '\0')
{
    WriteVersionHeader();
    SetPanelId(QByteArray::fromHex("417C25"));
    SetComputerId(QByteArray::fromHex("931E6A"));
    if (family_ == PanelFamily::Halk) {
        SetAdrMan(QByteArray::fromHex("0F00"));
        // Inputs 1..8 in zone A, 9..16 in zone B.
        image_[24] = char(0xFF);
        image_[27] = char(0xFF);
    } else {
        // Inputs 1..4 in zone A, 5..8 in zone B.
        image_[46] = char(0x0F);
        image_[47] = char(0xF0);
    }
}

bool DaxHalkPanel::SetPanelType(int type)
{
    const bool fits = family_ == PanelFamily::Dax ? (type >= 96 && type <= 111) : (type >= 1 && type <= 15);
    if (!fits) return false;
    type_ = type;
    WriteVersionHeader();
    return true;
}

void DaxHalkPanel::WriteVersionHeader()
{
    // The text is exactly six bytes, so the image keeps its size: type 100 gives "VER.64", type 4
    // gives "VER.04".
    image_.replace(0, 6, QByteArray("VER.") + QByteArray::number(type_, 16).rightJustified(2, '0').toUpper());
}

int DaxHalkPanel::LastUnit() const
{
    if (type_ >= 96 && type_ <= 111) return 31;
    if (type_ >= 6 && type_ <= 15) return 51;
    return 47;
}

void DaxHalkPanel::SetImage(const QByteArray& image)
{
    image_ = image.left(kPanelImageSize);
    if (image_.size() < kPanelImageSize) image_.append(QByteArray(kPanelImageSize - image_.size(), '\0'));
}

void DaxHalkPanel::StoreWindow(int firstByte, const QByteArray& data)
{
    // The two bytes are saved before the window is stored and put back afterwards, wherever the
    // window lies. They sit in unit 15 (242 / 16), so for other units this changes nothing. The
    // window must fit inside the image, since nothing here checks it.
    const QByteArray own = AdrMan();
    image_.replace(firstByte, int(data.size()), data);
    if (family_ == PanelFamily::Halk) SetAdrMan(own);
}

QByteArray DaxHalkPanel::ReadUnits(int nb, int count) const
{
    // The first unit alone picks the memory: unit 70 starts at event byte 96. A run past the end
    // of that memory comes back shorter than asked.
    if (nb >= kFirstEventUnit) return events_.mid((nb - kFirstEventUnit) * 16, count * 16);
    return image_.mid(nb * 16, count * 16);
}

void DaxHalkPanel::SetEventMemory(const QByteArray& memory)
{
    events_ = memory.left(kEventMemorySize);
    if (events_.size() < kEventMemorySize) events_.append(QByteArray(kEventMemorySize - events_.size(), '\0'));
}

namespace {
bool SlotEmpty(const QByteArray& events, int slot)
{
    // The mask wraps slot 256 to slot 0, so the search for the newest record can look past slot
    // 255.
    const int at = (slot & 0xFF) * 4;
    return events[at] == 0 && events[at + 1] == 0 && events[at + 2] == 0 && events[at + 3] == 0;
}
} // namespace

int DaxHalkPanel::NewestEventOffset() const
{
    // The first filled slot with an empty one after it wins: with records in slots 0 to 4 the
    // result is 16. A loaded memory with no empty slot gives -1, just as an empty one does.
    for (int s = 0; s < 256; ++s)
        if (!SlotEmpty(events_, s) && SlotEmpty(events_, s + 1)) return s * 4;
    return -1;
}

int DaxHalkPanel::EventCount() const
{
    int n = 0;
    for (int s = 0; s < 256; ++s) n += SlotEmpty(events_, s) ? 0 : 1;
    return n;
}

void DaxHalkPanel::AddEvent(uint8_t eventClass, uint8_t code)
{
    const int newest = NewestEventOffset();
    // An empty ring, or one that holds no newest record, starts at slot 0.
    const int slot = newest < 0 ? 0 : (newest / 4 + 1) & 0xFF;
    const QDateTime t = Clock();
    const int minute = t.time().hour() * 60 + t.time().minute();
    const int at = slot * 4;
    // The minute of the day needs 11 bits, so its top bits share a byte with the month: December
    // at 23:59 is minute 1439 (0x59F) and gives C5 9F. The month of a valid date is at least 1, so
    // even class 0 with code 0 cannot look like an empty slot.
    events_[at] = char((t.date().month() << 4) | ((minute >> 8) & 0x0F));
    events_[at + 1] = char(minute & 0xFF);
    events_[at + 2] = char(((eventClass & 7) << 5) | (t.date().day() & 0x1F));
    events_[at + 3] = char(code);
    const int next = ((slot + 1) & 0xFF) * 4;
    events_.replace(next, 4, QByteArray(4, '\0'));
}

void DaxHalkPanel::SeedEvents(int count)
{
    const bool halk = family_ == PanelFamily::Halk;
    // Only the event memory changes here; the live zones and inputs stay as they are. Zone and
    // kind step independently, so a disarming need not follow an arming of the same zone: on Halk,
    // step 0 arms zone 0 and step 2 disarms zone 2.
    for (int i = 0; i < count; ++i) {
        const int zone = i % ZoneCount();
        switch (i % 3) {
        case 0: AddEvent(uint8_t(zone + 1), 0x00); break;                      // arming
        case 1: AddEvent(0, uint8_t(i % InputCount())); break;                 // input alarm
        default: AddEvent(uint8_t(zone + 1), halk ? 0x40 : 0x10); break;       // disarming
        }
    }
}

bool DaxHalkPanel::InputInZone(int n, int z) const
{
    if (family_ == PanelFamily::Halk) {
        // For input 9 and zone 1, bytes 26 and 27 form the mask; with 00 FF it is 0xFF00, and
        // shifting by 8 leaves 1.
        const int mask = uint8_t(image_[24 + 2 * z]) | (uint8_t(image_[25 + 2 * z]) << 8);
        return (mask >> (n - 1)) & 1;
    }
    return (uint8_t(image_[46 + z]) >> (n - 1)) & 1;
}

void DaxHalkPanel::RaiseAlarm(int z, int n)
{
    // Both bits are set together because DisarmZone clears only the alarm, leaving the memory bit
    // to show that one occurred.
    zones_[size_t(z)] |= kZoneAlarm | kZoneAlarmMemory;
    inputs_[size_t(n - 1)] |= kInputAlarmMemory;
    AddEvent(0, uint8_t(n - 1));
}

void DaxHalkPanel::SetInputState(int n, uint8_t bits)
{
    // Only a change from quiet to violated can raise an alarm, so the old state is read before it
    // is overwritten. The new bits must be stored before RaiseAlarm, or they would wipe the alarm
    // memory it sets. An input shared by several armed zones alarms and logs once for each.
    const bool wasViolated = inputs_[size_t(n - 1)] & kInputViolated;
    inputs_[size_t(n - 1)] = bits;
    if (wasViolated || !(bits & kInputViolated)) return;
    for (int z = 0; z < ZoneCount(); ++z)
        if ((zones_[size_t(z)] & kZoneArmed) && InputInZone(n, z)) RaiseAlarm(z, n);
}

void DaxHalkPanel::SetInputViolated(int n, bool on)
{
    const uint8_t bits = inputs_[size_t(n - 1)];
    SetInputState(n, on ? uint8_t(bits | kInputViolated) : uint8_t(bits & ~kInputViolated));
}

void DaxHalkPanel::SetOutput(int n, bool on)
{
    uint8_t& b = outputs_[size_t(n - 1)];
    b = on ? uint8_t(b | OutputOnBit()) : uint8_t(b & ~OutputOnBit());
}

void DaxHalkPanel::ArmZone(int z, bool withExitDelay)
{
    // Plain assignment, not OR, is what drops the old alarm and its memory.
    zones_[size_t(z)] = withExitDelay ? kZoneExitDelay : kZoneArmed;
    exitDelay_[size_t(z)] = withExitDelay ? kExitDelayReplies : 0;
    for (int n = 1; n <= InputCount(); ++n)
        if (InputInZone(n, z)) inputs_[size_t(n - 1)] &= uint8_t(~kInputAlarmMemory);
    AddEvent(uint8_t(z + 1), 0x00);
}

void DaxHalkPanel::DisarmZone(int z)
{
    // An armed zone in alarm, 0x4A, becomes 0x02. The counter is zeroed as well, or a later
    // StatusTick would arm the zone again.
    zones_[size_t(z)] &= uint8_t(~(kZoneExitDelay | kZoneArmed | kZoneEntryDelay | kZoneArmedSilent | kZoneAlarm));
    exitDelay_[size_t(z)] = 0;
    AddEvent(uint8_t(z + 1), family_ == PanelFamily::Halk ? 0x40 : 0x10);
}

void DaxHalkPanel::Key(int keypad, uint8_t code)
{
    // This also drops 0xFF, the value for no key.
    if (keypad < 0 || keypad >= KeypadCount() || code > 11) return;
    Entry& e = entries_[size_t(keypad)];
    if (code <= 9) {
        // A ninth digit throws away the whole entry, itself and any star included.
        if (e.digits.size() >= kMaxEntryDigits) e = Entry{};
        else e.digits.append(char('0' + code));
        return;
    }
    if (code == 11) {
        e = Entry{};
        e.star = true;
        return;
    }
    // "#": the entry is done.
    if (e.star) {
        bool ok = false;
        // A star with no number fails the conversion and switches nothing.
        const int n = e.digits.toInt(&ok);
        if (ok && n >= 1 && n <= OutputCount()) SetOutput(n, !(OutputState(n) & OutputOnBit()));
    } else if (!e.digits.isEmpty() && QString::fromLatin1(e.digits) == userCode_) {
        const int z = keypad;
        // A zone still in its exit delay counts as armed, so entering the code again cancels the
        // arming.
        if (zones_[size_t(z)] & (kZoneArmed | kZoneExitDelay)) DisarmZone(z);
        else ArmZone(z, true);
    }
    e = Entry{};
}

void DaxHalkPanel::StatusTick()
{
    for (int z = 0; z < ZoneCount(); ++z) {
        // The counter drops only while positive, so the change to armed happens once, on the third
        // tick after arming with a delay. Inputs violated during the delay are checked here
        // because SetInputState ignored them then and will see no new change while they stay
        // violated.
        if (exitDelay_[size_t(z)] > 0 && --exitDelay_[size_t(z)] == 0) {
            zones_[size_t(z)] = uint8_t((zones_[size_t(z)] & ~kZoneExitDelay) | kZoneArmed);
            for (int n = 1; n <= InputCount(); ++n)
                if ((inputs_[size_t(n - 1)] & kInputViolated) && InputInZone(n, z)) RaiseAlarm(z, n);
        }
    }
}

std::array<uint8_t, 4> DaxHalkPanel::LedRows(int keypad) const
{
    std::array<uint8_t, 4> r{}; // rows 1..4
    // In the pairs below the steady light is tested first, so an active state hides the blinking
    // one for the same lamp.
    auto set = [&](int row, int bit) { r[size_t(row - 1)] |= uint8_t(1 << bit); };
    if (family_ == PanelFamily::Halk) {
        const uint8_t zs = zones_[size_t(keypad)];
        if (zs & kZoneAlarm) set(2, 4);
        else if (zs & kZoneAlarmMemory) set(1, 4);
        if (zs & (kZoneArmed | kZoneArmedSilent)) set(2, 5);
        else if (zs & (kZoneExitDelay | kZoneEntryDelay)) set(1, 5);
        if (troubles_) set(2, 6);
        if (service_) set(2, 7);
        const Entry& e = entries_[size_t(keypad)];
        if (!e.digits.isEmpty() || e.star) {
            set(1, 7);
            for (int i = 0; i < e.digits.size() && i < 8; ++i) set(4, i);
            if (e.star)
                for (int i = 0; i < 4; ++i) set(1, i);
        }
        return r;
    }
    for (int i = 0; i < 8; ++i) {
        // Input 6 has index 5, so it uses bit 1 of row 4 when violated and of row 3 for alarm
        // memory.
        const int steadyRow = i < 4 ? 2 : 4;
        if (inputs_[size_t(i)] & kInputViolated) set(steadyRow, i % 4);
        else if (inputs_[size_t(i)] & kInputAlarmMemory) set(steadyRow - 1, i % 4);
    }
    for (int z = 0; z < 2; ++z) {
        const uint8_t zs = zones_[size_t(z)];
        if (zs & (kZoneArmed | kZoneArmedSilent)) set(4, 4 + z);
        else if (zs & (kZoneExitDelay | kZoneEntryDelay)) set(3, 4 + z);
        if (zs & kZoneAlarm) set(4, 6 + z);
        else if (zs & kZoneAlarmMemory) set(3, 6 + z);
    }
    if (troubles_) set(2, 6);
    if (sessionUp_) set(2, 5);
    if (troubles_ & 0x80) set(1, 4);
    else set(2, 4);
    if (service_) set(2, 7);
    return r;
}

QDateTime DaxHalkPanel::Clock() const { return now_().addSecs(clockOffsetSecs_); }

// Only the difference from the source is kept, so the clock goes on running: set to 12:30 when the
// source says 10:00, it stores 9000 seconds and reads 12:35 five minutes later.
void DaxHalkPanel::SetClock(const QDateTime& t) { clockOffsetSecs_ = now_().secsTo(t); }

int DaxHalkPanel::SetClockBcd(const QByteArray& twelve)
{
    if (twelve.size() != 12) return 9;
    // Error codes follow field order from 9, so differing month copies (index 3) return 12.
    for (int i = 0; i < 6; ++i)
        if (twelve[i] != twelve[i + 6]) return 9 + i;
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = FromBcd(uint8_t(twelve[i]));
    if (v[0] < 0 || v[0] > 23) return 9;
    if (v[1] < 0 || v[1] > 59) return 10;
    if (v[3] < 1 || v[3] > 12) return 12;
    if (v[4] < 19 || v[4] > 20) return 13;
    if (v[5] < 0) return 14;
    const int year = v[4] * 100 + v[5];
    // The day comes last because its limit depends on month and year: 30 February 2024 returns 11,
    // but a bad month is reported first.
    if (v[2] < 1 || !QDate::isValid(year, v[3], v[2])) return 11;
    SetClock(QDateTime(QDate(year, v[3], v[2]), QTime(v[0], v[1])));
    // Logged after the change, so the record carries the new time.
    AddEvent(family_ == PanelFamily::Halk ? 1 : 5, family_ == PanelFamily::Halk ? 0x60 : 38);
    return 0;
}

} // namespace zel::sim
