#pragma once
// What a simulated Dax or Halk panel holds behind its modem-link frames: the
// 1024-byte configuration memory, the event memory and a small live model of
// the alarm system (inputs, zones, outputs, troubles, keypads, LEDs, clock).
// It knows nothing of frames; the frame device (daxhalk_frame_device.h) reads
// and changes it.
//
// Memory
//   Units 0..LastUnit are the configuration: unit NB is image bytes NB * 16
//   .. NB * 16 + 15. LastUnit is 31 for Dax (96..111), 51 for Halk types
//   6..15 and 47 for the other Halk types. The fresh image is zeros with the
//   version header "VER." + the type in two hex digits at byte 0, the panel
//   identifier (has_cent) and the computer identifier (has_komp) at their
//   places (Halk 216 and 219, Dax 120 and 123), and for Halk the panel's own
//   two adr_man bytes at 242 (0F 00: the keypad addresses the panel found).
//   The image the program writes is the panel's configuration: a new
//   has_komp becomes the computer password the panel checks, we_strefy0..
//   say which inputs belong to which zone.
//
// Event memory
//   1024 bytes, 256 four-byte records in a ring (units 64..127). A record of
//   four zero bytes is empty. A new record goes into the slot after the
//   newest one and the slot after it is cleared, so the newest record is
//   always the one followed by an empty slot; the ring keeps at most 255
//   records. Records are stamped with the panel clock (month, minute of
//   day, day, class, code). The panel records: session start (system code
//   17) and end (18), arming and disarming (class = zone + 1; Halk code 0x00
//   arm, 0x40 disarm; Dax 0x00 arm, 0x10 disarm; user 0), an input alarm
//   (class 0; Halk code n - 1, Dax code n - 1), a clock setting (Halk class 1
//   code 0x60; Dax system code 38).
//
// Live model
//   Halk: 16 inputs, 6 outputs, 4 zones A..D, keypad k belongs to zone k.
//   Dax: 8 inputs, 5 outputs, 2 zones A, B, keypads 0 and 1.
//   Input bits: 7 violation, 6 tamper, 5 alarm memory, 4 tamper memory,
//   3 bypassed. Output bits: on (Halk bit 4, Dax bit 3), 2 overload, 0 no
//   load. Zone bits: 7 exit delay, 6 armed, 5 entry delay, 4 armed
//   silently, 3 alarm, 2 fire alarm, 1 alarm memory, 0 fire memory.
//   Zone membership comes from the image: Halk we_strefy0 (byte 24, two
//   bytes per zone, low byte = inputs 1..8), Dax we_strefy0 (byte 46, one
//   byte per zone).
//   Keys (codes 0..9 digits, 10 "#", 11 "*"), per keypad:
//     user code then "#": arms the keypad's zone (exit delay for the next
//       three status replies, then armed; arming clears the zone's alarm
//       memory and that of its inputs) or disarms it (alarm ends, the
//       memory stays);
//     "*", a number n, "#": switches output n over;
//     "#" with anything else clears the entry; more than 8 digits too.
//   The user code is "1234" until set (command "code").
//   A violated input of an armed zone raises the alarm: zone bits 3 and 1,
//   input bit 5, an input-alarm event.
//   The clock runs from the host clock plus the offset the last setting gave.
//
// LED rows of the status reply (four bytes; rows 1 and 3 blink, 2 and 4 are
// steady)
//   Halk, keypad k (zone k): row 2 bit 4 alarm, bit 5 zone armed, bit 6 any
//   trouble, bit 7 service mode; row 1 bit 4 alarm memory, bit 5 exit delay.
//   While a code is being keyed row 1 bit 7 is set and the keypad's LEDs
//   5.. show one steady light per digit (row 4), "*" blinks LEDs 1..4 (row 1
//   bits 0..3).
//   Dax, the same rows for both keypads: inputs 1..4 in rows 2 (violated) /
//   1 (alarm memory) bits 0..3, inputs 5..8 in rows 4 / 3 bits 0..3, zone A,
//   B armed in row 4 bits 4, 5 (exit delay: row 3), alarm in row 4 bits 6,
//   7 (memory: row 3), row 2 bit 6 trouble, bit 5 telephone (lit while a
//   session is up), bit 4 power (blinking, row 1, when the AC trouble bit 7
//   is set), bit 7 service mode.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace zel::sim {

enum class PanelFamily { Dax, Halk };

inline constexpr int kPanelImageSize = 1024;
inline constexpr int kEventMemorySize = 1024;
inline constexpr int kFirstEventUnit = 64;
inline constexpr int kLastEventUnit = 127;

class DaxHalkPanel {
public:
    using ClockSource = std::function<QDateTime()>;
    DaxHalkPanel(PanelFamily family, int panelType, ClockSource now = {});

    PanelFamily Family() const { return family_; }
    int PanelType() const { return type_; }
    // The type must belong to the family (Dax 96..111, Halk 1..15).
    bool SetPanelType(int type);
    int LastUnit() const;

    // Configuration memory.
    const QByteArray& Image() const { return image_; }
    // A shorter image is padded with zeros, a longer one cut to 1024 bytes.
    void SetImage(const QByteArray& image);
    // Stores a committed window; for Halk the panel keeps its own adr_man.
    void StoreWindow(int firstByte, const QByteArray& data);
    QByteArray ReadUnits(int nb, int count) const; // configuration or event units

    int PanelIdAt() const { return family_ == PanelFamily::Halk ? 216 : 120; }
    int ComputerIdAt() const { return family_ == PanelFamily::Halk ? 219 : 123; }
    static constexpr int kAdrManAt = 242;
    QByteArray PanelId() const { return image_.mid(PanelIdAt(), 3); }
    QByteArray ComputerId() const { return image_.mid(ComputerIdAt(), 3); }
    void SetPanelId(const QByteArray& id3) { image_.replace(PanelIdAt(), 3, id3.left(3)); }
    void SetComputerId(const QByteArray& id3) { image_.replace(ComputerIdAt(), 3, id3.left(3)); }
    QByteArray AdrMan() const { return image_.mid(kAdrManAt, 2); }
    void SetAdrMan(const QByteArray& two) { image_.replace(kAdrManAt, 2, two.left(2)); }

    // Event memory.
    const QByteArray& EventMemory() const { return events_; }
    void SetEventMemory(const QByteArray& memory); // padded or cut to 1024
    void ClearEvents() { events_.fill('\0'); }
    void AddEvent(uint8_t eventClass, uint8_t code);
    void AddSystemEvent(uint8_t code) { AddEvent(5, code); }
    int NewestEventOffset() const; // byte offset of the newest record, -1 none
    int EventCount() const;
    // A mix of arming, disarming and input events, the newest last.
    void SeedEvents(int count);

    // Live model.
    int InputCount() const { return family_ == PanelFamily::Halk ? 16 : 8; }
    int OutputCount() const { return family_ == PanelFamily::Halk ? 6 : 5; }
    int ZoneCount() const { return family_ == PanelFamily::Halk ? 4 : 2; }
    int KeypadCount() const { return ZoneCount(); }
    uint8_t OutputOnBit() const { return family_ == PanelFamily::Halk ? 0x10 : 0x08; }
    uint8_t InputState(int n) const { return inputs_[size_t(n - 1)]; }
    uint8_t OutputState(int n) const { return outputs_[size_t(n - 1)]; }
    uint8_t ZoneState(int z) const { return zones_[size_t(z)]; }
    // Violation on or off; an armed zone of the input goes into alarm.
    void SetInputViolated(int n, bool on);
    void SetInputState(int n, uint8_t bits);
    void SetOutput(int n, bool on);
    void SetOutputState(int n, uint8_t bits) { outputs_[size_t(n - 1)] = bits; }
    void ArmZone(int z, bool withExitDelay);
    void DisarmZone(int z);
    bool InputInZone(int n, int z) const;
    uint16_t Troubles() const { return troubles_; }
    void SetTroubles(uint16_t bits) { troubles_ = bits; }
    bool Service() const { return service_; }
    void SetService(bool on) { service_ = on; }
    void SetSessionUp(bool up) { sessionUp_ = up; }
    const QString& UserCode() const { return userCode_; }
    void SetUserCode(const QString& code) { userCode_ = code; }

    // A key from the keypad (0xFF: none).
    void Key(int keypad, uint8_t code);
    // One status reply went out: exit delays count down.
    void StatusTick();
    // The four LED rows of the status reply for the keypad.
    std::array<uint8_t, 4> LedRows(int keypad) const;

    // Clock.
    QDateTime Clock() const;
    void SetClock(const QDateTime& t);
    // The 12 clock bytes of a clock setting (BCD hour, minute, day, month,
    // century, year, twice). 0 when set; otherwise the error code: 9 hour,
    // 10 minute, 11 day, 12 month, 13 century, 14 year (also the first field
    // whose two copies differ).
    int SetClockBcd(const QByteArray& twelve);

private:
    struct Entry {
        QByteArray digits;
        bool star = false;
    };
    PanelFamily family_;
    int type_;
    ClockSource now_;
    qint64 clockOffsetSecs_ = 0;
    QByteArray image_;
    QByteArray events_;
    std::array<uint8_t, 16> inputs_{};
    std::array<uint8_t, 6> outputs_{};
    std::array<uint8_t, 4> zones_{};
    std::array<int, 4> exitDelay_{};
    std::array<Entry, 4> entries_{};
    uint16_t troubles_ = 0;
    bool service_ = false;
    bool sessionUp_ = false;
    QString userCode_ = QStringLiteral("1234");

    void WriteVersionHeader();
    void RaiseAlarm(int z, int n);
};

} // namespace zel::sim
