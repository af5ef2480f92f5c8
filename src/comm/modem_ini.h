#pragma once
// modem.ini: one section per modem entry (the section name is the entry's
// name) with its reset command, two initialisation strings, speed choice and
// port number. The program folder ships the defaults; the program reads and
// writes a private copy in the user's configuration folder, seeded from the
// program folder on first use.
//
// The file is read and written by a small INI codec of our own, which keeps
// the texts as they stand (backslashes, quotes, "=" and "+" in the modem
// strings are data here, not escapes) and keeps every line it does not
// change: comments, blank lines, unknown keys, the order of sections and
// keys, the file's line ends. Section and key names match regardless of
// letter case, as the platform's own INI files do.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace zel {

struct PortSettings;

class IniFile {
public:
    // The file's text (UTF-8; a text that is not UTF-8 is read as Windows-1250).
    static IniFile Parse(const QByteArray& bytes);
    QByteArray Serialize() const;

    // Reads the file; a missing file gives an empty one. False with the reason
    // when it exists and cannot be read.
    bool Load(const QString& path, QString* error = nullptr);
    // Replaces the file as a whole (a private file, written beside it first).
    bool Save(const QString& path, QString* error = nullptr) const;

    // Section names in the file's order (each once).
    QStringList Sections() const;
    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;
    // The value of a key (blanks around it removed, and one pair of double
    // quotes around the whole value); the fallback when the key is missing.
    QString Value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    // An integer key: the fallback when it is missing or not a number.
    int IntValue(const QString& section, const QString& key, int fallback) const;
    // Writes a key: its line is replaced in place, a new key goes to the end
    // of its section, a new section to the end of the file.
    void SetValue(const QString& section, const QString& key, const QString& value);
    void SetIntValue(const QString& section, const QString& key, int value)
    {
        SetValue(section, key, QString::number(value));
    }

private:
    struct Line {
        QString text;  // as read (or as written for a changed key)
        QString key;   // empty for comments, blank lines and other text
        QString value; // the value as Value() gives it
    };
    struct Section {
        QString name;  // empty for the lines before the first section
        bool header = false;
        QString headerText;
        std::vector<Line> lines;
    };
    Section* Find(const QString& name);
    const Section* Find(const QString& name) const;
    static const Line* FindKey(const Section& s, const QString& key);

    std::vector<Section> sections_{Section{}}; // the first holds the lines before any section
    QString newline_ = QStringLiteral("\r\n");
};

// One modem entry as the modem dialog shows it.
struct ModemEntry {
    QString name;
    QString reset = QStringLiteral("ATZ");
    QString ini1 = QStringLiteral("B0E0V1Q0");
    QString ini2 = QStringLiteral("S9=1S7=120S10=255");
    int baudRate = 8; // speed choice 0..8: 300 .. 115200
    int com = 5;      // serial port number 1..6
};

// Keys of a section.
inline constexpr const char* kIniReset = "Reset";
inline constexpr const char* kIniIni1 = "Ini1";
inline constexpr const char* kIniIni2 = "Ini2";
inline constexpr const char* kIniBaudRate = "BaudRate";
inline constexpr const char* kIniCom = "Com";
inline constexpr int kModemBaudChoices = 9; // 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200
inline constexpr int kModemPortCount = 6;

// The maker's own modem, written on every showing (without a Com key).
QString MakerModemName();
// The built-in entries: the maker's first, then the five written into a
// file that holds no other entry than the maker's.
std::vector<ModemEntry> BuiltInModemEntries();

// An entry read with the defaults of its missing keys: a speed choice above
// 8 reads as 8 (below 0 as 0), a port number outside 1..6 as 5. An empty
// section name reads the defaults.
ModemEntry ReadModemEntry(const IniFile& ini, const QString& section);
// Writes the entry's five keys (the port number only when withCom).
void WriteModemEntry(IniFile& ini, const ModemEntry& entry, bool withCom = true);

// Brings the file's built-in entries up to date and lists its entries: the
// maker's section is written again with its four keys (so an edited copy of
// it is put back); when the file then holds that section alone, the five
// other built-in sections are written with all five keys. Returns the
// section names in the file's order.
QStringList UpdateModemList(IniFile& ini);

// The chosen entry into a modem settings record (the modem dialog's OK):
// name, reset command and both strings (cut to the record's 30 and 100
// characters), speed index choice + 1 (1 = 300 .. 9 = 115200), port "Com" +
// number.
void StoreModemEntry(PortSettings& settings, const ModemEntry& entry);
// The record of the modem dialog's test: the entry as OK stores it, with the
// dial-tone check on, automatic speaker, volume 2, one stop bit, no parity,
// 8 data bits, DTR on and RTS off.
PortSettings ModemTestSettings(const ModemEntry& entry);

// The user's copy of modem.ini, seeded from the program folder's when it is
// missing (the seeding's failure leaves it missing; the list still fills).
QString ModemIniPath();

} // namespace zel
