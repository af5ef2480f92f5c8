/*
 * Holds the link records, device paths and folder settings as globals, and moves them to and from
 * the registry. ReadConfig loads them, replaces damaged link records with defaults, forces the
 * values the links need and makes sure the data folder ends with a slash; WriteConfig stores the
 * globals as they then stand. The configuration dialog edits the same globals in place, so a
 * change counts at once and reaches the registry with the next WriteConfig. Port names lead to
 * devices through PortNumber and ComDevicePaths.
 */
#include "core/config.h"

#include "core/my_tools.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>

namespace zel {

PortSettings RsPortSettings;
PortSettings ModemPortSettings;
QString DataDirectory;
QString DefaultComputerCode;
QStringList RecentFiles;
// Indexed by port number minus 1; an empty entry means the default device of that port.
std::array<QString, kPortCount> ComDevicePaths;

namespace {

constexpr int kRecentFileCount = 6;

// N counts the length byte too, so a stored length is cut to N - 1: in the 5-byte Port, a length
// byte of 9 still reads only 4 characters.
template <size_t N>
QString ShortStringText(const uint8_t (&s)[N])
{
    const int len = std::min<int>(s[0], int(N) - 1);
    return Cp1250ToUnicode(QByteArray(reinterpret_cast<const char*>(s + 1), len));
}

// Cuts the text after the conversion, so the limit counts Windows-1250 bytes: "Com2" just fills
// Port as 4, C, o, m, 2. Clearing the field first keeps the rest of an older, longer text out of
// the stored record.
template <size_t N>
void SetShortString(uint8_t (&s)[N], const QString& text)
{
    const QByteArray b = UnicodeToCp1250(text).left(int(N) - 1);
    std::memset(s, 0, N);
    s[0] = uint8_t(b.size());
    std::memcpy(s + 1, b.constData(), size_t(b.size()));
}

QString DeviceValueName(int portNumber) { return QStringLiteral("Com%1").arg(portNumber); }

} // namespace

QString PortSettings::PortName() const { return ShortStringText(Port); }
void PortSettings::SetPortName(const QString& name) { SetShortString(Port, name); }
QString PortSettings::ModemNameText() const { return ShortStringText(ModemName); }
void PortSettings::SetModemNameText(const QString& text) { SetShortString(ModemName, text); }
QString PortSettings::ResetCommandText() const { return ShortStringText(ResetCommand); }
void PortSettings::SetResetCommandText(const QString& text) { SetShortString(ResetCommand, text); }
QString PortSettings::Ini1Text() const { return ShortStringText(Ini1); }
void PortSettings::SetIni1Text(const QString& text) { SetShortString(Ini1, text); }
QString PortSettings::Ini2Text() const { return ShortStringText(Ini2); }
void PortSettings::SetIni2Text(const QString& text) { SetShortString(Ini2, text); }

QByteArray PortSettings::ToBytes() const
{
    // The machine is little-endian like the stored form (checked below).
    static_assert(std::endian::native == std::endian::little, "the stored record is little-endian");
    return QByteArray(reinterpret_cast<const char*>(this), kPortSettingsSize);
}

// The size is the only test, made before the copy, so on false the record keeps what it held.
bool PortSettings::FromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kPortSettingsSize) return false;
    std::memcpy(static_cast<void*>(this), bytes.constData(), kPortSettingsSize);
    return true;
}

int BaudRateOf(int speedIndex)
{
    // PortSettings::Speed stores the index into this table, so a rate put in the middle would
    // change the meaning of records already stored.
    static constexpr int kRates[] = {110, 300, 1200, 2400, 4800, 9600, 19200,
                                     38400, 57600, 115200, 230400, 460800, 921600};
    if (speedIndex < 0 || speedIndex >= int(std::size(kRates))) return 0;
    return kRates[speedIndex];
}

int PortNumber(const QString& portName)
{
    // Exactly four characters: "com3" gives 3, "Com10" fails on its length and "Com7" on the range
    // below. A last character that is no digit gives -1 and so 0.
    if (portName.size() != 4 || !portName.startsWith(QStringLiteral("com"), Qt::CaseInsensitive)) return 0;
    const int n = portName.at(3).digitValue();
    return (n >= 1 && n <= kPortCount) ? n : 0;
}

QString DefaultDevicePath(int portNumber)
{
    if (portNumber < 1 || portNumber > kPortCount) return {};
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QString PortDevicePath(const QString& portName)
{
    const int n = PortNumber(portName);
    if (n == 0) return {};
    const QString& chosen = ComDevicePaths[size_t(n - 1)];
    return chosen.isEmpty() ? DefaultDevicePath(n) : chosen;
}

QStringList PresentSerialDevices()
{
    QDir dev(QStringLiteral("/dev"));
    // Device nodes are not regular files; without QDir::System the list would leave them out.
    const QStringList names = dev.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"),
                                             QStringLiteral("ttyACM*")},
                                            QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    QStringList out;
    for (const QString& n : names) out << dev.filePath(n);
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        // ttyS2 before ttyS10: shorter names of one family first.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return out;
}

// Leaves the modem name, the reset command and both Ini texts as they are. ReadConfig calls
// ForceLinkValues afterwards, which turns rs.RTS from 0 to 1.
void SetDefaultPortSettings(PortSettings& rs, PortSettings& modem)
{
    rs.SetPortName(QStringLiteral("Com2"));
    rs.Speed = 4;
    rs.Parity = 2;
    rs.StopBits = 0;
    rs.DataBits = 4;
    rs.RTS = 0;
    rs.DTR = 1;

    modem.SetPortName(QStringLiteral("Com4"));
    modem.Speed = 4;
    modem.Parity = 0;
    modem.StopBits = 0;
    modem.DataBits = 4;
    modem.RTS = 1;
    modem.DTR = 1;
    modem.Open = 0;
    modem.ToneDialling = 1;
    modem.DialToneCheck = 1;
    modem.Speaker = 1;
    modem.Volume = 2;
    modem.AutoAnswer = 1;
    modem.RingCount = 2;
    modem.Control = 1;
}

// Overrides whatever was stored or chosen: RS-232 runs at 4800 baud, 8 data bits, even parity and
// one stop bit. The port names and the modem's speed stay as configured.
void ForceLinkValues(PortSettings& rs, PortSettings& modem)
{
    modem.Parity = 0;
    modem.StopBits = 0;
    modem.DataBits = 4;
    modem.RTS = 1;
    modem.DTR = 1;

    rs.Speed = 4;
    rs.Parity = 2;
    rs.StopBits = 0;
    rs.DataBits = 4;
    rs.RTS = 1;
    rs.DTR = 1;

    // No link is open before the program opens one: a stored open flag is
    // a left-over and would make the program treat a closed port as open.
    rs.Open = 0;
    modem.Open = 0;
}

QString WithFinalSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
    return folder + u'/';
}

// Appends to RecentFiles, so the list must be empty before the call; ResetConfig empties it.
void ReadConfig()
{
    bool damaged = false;
    {
        Registry reg;
        auto readRecord = [&](const QString& name, PortSettings& record) {
            // A missing value is not damage: the record stays as it was and no defaults are set.
            if (!reg.ValueExists(name)) return;
            if (!record.FromBytes(reg.ReadBinary(name))) damaged = true;
        };
        readRecord(QStringLiteral("ModemRS"), ModemPortSettings);
        readRecord(QStringLiteral("PortRS"), RsPortSettings);

        DefaultComputerCode = reg.ReadString(QStringLiteral("DID"));
        for (int i = 1; i <= kRecentFileCount; ++i)
            RecentFiles << reg.ReadString(QStringLiteral("f%1").arg(i));
        DataDirectory = reg.ReadString(QStringLiteral("DataPath"));

        for (int n = 1; n <= kPortCount; ++n)
            ComDevicePaths[size_t(n - 1)] = reg.ReadString(DeviceValueName(n)).trimmed();
    }
    // One damaged record resets both, even if the other was read well. The defaults come before
    // the forced values, which must win.
    if (damaged) SetDefaultPortSettings(RsPortSettings, ModemPortSettings);
    ForceLinkValues(RsPortSettings, ModemPortSettings);

    // The default goes in before the slash is added, because WithFinalSlash leaves an empty text
    // empty.
    if (DataDirectory.isEmpty()) DataDirectory = DefaultDataFolder();
    DataDirectory = WithFinalSlash(DataDirectory);
    if (!QFileInfo::exists(DataDirectory)) QDir().mkpath(DataDirectory);
}

void WriteConfig()
{
    Registry reg;
    reg.WriteBinary(QStringLiteral("PortRS"), RsPortSettings.ToBytes());
    reg.WriteBinary(QStringLiteral("ModemRS"), ModemPortSettings.ToBytes());
    reg.WriteString(QStringLiteral("DataPath"), DataDirectory);
    reg.WriteString(QStringLiteral("DID"), DefaultComputerCode);
    // Stores at most the first six entries; slots past the end of a shorter list are not written.
    for (int i = 0; i < std::min<int>(int(RecentFiles.size()), kRecentFileCount); ++i)
        reg.WriteString(QStringLiteral("f%1").arg(i + 1), RecentFiles.at(i));
    for (int n = 1; n <= kPortCount; ++n) {
        const QString& path = ComDevicePaths[size_t(n - 1)];
        // An empty path removes the value, so the port goes on following DefaultDevicePath instead
        // of a stored text.
        if (path.isEmpty())
            reg.DeleteValue(DeviceValueName(n));
        else
            reg.WriteString(DeviceValueName(n), path);
    }
    reg.Flush();
}

void ResetConfig()
{
    RsPortSettings = PortSettings{};
    ModemPortSettings = PortSettings{};
    DataDirectory.clear();
    DefaultComputerCode.clear();
    RecentFiles.clear();
    for (QString& p : ComDevicePaths) p.clear();
}

} // namespace zel
