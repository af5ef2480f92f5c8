#include "core/definition_files.h"

#include "core/deferred_messages.h"
#include "core/file_errors.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/shell_host.h"
#include "core/string_table.h"
#include "platform/folders.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace zel {

namespace {


// Only the first 255 characters of a stored line count.
constexpr int kDefinitionLineMax = 255;

// The text of a raw line without its line end. A carriage return ends the
// line wherever it stands.
QByteArray LineBody(QByteArray raw)
{
    if (raw.endsWith('\n')) raw.chop(1);
    const qsizetype cr = raw.indexOf('\r');
    if (cr >= 0) raw.truncate(cr);
    return raw;
}

// Drops the first blank-separated word: keeps the text from the first blank
// on (all of it when there is none) and trims it.
QString DropFirstWord(const QString& s)
{
    const qsizetype blank = s.indexOf(u' ');
    QString rest = blank < 0 ? s : s.mid(blank);
    TrimSpaces(rest);
    return rest;
}

// What one listing line says: whether it is a " ds " line, its location
// text's value and the name before the ":" (empty without one).
struct ListingLine {
    bool isDs = false;
    uint32_t location = 0;
    QString name;
};

ListingLine ParseListingLine(QString text)
{
    ListingLine r;
    TabsToSpaces(text);
    if (!text.contains(QStringLiteral(" ds "))) return r;
    r.isDs = true;
    TrimSpaces(text);
    text = DropFirstWord(text);
    // The location text starts at the second character and is as long as
    // the 1-based position of the first blank.
    const qsizetype blank = text.indexOf(u' ');
    const QString locationText = blank < 0 ? QString() : text.mid(1, blank + 1);
    r.location = HexValue(locationText);
    text = DropFirstWord(text);
    const qsizetype colon = text.indexOf(u':');
    if (colon >= 0) {
        r.name = text.left(colon);
        TrimSpaces(r.name);
    }
    return r;
}

// Raises a location by 256 until it is not below the previous one. False
// when the result does not fit 16 bits.
bool RaiseLocation(uint32_t& location, uint32_t previous)
{
    if (location > 0xFFFF) return false;
    while (location < previous) location += 256;
    return location <= 0xFFFF;
}

// The definition file of a panel version in the program folder; empty for a
// version without one.
QString DefinitionFilePath(uint16_t type)
{
    const QString file = DefinitionFileName(type);
    return file.isEmpty() ? QString() : ProgramFolder() + u'/' + file;
}

// Reads the " ds " lines of a definition file in order and hands each name
// with its location (raised as the file's locations only grow) to each.
// False when the file cannot be opened or read (err: the system's error
// number) or a location does not fit 16 bits (err 0); the lines handed over
// until then stay handed over.
bool ReadDefinitionLines(const QString& path, int& err, const std::function<void(const QString&, uint16_t)>& each)
{
    err = 0;
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        err = FileErrorNumber(f);
        return false;
    }
    uint32_t previous = 0;
    while (!f.atEnd()) {
        errno = 0;
        const QByteArray raw = f.readLine();
        if (f.error() != QFileDevice::NoError) {
            err = FileErrorNumber(f);
            return false;
        }
        QByteArray body = LineBody(raw);
        if (body.size() > kDefinitionLineMax) body.truncate(kDefinitionLineMax);
        const ListingLine line = ParseListingLine(QString::fromLatin1(UnscrambleDefinitionLine(body)));
        if (!line.isDs) continue;
        uint32_t location = line.location;
        if (!RaiseLocation(location, previous)) return false;
        each(line.name, uint16_t(location));
        previous = location;
    }
    if (f.error() != QFileDevice::NoError) {
        err = FileErrorNumber(f);
        return false;
    }
    return true;
}

} // namespace

QByteArray ScrambleDefinitionLine(const QByteArray& plainLine)
{
    const char key = char(Profile().definitionKeyByte);
    QByteArray out = plainLine;
    for (char& c : out) c = char(c ^ key);
    return out;
}

QByteArray UnscrambleDefinitionLine(const QByteArray& storedLine) { return ScrambleDefinitionLine(storedLine); }

bool ReadDefinitionFile(const QString& path, int* error)
{
    for (ParamDef* p : ParamDictionary) p->a = kParamUndefined;

    int ignored = 0;
    int& err = error ? *error : ignored;
    if (!ReadDefinitionLines(path, err, [](const QString& name, uint16_t location) { SetParamLocation(name, location); }))
        return false;
    DumpParamDictionary();
    return true;
}

QString DefinitionFileName(uint16_t type)
{
    switch (type) {
    case 1: return QStringLiteral("halk1.dfc");
    case 2: return QStringLiteral("halk2.dfc");
    case 3: return QStringLiteral("halk3.dfc");
    case 80: return QStringLiteral("zol50.dfc");
    case 98:
    case 100: return QStringLiteral("dax62.dfc");
    default: return {};
    }
}

bool LoadPanelDefinition(uint16_t type)
{
    BuildHalkParamTable();
    bool ok = false;
    int error = 0;
    switch (type) {
    case 1:
    case 2:
    case 3:
        ok = ReadDefinitionFile(DefinitionFilePath(type), &error);
        break;
    case 4:
    case 5:
    case 6:
    case 225:
    case 244:
        ok = true; // the built-in Halk locations hold
        break;
    case 80:
        BuildZolParamTable();
        ok = ReadDefinitionFile(DefinitionFilePath(type), &error);
        break;
    case 98:
    case 100:
        BuildDaxParamTable();
        ok = ReadDefinitionFile(DefinitionFilePath(type), &error);
        break;
    default:
        ok = false;
        break;
    }
    if (ok) PanelType = uint8_t(type);
    else ReportMissingPanelDefinition(type, error);
    if (ShellHost* shell = Shell()) shell->DefinitionLoaded();
    return ok;
}

bool PanelDefinitionAvailable(uint16_t type, int* error)
{
    int ignored = 0;
    int& err = error ? *error : ignored;
    err = 0;
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 80:
    case 98:
    case 100:
        // Read through as the load reads it, with nothing applied.
        return ReadDefinitionLines(DefinitionFilePath(type), err, [](const QString&, uint16_t) {});
    case 4:
    case 5:
    case 6:
    case 225:
    case 244:
        return true;
    default:
        return false;
    }
}

void ReportMissingPanelDefinition(uint16_t type, int error)
{
    CommState = csIdle;
    RefuseForMissingDefinition(type, error);
}

void RefuseForMissingDefinition(uint16_t type, int error)
{
    const QString text = LoadStr(kNoDefinitionText).arg(HexText(type));
    const QString path = DefinitionFilePath(type);
    if (path.isEmpty()) {
        PendingErrorMessage = text;
    } else {
        // The version's file named, and why it did not serve: a reason of
        // the system's, or that the file's lines are no definition.
        const QFileInfo info(path);
        if (error == 0 && !info.exists()) error = ENOENT;
        else if (error == 0 && info.isDir()) error = EISDIR;
        PendingErrorMessage = error != 0 ? FileErrorText(text, path, error, FileOperation::Read)
                                         : FileErrorWithReason(text, path, LoadStr(kNotADefinitionFileText));
    }
    ShowDeferredMessage();
}

bool PanelDefinitionReady(uint16_t type)
{
    int error = 0;
    if (PanelDefinitionAvailable(type, &error)) return true;
    RefuseForMissingDefinition(type, error);
    return false;
}

bool GenerateParamSource(const QString& listingFile)
{
    QFile in(listingFile);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QFile out(listingFile + u'#');
    if (!OpenPrivateFile(out, QIODevice::WriteOnly | QIODevice::Truncate)) return false;

    auto readLines = [&in](const std::function<void(const ListingLine&)>& each) {
        if (!in.seek(0)) return false;
        while (!in.atEnd()) {
            const QByteArray raw = in.readLine();
            if (in.error() != QFileDevice::NoError) return false;
            const ListingLine line = ParseListingLine(QString::fromLatin1(LineBody(raw)));
            if (line.isDs) each(line);
        }
        return in.error() == QFileDevice::NoError;
    };
    auto write = [&out](const QString& text) {
        const QByteArray b = text.toLatin1() + '\n';
        return out.write(b) == b.size();
    };

    bool writeOk = true;
    // Declarations of the records.
    if (!readLines([&](const ListingLine& l) {
            if (l.name.isEmpty()) return;
            QString name = l.name;
            PadRight(name, 12);
            writeOk = write(QStringLiteral("  ") + name + QStringLiteral(" : ParamDef;")) && writeOk;
        }))
        return false;
    for (int i = 0; i < 3; ++i) writeOk = write(QString()) && writeOk;
    // The table: each record appended, named and placed.
    uint32_t previous = 0;
    if (!readLines([&](const ListingLine& l) {
            uint32_t location = l.location;
            while (location < previous) location += 256;
            if (!l.name.isEmpty()) {
                writeOk = write(QStringLiteral("  ParamDictionary.push_back(&%1);").arg(l.name)) && writeOk;
                writeOk = write(QStringLiteral("  %1.name = \"%1\";").arg(l.name)) && writeOk;
                writeOk = write(QStringLiteral("  %1.a = 0x%2;").arg(l.name, HexText(location))) && writeOk;
            }
            previous = location;
        }))
        return false;
    out.close();
    return writeOk && out.error() == QFileDevice::NoError;
}

} // namespace zel
