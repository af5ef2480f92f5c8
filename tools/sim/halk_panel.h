#pragma once
// The simulated Halk panel itself, whatever link it is spoken to over: its
// configuration memory, its event memory, its clock and a small live model
// of zones, inputs, outputs, troubles and keypads.
//
// Configuration memory: 1024 bytes, blocks of 256. Block 0 starts with the
// firmware header "VER." and the version in two upper-case hex digits
// (bytes 4 and 5); versions 1..5 use blocks 0..2 (768 bytes), 6 and above
// blocks 0..3. The panel identifier lies in bytes 216..218, the computer
// identifier in 219..221 (stored form: two hex digits a byte), the keypad
// addresses in 242..243. The live model reads from it: the inputs of each
// zone (two bytes a zone from byte 24, bit n = input n + 1), the detector
// types (bytes 112..127; 0 = no detector), the entry delay of each input in
// seconds (bytes 176..191), the service code (bytes 8..10, six digits two a
// byte; version 3 and below one digit a byte in 8..13) and the polarity
// option of each output (bit 7 of byte 64 + 5 (k - 1)).
//
// Event memory: 1024 bytes, a ring of 256 four-byte records (b0: month in
// bits 7..4 and bits 11..8 of the minute of day; b1: bits 7..0 of the minute
// of day; b2: class in bits 7..5 and day in bits 4..0; b3: code). A slot of
// four zero bytes is empty; the newest record is the one whose next slot is
// empty. The panel writes a new record after the newest and empties the slot
// after it, so one empty slot always stays (unless a test fills the ring
// without one).
//
// The live model (the simulator's own; a plausible panel):
// - Keys come per keypad 0..3 (keypad k serves zone A + k): digits collect
//   into an entry (the last 8 kept); "#" after the user code (default 1234,
//   user 1) arms the zone (exit delay, default 10 s, then armed) or disarms
//   it (clearing an alarm); "*" after the user code arms silently (or
//   disarms); "*" after the service code switches service mode on or off;
//   "#" or "*" after anything else clears the entry (three wrong codes in a
//   row log an alarm event).
// - An input violated in an armed zone starts the entry delay of that input
//   (alarm at once when it is 0) and the zone then goes into alarm unless it
//   is disarmed first; a tamper alarms the zone whatever its state; a
//   bypassed input is ignored; inputs of a zone in exit delay are ignored.
//   Arming clears the alarm and tamper memories of the zone and its inputs.
// - Output 1 follows "any zone in alarm", output 2 "any zone armed";
//   outputs 3..6 are off; each can be forced on or off. Outputs 5 and 6
//   (4 to 6 on versions 1..3) report the inverted level, and an output whose
//   polarity option is set inverts it once more.
// - Events are logged for arming, disarming, alarms, tampers, bypasses,
//   service mode, clock setting, troubles, downloading and restarts.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace zel::sim {

class HalkPanel {
public:
    // Milliseconds of a monotonic clock (tests pass one of their own).
    using MsClock = std::function<int64_t()>;
    explicit HalkPanel(MsClock nowMs = {});

    // Configuration memory.
    static constexpr int kMemorySize = 1024;
    static constexpr int kPanelIdAt = 216, kComputerIdAt = 219, kKeypadAddressAt = 242;
    const QByteArray& Memory() const { return memory_; }
    // A memory image the panel can take: 1024 bytes beginning with "VER."
    // and a version 01..0F; false with a reason.
    static bool CheckMemory(const QByteArray& image, QString* why);
    void SetMemory(const QByteArray& image);
    int Version() const;
    bool SetVersion(int version); // 1..15
    int ConfigBlocks() const { return Version() >= 6 ? 4 : 3; }
    QByteArray Block(int block) const; // 256 bytes of configuration (0..3) or event memory (4..7)
    // A written configuration block; the firmware header (bytes 0..5) is the
    // panel's own and stays.
    void WriteBlock(int block, const QByteArray& data);
    bool SetIdentifier(int at, const QString& hex6);
    QString IdentifierText(int at) const;

    // Clock.
    QDateTime Clock() const;
    void SetClock(const QDateTime& t);

    // Live state (brings timed changes up to date first).
    void Update();
    uint8_t InputByte(int input) const;  // 1..16
    uint8_t ZoneByte(int zone) const;    // 0..3
    uint8_t OutputByte(int output) const; // 1..6
    uint16_t Troubles() const { return troubles_; }
    void SetTroubles(uint16_t bits);
    bool ServiceMode() const { return service_; }
    void SetServiceMode(bool on);
    // The six LED rows a keypad reports: row 2 bit 7 service mode; row 5
    // bits 0..3 input LEDs 1..4, bit 4 alarm LED, bit 5 zone LED, bit 6
    // trouble LED; row 6 bits 0..7 input LEDs 5..12; rows 1, 3, 4 empty.
    std::array<uint8_t, 6> LedRows(int keypad) const;

    // A key on a keypad: 0..9, 10 "#", 11 "*"; other codes are ignored.
    void PressKey(int keypad, int code);
    QString KeyLog() const;
    void ClearKeyLog();

    // Commands of the model (see Help()); empty when not the model's.
    QString Command(const QStringList& words);
    static QString Help();
    QString StatusText();

    // Event memory.
    static constexpr int kEventSlots = 256;
    const QByteArray& EventMemory() const { return events_; }
    bool SetEventMemory(const QByteArray& memory, QString* why);
    void AddEvent(int eventClass, int code);
    void AddEventRecord(const QByteArray& record4);
    int NewestSlot() const { return newest_; }
    int EventCount() const;
    bool HasEmptySlot() const;
    static QByteArray EventRecord(const QDateTime& t, int eventClass, int code);

    // What the panel reports by itself (arming, alarms ...).
    std::function<void(const QString&)> OnNote;

    // The panel restarts (after a download): the model takes the new
    // configuration, every zone is disarmed and the memories are cleared.
    void Restart();
    // A computer begins writing the configuration / ends it (the panel
    // logs it, and restarts at the end).
    void DownloadStarted();
    void DownloadEnded();
    // The computer sets the clock (logged as a clock programming by download).
    void ClockSetByComputer(const QDateTime& t);

private:
    struct Zone {
        bool armed = false, silent = false, alarm = false, fire = false;
        bool alarmMemory = false, fireMemory = false;
        int64_t exitUntil = 0, entryUntil = 0;
        int entryInput = 0;
        int wrongCodes = 0;
    };
    struct Output {
        int forced = -1; // -1 follows the model, 0 off, 1 on
        bool overload = false, noLoad = false;
        int raw = -1;    // a byte reported as it is
    };
    int64_t Now() const;
    void Note(const QString& line) const;
    int ZoneOf(int input) const; // 0..3, -1 when in no zone
    bool HasDetector(int input) const;
    int EntryDelay(int input) const;
    QString ServiceCode() const;
    void Arm(int zone, bool silent, int user);
    void Disarm(int zone, int user);
    void Alarm(int zone, int input);
    void Violate(int input);
    bool Blink() const;
    bool ZoneArmedOrDelay(int zone) const;
    QString InputCommand(const QStringList& w);
    QString ZoneCommand(const QStringList& w);
    QString OutputCommand(const QStringList& w);
    QString TroubleCommand(const QStringList& w);
    QString EventCommand(const QStringList& w);
    QString EventsCommand(const QStringList& w);
    QString MemoryCommand(const QStringList& w);
    void FillEvents(int count, bool keepEmpty);

    MsClock nowMs_;
    QByteArray memory_;
    QByteArray events_;
    int newest_ = -1; // newest event slot, -1: none
    bool keepEmptySlot_ = true;
    QDateTime clockAt_;
    int64_t clockAtMs_ = 0;
    std::array<uint8_t, 16> inputs_{};
    std::array<int, 16> rawInputs_{};
    std::array<Zone, 4> zones_{};
    std::array<Output, 6> outputs_{};
    uint16_t troubles_ = 0;
    bool service_ = false;
    QString userCode_ = QStringLiteral("1234");
    int exitDelayS_ = 10;
    std::array<QString, 4> entry_{};
    std::array<QString, 4> keyLog_{};
};

} // namespace zel::sim
