#pragma once
// The program's configuration: the settings records of the RS-232 link and of
// the modem link, the data directory, the last computer identifier typed in
// and the recent files, kept under the configuration key.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zel {

// The settings of one link, 288 bytes stored byte for byte (little-endian).
// Strings are length-prefixed (a length byte, then the characters, Windows-1250).
struct PortSettings {
    uint8_t StopBits = 0;      // 0 one, 1 one and a half, 2 two
    uint8_t Speed = 0;         // 0 = 110, 1 = 300, 2 = 1200, 3 = 2400, 4 = 4800, 5 = 9600 ... 12 = 921600
    uint8_t Parity = 0;        // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t DataBits = 0;      // value + 4 bits (4 = 8 bits)
    uint8_t Port[5] = {};      // "Com1" .. "Com6"
    uint8_t DTR = 0;           // 1: raise DTR after opening
    uint8_t RTS = 0;           // 1: raise RTS after opening
    uint8_t Open = 0;          // 1 while the link is open
    uint8_t ModemName[31] = {};
    uint8_t ResetCommand[31] = {};
    uint8_t Ini1[101] = {};
    uint8_t Ini2[101] = {};
    uint8_t ToneDialling = 0;  // 1 tone, 0 pulse
    uint8_t DialToneCheck = 0; // 1: check the exchange's signals
    uint8_t Speaker = 0;       // 0 off, 1 automatic, 2 on
    uint8_t pad279 = 0;
    uint16_t Volume = 0;       // 1..3
    uint8_t AutoAnswer = 0;    // 1 answer after the ring count, 0 by hand
    uint8_t pad283 = 0;
    uint16_t RingCount = 0;    // rings before answering
    uint8_t Control = 0;       // 1 automatic, 0 manual (stored and shown only)
    uint8_t pad287 = 0;

    QString PortName() const;
    void SetPortName(const QString& name);
    QString ModemNameText() const;
    void SetModemNameText(const QString& text);
    QString ResetCommandText() const;
    void SetResetCommandText(const QString& text);
    QString Ini1Text() const;
    void SetIni1Text(const QString& text);
    QString Ini2Text() const;
    void SetIni2Text(const QString& text);

    // The stored form of the record and back (false: not 288 bytes).
    QByteArray ToBytes() const;
    bool FromBytes(const QByteArray& bytes);
};

inline constexpr int kPortSettingsSize = 288;
static_assert(sizeof(PortSettings) == kPortSettingsSize, "the stored record is 288 bytes");
static_assert(offsetof(PortSettings, Port) == 4);
static_assert(offsetof(PortSettings, DTR) == 9);
static_assert(offsetof(PortSettings, ModemName) == 12);
static_assert(offsetof(PortSettings, ResetCommand) == 43);
static_assert(offsetof(PortSettings, Ini1) == 74);
static_assert(offsetof(PortSettings, Ini2) == 175);
static_assert(offsetof(PortSettings, ToneDialling) == 276);
static_assert(offsetof(PortSettings, Volume) == 280);
static_assert(offsetof(PortSettings, AutoAnswer) == 282);
static_assert(offsetof(PortSettings, RingCount) == 284);
static_assert(offsetof(PortSettings, Control) == 286);

// Bits per second of a speed index (0..12); 0 for an index out of range.
int BaudRateOf(int speedIndex);

// The two link records of the main window.
extern PortSettings RsPortSettings;
extern PortSettings ModemPortSettings;
// The data directory, always ending with "/".
extern QString DataDirectory;
// The last 16-character computer identifier typed into the new-codes dialog.
extern QString DefaultComputerCode;
// The recent files, newest first (at most six); created with the main window.
extern QStringList RecentFiles;

// The port names "Com1".."Com6" stand for device paths: a serial device of
// the computer or the pseudo-terminal of a simulator. Each name's path is
// kept beside the link records ("Com1".."Com6" under the configuration key).
inline constexpr int kPortCount = 6;
extern std::array<QString, kPortCount> ComDevicePaths;
// Device path of a port name ("Com1".."Com6", any letter case); empty for a
// record without a port name or with a name outside Com1..Com6.
QString PortDevicePath(const QString& portName);
inline QString PortDevicePath(const PortSettings& s) { return PortDevicePath(s.PortName()); }
// Number 1..6 of a port name, 0 for any other text.
int PortNumber(const QString& portName);
// The device path a port number has when none was chosen: /dev/ttyS0 for Com1 ...
QString DefaultDevicePath(int portNumber);
// The serial devices present on this computer (/dev/ttyS*, /dev/ttyUSB*,
// /dev/ttyACM*), sorted.
QStringList PresentSerialDevices();

// Record defaults after a damaged stored value, and the values the links need.
void SetDefaultPortSettings(PortSettings& rs, PortSettings& modem);
void ForceLinkValues(PortSettings& rs, PortSettings& modem);

// A folder text with one final "/" (empty stays empty).
QString WithFinalSlash(const QString& folder);

// Reads every configuration value (creation of the main window).
void ReadConfig();
// Stores every configuration value (closing of the main window).
void WriteConfig();

// Back to the state before ReadConfig (tests).
void ResetConfig();

} // namespace zel
