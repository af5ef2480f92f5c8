#pragma once
// The Zol panel behind the frames: its memory, its live state, its clock and
// its keypad. Framing, sessions and faults are ZolFrameDevice's.
//
// Memory: 64 blocks of 32 bytes. Blocks 0..31 are the configuration (the
// program reads blocks 0..13 and 15 into its image), blocks 32..63 the event
// memory: 256 slots of one 4-byte event record each, rising, slot 0 after
// slot 255; a slot of four zero bytes is empty, and the panel keeps the slot
// after its newest record empty (the end marker). Bytes 0..5 hold the
// firmware's version text and cannot be written.
//
// Locations the panel itself uses: byte 16 the exit time in seconds; input n
// (1..5) has its type in bits 4..6 of byte 20 + 4 (n - 1) (0: not used);
// 144..151 the computer identifier, 152..159 the panel identifier; codes as
// decimal digits in nibbles, high nibble first, ended by an "A" nibble:
// master 304 (4 bytes), users 1..5 at 308 + 4 (n - 1), service 328 (3
// bytes).
//
// Status blocks, read like memory blocks (d = the 32 data bytes):
//   65: d[2] flags (bit 0 service, 3 armed, 4 alarm memory, 5 fire memory,
//       6 armed silently), d[5] output 1 (bit 0 fire signal, bit 1 on),
//       d[8] outputs 2 (bit 1) and 3 (bit 0), bit 5 trouble bit 8,
//       d[10] bit 0 trouble memory kept (firmware 1.08 and later), d[11]
//       bit 6 output 1 shown as switched on, d[13] d[14] troubles (low, high;
//       bits 8..12 of the high byte are not sent), d[18] tamper memory, d[19]
//       alarm memory (bit n-1: input n), d[20] fire, d[21] alarm, d[22] exit
//       delay running
//   67: d[6] d[7] trouble memory
//   69: d[11..15] inputs 1..5 (bit 7 bypassed, 6 tamper, 5 violation),
//       d[16..20] entry delay running
//   71: d[27] seconds, d[28] minutes, d[29] hours, d[30] day, d[31] month
//       (BCD)
//   every other byte is 0.
//
// Keypad (the 9 command bytes of an "OL" frame; the reply is a code and 8
// bytes, in which P is bytes 0..2 as a 24-bit beep pattern, bit 23 first):
//   F7 <code>  code + "#": a user's or the master's code arms (exit delay from
//              byte 16; refused while a used, unbypassed input is violated);
//              on an armed panel it disarms, on a panel in alarm it clears the
//              alarm. Reply 8 with P 0xFFF000 (armed) or 0xCC0000 (disarmed,
//              cleared). Three wrong codes in a row raise the keypad alarm.
//   FB <code>  code + "*": the service code starts service mode, reply 10
//              (key by key) with byte 0 the test outputs and P in bytes 1..3
//              0xF0F000; a user's code on a disarmed panel opens the bypass
//              choice, reply 16 with byte 0 the bypassed inputs.
//   DF <key>   service mode: keys 1..3 switch outputs 1..3 for a test (reply
//              10 with the new outputs and P 0xC00000), other digits reply 10
//              with P 0x800000, "#" (0B) and "*" (0A) end service mode (reply
//              15, P 0xCC0000; test outputs off).
//   BF <bits>  the bypass choice: inputs with their bit set are bypassed;
//              reply 15, P 0xC00000.
//   FD a b c   a short sequence ended by "#": 0 0 1 arms at once, 0 0 2 arms
//              silently; reply 8 with P 0xFFF000.
//   EF         "#" or "*" alone: ends a bypass choice or service mode; on a
//              disarmed panel clears the alarm, fire, tamper and trouble
//              memories; reply 15, P 0xC00000.
//   FF m h D M Y  sets the clock (BCD minute, hour, day, month, year); reply
//              255.
//   Anything refused: reply 8 with the error pattern 0xF0F0F0. A command that
//   does not fit the panel's key mode (DF or BF outside theirs, F7 FB FD
//   during service mode or a bypass choice) ends that mode and replies 15
//   with the error pattern, which puts the keypad back to code entry. An
//   unknown command: reply 0.
// Events are recorded for arming and disarming, alarms and their ends,
// tamper, fire, bypass changes, service mode, clock setting, AC power and
// battery troubles, in the panel's event record format.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>

namespace zel::sim {

class ZolPanel {
public:
    static constexpr int kBlockSize = 32;
    static constexpr int kConfigSize = 1024;
    static constexpr int kMemorySize = 2048;
    static constexpr int kEventBase = 1024;
    static constexpr int kEventSlots = 256;
    static constexpr int kRomVersionSize = 6;
    static constexpr int kExitTime = 16;
    static constexpr int kInputTypes = 20;
    static constexpr int kComputerId = 144;
    static constexpr int kPanelId = 152;
    static constexpr int kIdSize = 8;
    static constexpr int kMasterCode = 304;
    static constexpr int kUserCodes = 308;
    static constexpr int kServiceCode = 328;
    static constexpr int kInputs = 5;

    // Users as the event records number them.
    static constexpr int kMasterUser = 6;
    static constexpr int kServiceUser = 7;

    static constexpr uint32_t kBeepArmed = 0xFFF000;
    static constexpr uint32_t kBeepDisarmed = 0xCC0000;
    static constexpr uint32_t kBeepError = 0xF0F0F0;
    static constexpr uint32_t kBeepOk = 0xC00000;
    static constexpr uint32_t kBeepShort = 0x800000;
    static constexpr uint32_t kBeepService = 0xF0F000;

    // Factory memory: version text "Zolv10", five inputs of type 1, master
    // code 1234, service code 4321, computer identifier 01..08, panel
    // identifier 11 22 .. 88, and three events.
    ZolPanel();

    // Minor firmware version 0..9 (v1.00 .. v1.09).
    int Version() const { return version_; }
    void SetVersion(int v) { version_ = v; }

    QByteArray Memory() const { return memory_; }
    // 1024 bytes replace the configuration, 2048 the whole memory; false for
    // any other size (nothing changes).
    bool SetMemory(const QByteArray& memory);
    // A memory block (0..63) or a status block (65, 67, 69, 71); empty for
    // any other number.
    QByteArray ReadBlock(int nb) const;
    // Writes a configuration block (0..31; the version text stays) or erases
    // an event block (32..63: its slots become empty, whatever is sent).
    // False for any other number.
    bool WriteBlock(int nb, const QByteArray& data);
    QByteArray PanelId() const { return memory_.mid(kPanelId, kIdSize); }
    QByteArray ComputerId() const { return memory_.mid(kComputerId, kIdSize); }

    struct KeypadReply {
        uint8_t code = 0;
        std::array<uint8_t, 8> data{};
    };
    KeypadReply KeypadCommand(const QByteArray& command);

    // The world around the panel (command channel).
    enum class InputFlag { Violation, Tamper, Bypass, EntryDelay };
    bool SetInput(int n, InputFlag flag, bool on);
    bool Arm(bool silent, int user);
    void Disarm(int user);
    void SetFire(int input); // 0 ends the fire alarm
    void SetTroubles(uint16_t troubles);
    void SetTroubleMemory(uint16_t memory) { troubleMemory_ = memory; }
    void SetService(bool on);
    void SetOutput1Mode(bool on) { output1Mode_ = on; }
    bool SetClock(const QDateTime& panelTime);
    QDateTime Now() const;

    // Event memory.
    void AddEvent(int eventClass, int code, int number, bool restore);
    void AddEventRecord(const QByteArray& record);
    void ClearEvents();
    void FillEvents(int count);
    // Fills every empty slot with an old record and keeps it so: the memory
    // then has no end marker. "on" false puts the end marker back.
    void SetNoEndMarker(bool on);
    int EventCount() const;

    bool Armed() const { return armed_; }
    int KeyMode() const { return keyMode_; }
    QString StateText() const;

private:
    using Clock = std::chrono::steady_clock;
    void PutEvent(const QByteArray& record);
    void FindEventEnd();
    bool SlotEmpty(int slot) const;
    bool ExitDelayRunning() const;
    bool InputUsed(int n) const;
    int UserOfCode(const QByteArray& digits) const;
    uint8_t SystemFlags() const;
    uint8_t Output1State() const;
    KeypadReply Beep(uint8_t code, uint32_t pattern) const;
    KeypadReply ModeReply(uint8_t code, uint8_t bits, uint32_t pattern) const;
    KeypadReply EndMode(uint32_t pattern);
    KeypadReply CodeHash(const QByteArray& code);
    KeypadReply CodeStar(const QByteArray& code);
    KeypadReply KeyByKey(uint8_t key);
    KeypadReply BypassChoice(uint8_t bits);
    KeypadReply ShortSequence(const QByteArray& codes);
    KeypadReply Clear();
    KeypadReply ClockCommand(const QByteArray& command);
    void RaiseAlarm();

    QByteArray memory_;
    int version_ = 8;
    int nextSlot_ = 0;
    bool noEndMarker_ = false;

    bool armed_ = false, silent_ = false, alarm_ = false, fire_ = false, service_ = false;
    bool alarmMemory_ = false, fireMemory_ = false, output1Mode_ = false;
    int keyMode_ = 0; // 0 code entry, 1 key by key (service), 2 bypass choice
    int wrongCodes_ = 0;
    uint8_t violation_ = 0, tamper_ = 0, bypass_ = 0, entryDelay_ = 0;
    uint8_t alarmInputs_ = 0, tamperInputs_ = 0, testOutputs_ = 0;
    uint16_t troubles_ = 0, troubleMemory_ = 0;
    Clock::time_point exitUntil_{};
    qint64 clockOffset_ = 0; // panel clock minus the computer's, seconds
};

// Digits of a code kept as nibbles, up to the first nibble that is no
// decimal digit.
QByteArray CodeDigits(const QByteArray& nibbles);

} // namespace zel::sim
