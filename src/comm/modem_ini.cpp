/*
 * Parses INI text into sections of lines, answers key lookups from them, and builds the modem
 * entries on top of that. A line keeps its raw text beside the key and value taken from it;
 * Serialize writes the raw text alone, so SetValue has to change both together. ReadModemEntry
 * turns a section into a ModemEntry, and StoreModemEntry turns that into a PortSettings record.
 * Changes stay in memory until Save is called.
 */
#include "comm/modem_ini.h"

#include "core/config.h"
#include "core/file_errors.h"
#include "core/my_tools.h"
#include "platform/folders.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>

namespace zel {

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Blanks go first, so quotes are found behind them, and a single outer pair is removed: ""x""
// gives "x". A lone quote character has size 1 and stays.
QString Unquoted(const QString& raw)
{
    const QString t = raw.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) return t.mid(1, t.size() - 2);
    return t;
}

// A value that would lose its outer blanks or quotes on reading is quoted.
QString Quoted(const QString& value)
{
    // Undoes what Unquoted will do on the next reading: the value "a" is written as ""a"", which
    // reads back as "a". A quote inside the value needs no quoting.
    const bool keep = value != value.trimmed() || (value.startsWith(u'"') && value.endsWith(u'"') && value.size() >= 2);
    return keep ? u'"' + value + u'"' : value;
}

QString DecodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error at once,
    // instead of being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence is enough to read the whole text again as Windows-1250, not just the
    // bad part.
    if (utf8.hasError()) text = Cp1250ToUnicode(bytes);
    // A mark left in front would keep a "[" on the first line from being seen as a section header.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

} // namespace

// ---------------------------------------------------------------- the codec

IniFile IniFile::Parse(const QByteArray& bytes)
{
    IniFile ini;
    ini.sections_.clear();
    const QString text = DecodeText(bytes);
    // A single CRLF makes the whole file CRLF when it is written, so mixed line ends become
    // uniform. An empty text gets CRLF as well.
    ini.newline_ = text.contains(QStringLiteral("\r\n")) || text.isEmpty() ? QStringLiteral("\r\n")
                                                                           : QStringLiteral("\n");
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // the final line end
    // The section without a header must exist before the loop: lines ahead of the first "[" go
    // into back(), and SetValue too relies on sections_ not being empty.
    ini.sections_.push_back(Section{});
    for (QString raw : lines) {
        if (raw.endsWith(u'\r')) raw.chop(1);
        const QString t = raw.trimmed();
        if (t.startsWith(u'[')) {
            // To the last "]": a modem's name may hold brackets of its own.
            const int close = int(t.lastIndexOf(u']'));
            Section s;
            // "[Modem [A]]" gives the name "Modem [A]"; a header without "]" takes the rest of the
            // line as its name.
            s.name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
            s.header = true;
            s.headerText = raw;
            ini.sections_.push_back(std::move(s));
            continue;
        }
        Line line;
        line.text = raw;
        const int eq = int(raw.indexOf(u'='));
        // The first "=" splits the line, so "Ini2=E0+MS=V21" has the key Ini2 and the value
        // E0+MS=V21. A line starting with "=" or ";" keeps an empty key and is carried along as
        // plain text.
        if (eq > 0 && !t.startsWith(u';')) {
            line.key = raw.left(eq).trimmed();
            line.value = Unquoted(raw.mid(eq + 1));
        }
        ini.sections_.back().lines.push_back(std::move(line));
    }
    return ini;
}

// The last line gets a line end even if the file read had none, and the output is UTF-8 even when
// the input was Windows-1250.
QByteArray IniFile::Serialize() const
{
    QString out;
    for (const Section& s : sections_) {
        if (s.header) out += s.headerText + newline_;
        for (const Line& l : s.lines) out += l.text + newline_;
    }
    return out.toUtf8();
}

// When the file cannot be opened the object keeps its former contents; a missing file empties it.
bool IniFile::Load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.exists()) {
        *this = IniFile();
        return true;
    }
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = FileErrorReason(FileErrorNumber(f), path, FileOperation::Read);
        return false;
    }
    *this = Parse(f.readAll());
    return true;
}

bool IniFile::Save(const QString& path, QString* error) const
{
    int e = 0;
    if (WritePrivateFile(path, Serialize(), &e)) return true;
    if (error) *error = FileErrorReason(e, path);
    return false;
}

// With duplicate sections the first one wins, and the later ones are only carried along. The
// pointer points into sections_, so adding a section makes it invalid.
IniFile::Section* IniFile::Find(const QString& name)
{
    for (Section& s : sections_)
        if (s.header && SameName(s.name, name)) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::Find(const QString& name) const { return const_cast<IniFile*>(this)->Find(name); }

const IniFile::Line* IniFile::FindKey(const Section& s, const QString& key)
{
    for (const Line& l : s.lines)
        if (!l.key.isEmpty() && SameName(l.key, key)) return &l;
    return nullptr;
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (const Section& s : sections_) {
        if (!s.header) continue;
        const bool seen = std::any_of(names.begin(), names.end(), [&](const QString& n) { return SameName(n, s.name); });
        if (!seen) names << s.name;
    }
    return names;
}

bool IniFile::HasSection(const QString& section) const { return Find(section) != nullptr; }

bool IniFile::HasKey(const QString& section, const QString& key) const
{
    const Section* s = Find(section);
    return s && FindKey(*s, key);
}

QString IniFile::Value(const QString& section, const QString& key, const QString& fallback) const
{
    const Section* s = Find(section);
    const Line* l = s ? FindKey(*s, key) : nullptr;
    return l ? l->value : fallback;
}

// The whole value must be a decimal number that fits an int: "6x" or an empty value gives the
// fallback.
int IniFile::IntValue(const QString& section, const QString& key, int fallback) const
{
    if (!HasKey(section, key)) return fallback;
    bool ok = false;
    const int v = Value(section, key).toInt(&ok);
    return ok ? v : fallback;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    Section* s = Find(section);
    if (!s) {
        // A new section goes to the end, after a blank line when the file
        // does not already end with one.
        Section& last = sections_.back();
        // A fresh IniFile holds just the empty section without a header, so its first real section
        // gets no blank line above it.
        const bool hasContent = last.header || !last.lines.empty();
        const bool endsBlank = !last.lines.empty() && last.lines.back().text.trimmed().isEmpty();
        if (hasContent && !endsBlank) last.lines.push_back(Line{});
        Section n;
        n.name = section;
        n.header = true;
        n.headerText = u'[' + section + u']';
        sections_.push_back(std::move(n));
        // Taken only after push_back, which may move the sections and leave earlier pointers and
        // references dangling.
        s = &sections_.back();
    }
    Line line;
    line.key = key;
    line.value = value;
    line.text = key + u'=' + Quoted(value);
    for (Line& l : s->lines) {
        if (!l.key.isEmpty() && SameName(l.key, key)) {
            // The line is built anew, so blanks around "=" are lost: "reset = ATZ" set to AT&F
            // becomes "reset=AT&F".
            line.key = l.key; // the key keeps its spelling
            line.text = l.key + u'=' + Quoted(value);
            l = line;
            return;
        }
    }
    // After the section's last key: blank lines and comments that close it stay last.
    auto at = s->lines.end();
    while (at != s->lines.begin() && std::prev(at)->key.isEmpty()) --at;
    // For the lines Reset, Ini1, a comment and a blank, the new key lands right after Ini1. In a
    // section without keys it goes directly below the header.
    s->lines.insert(at, line);
}

// ---------------------------------------------------------------- modem entries

QString MakerModemName() { return QStringLiteral("Dravo Zubra"); }

// UpdateModemList takes the first element for the maker's entry, so it must stay in front. The two
// numbers are the speed choice and the port: 6, 2 means 38400 on port 2.
std::vector<ModemEntry> BuiltInModemEntries()
{
    const QString s0 = QStringLiteral("S0=0S9=1S7=120S10=255");
    return {
        {MakerModemName(), QStringLiteral("ATZ"), QStringLiteral("E0V1Q0&D2\\N0\\V2"), s0, 8, 5},
        {QStringLiteral("Zoltrix FM-VSP56i3/e3"), QStringLiteral("ATZ"), QStringLiteral("B1E0V1Q0N0S37=3"), s0, 6, 2},
        {QStringLiteral("Microcom DeskPorte"), QStringLiteral("ATZ"), QStringLiteral("B1E0V1Q0N0S37=3w2s35=0"), s0, 6, 2},
        {QStringLiteral("US-Robotics"), QStringLiteral("ATZ"), QStringLiteral("B0E0V1Q0&N1"),
         QStringLiteral("S0=0S9=1S7=120S10=250"), 6, 2},
        {QStringLiteral("Zoltrix COBRA Bell103"), QStringLiteral("ATZ"), QStringLiteral("E0V1Q0W2+MS=B103,0,300,300"), s0, 8,
         2},
        {QStringLiteral("Zoltrix COBRA V.21"), QStringLiteral("ATZ"), QStringLiteral("E0V1Q0W2+MS=V21,0,300,300"), s0, 8, 2},
    };
}

// The fallbacks are the fields' own initial values, so ModemEntry holds the one set of defaults; a
// section that does not exist yields them under the given name.
ModemEntry ReadModemEntry(const IniFile& ini, const QString& section)
{
    ModemEntry e;
    e.name = section;
    if (section.isEmpty()) return e;
    e.reset = ini.Value(section, QLatin1String(kIniReset), e.reset);
    e.ini1 = ini.Value(section, QLatin1String(kIniIni1), e.ini1);
    e.ini2 = ini.Value(section, QLatin1String(kIniIni2), e.ini2);
    e.baudRate = std::clamp(ini.IntValue(section, QLatin1String(kIniBaudRate), e.baudRate), 0, kModemBaudChoices - 1);
    const int com = ini.IntValue(section, QLatin1String(kIniCom), e.com);
    if (com >= 1 && com <= kModemPortCount) e.com = com;
    return e;
}

// The first SetValue creates a missing section and the others append to it. Without withCom an
// existing Com line is left as it is.
void WriteModemEntry(IniFile& ini, const ModemEntry& e, bool withCom)
{
    ini.SetValue(e.name, QLatin1String(kIniReset), e.reset);
    ini.SetValue(e.name, QLatin1String(kIniIni1), e.ini1);
    ini.SetValue(e.name, QLatin1String(kIniIni2), e.ini2);
    ini.SetIntValue(e.name, QLatin1String(kIniBaudRate), e.baudRate);
    if (withCom) ini.SetIntValue(e.name, QLatin1String(kIniCom), e.com);
}

QStringList UpdateModemList(IniFile& ini)
{
    const std::vector<ModemEntry> builtIn = BuiltInModemEntries();
    // Com is left out so that a port chosen by the user survives the rewriting.
    WriteModemEntry(ini, builtIn.front(), false);
    QStringList names = ini.Sections();
    // A single name can only be the maker's, just written. An empty file thus ends with six
    // entries, while one other entry is enough to keep deleted built-in ones from coming back.
    if (names.size() == 1) {
        for (size_t i = 1; i < builtIn.size(); ++i) WriteModemEntry(ini, builtIn[i]);
        names = ini.Sections();
    }
    return names;
}

void StoreModemEntry(PortSettings& s, const ModemEntry& e)
{
    s.SetModemNameText(e.name);
    s.SetResetCommandText(e.reset);
    s.SetIni1Text(e.ini1);
    s.SetIni2Text(e.ini2);
    // Clamped before adding 1, so the index stays within 1..9: choice 6 (38400) is stored as 7.
    s.Speed = uint8_t(std::clamp(e.baudRate, 0, kModemBaudChoices - 1) + 1);
    s.SetPortName(QStringLiteral("Com") + QString::number(e.com));
}

// Starts from a fresh record, so the program's own modem settings stay untouched. The fields hold
// choices, not counts: DataBits 4 stands for 8 data bits and StopBits 0 for one stop bit.
PortSettings ModemTestSettings(const ModemEntry& e)
{
    PortSettings s;
    StoreModemEntry(s, e);
    s.DialToneCheck = 1;
    s.Speaker = 1;
    s.Volume = 2;
    s.StopBits = 0;
    s.Parity = 0;
    s.DataBits = 4;
    s.DTR = 1;
    s.RTS = 0;
    return s;
}

QString ModemIniPath()
{
    const QString folder = UserConfigFolder();
    const QString path = folder + QStringLiteral("/modem.ini");
    // An existing copy is not overwritten, so the user's edits outlive a change of the shipped
    // file.
    if (!QFileInfo::exists(path)) {
        const QString shipped = ProgramFolder() + QStringLiteral("/modem.ini");
        if (QFileInfo::exists(shipped) && QDir().mkpath(folder)) CopyPrivateFile(shipped, path);
    }
    return path;
}

} // namespace zel
