/*
 * Reads the format profile, a text of [section] and name = value lines, into one FormatProfile
 * kept for the whole program. ParseFormatProfile works in two passes: it gathers the lines under
 * "section.name", then fetches the expected keys and checks their lengths. LoadFormatProfile
 * replaces the stored profile only after a complete parse, so a failed load leaves an earlier one
 * in force. A load or SetProfile has to come before the first call of Profile().
 */
#include "core/format_profile.h"

#include "core/my_tools.h"
#include "platform/folders.h"

#include <QFile>
#include <QMap>
#include <functional>
#include <optional>

namespace zel {

namespace {

// Profile() returns a reference into this object, so a later load or SetProfile changes the values
// seen through references already handed out.
std::optional<FormatProfile> g_profile;

// Bytes written as pairs of hexadecimal digits and nothing else: no sign,
// no "0x", no blank between or inside the pairs.
std::optional<QByteArray> ParseHexBytes(const QString& v)
{
    // An empty text passes and gives an empty array; the callers' size tests refuse it.
    if (v.size() % 2) return std::nullopt;
    QByteArray out;
    out.reserve(v.size() / 2);
    for (int i = 0; i < v.size(); i += 2) {
        const int hi = HexDigitValue(v[i]), lo = HexDigitValue(v[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

} // namespace

bool ParseFormatProfile(const QByteArray& text, FormatProfile& out, QString* error)
{
    QMap<QString, QString> values;
    QString section;
    int lineNo = 0;
    // Returns false so that a caller can report and leave in one statement; a null error pointer
    // just drops the text.
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    for (const QByteArray& raw : text.split('\n')) {
        ++lineNo;
        // Trimming also removes the carriage return of a file with CRLF line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        // Comments are known only at the start of a line; a "#" after a value belongs to the
        // value.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) return fail(QStringLiteral("line %1: bad section header").arg(lineNo));
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        // The first "=" splits the line, so a value may contain more of them; position 0 would
        // mean an empty name.
        if (eq <= 0) return fail(QStringLiteral("line %1: expected name = value").arg(lineNo));
        // Before the first section header the key starts with a dot, as in ".A0", and matches no
        // expected key. Unknown keys raise no error.
        const QString key = section + u'.' + line.left(eq).trimmed();
        if (values.contains(key)) return fail(QStringLiteral("line %1: %2 given twice").arg(lineNo).arg(key));
        values.insert(key, line.mid(eq + 1).trimmed());
    }

    FormatProfile p;
    auto byteValue = [&](const char* key, uint8_t& dst) {
        const QString k = QString::fromLatin1(key);
        if (!values.contains(k)) return fail(QStringLiteral("%1 is missing").arg(k));
        const auto b = ParseHexBytes(values.value(k));
        if (!b || b->size() != 1) return fail(QStringLiteral("%1 must be one byte in two hexadecimal digits").arg(k));
        dst = uint8_t((*b)[0]);
        return true;
    };
    auto textValue = [&](const char* key, QString& dst, int minLen, int maxLen) {
        const QString k = QString::fromLatin1(key);
        if (!values.contains(k)) return fail(QStringLiteral("%1 is missing").arg(k));
        const QString v = values.value(k);
        if (v.size() < minLen || v.size() > maxLen)
            return fail(QStringLiteral("%1 must have %2 to %3 characters").arg(k).arg(minLen).arg(maxLen));
        dst = v;
        return true;
    };
    // Takes a QString key, unlike the two helpers above, because the row keys are built in a loop.
    auto tableValue = [&](const QString& k, QByteArray& dst, int size) {
        if (!values.contains(k)) return fail(QStringLiteral("%1 is missing").arg(k));
        const auto b = ParseHexBytes(values.value(k));
        if (!b || b->size() != size)
            return fail(QStringLiteral("%1 must be %2 bytes in hexadecimal digits").arg(k).arg(size));
        dst = *b;
        return true;
    };

    auto& s = p.scrambler;
    // The pointers lead into the local p, so values read before a failure never reach the caller.
    const std::pair<const char*, uint8_t*> bytes[] = {
        {"scrambler.A0", &s.A0}, {"scrambler.B0", &s.B0}, {"scrambler.C0", &s.C0}, {"scrambler.D0", &s.D0},
        {"scrambler.m1", &s.m1}, {"scrambler.m2", &s.m2}, {"scrambler.m3", &s.m3}, {"scrambler.m4", &s.m4},
        {"scrambler.m5", &s.m5}, {"scrambler.c1", &s.c1}, {"scrambler.c2", &s.c2}, {"scrambler.c3", &s.c3},
        {"scrambler.c4", &s.c4}, {"scrambler.c5", &s.c5}, {"scrambler.c6", &s.c6},
        {"keys.definition_key_byte", &p.definitionKeyByte},
    };
    for (const auto& [k, dst] : bytes)
        if (!byteValue(k, *dst)) return false;
    if (!textValue("keys.default_main_password", p.defaultMainPassword, 4, 16)) return false;
    if (!textValue("keys.user_table_key", p.userTableKey, 11, 11)) return false;
    if (!textValue("keys.data_file_fallback_key", p.dataFileFallbackKey, 4, 4)) return false;
    if (!textValue("keys.small_gsm_login_code", p.smallGsmLoginCode, 6, 6)) return false;
    if (!tableValue(QStringLiteral("frames.frame_key_table"), p.frameKeyTable, 128)) return false;
    // Ten keys, zol_version_row0 to zol_version_row9, each with 512 hexadecimal digits for its 256
    // bytes.
    for (int i = 0; i < 10; ++i)
        if (!tableValue(QStringLiteral("frames.zol_version_row%1").arg(i), p.zolVersionTable[size_t(i)], 256))
            return false;
    // The only write to out: after a failure the caller's profile is unchanged.
    out = p;
    return true;
}

bool LoadFormatProfile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    FormatProfile p;
    QString why;
    if (!ParseFormatProfile(f.readAll(), p, &why)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    g_profile = p;
    return true;
}

bool LoadProgramFormatProfile(QString* error)
{
    return LoadFormatProfile(ProgramFolder() + u'/' + QString::fromLatin1(kFormatProfileName), error);
}

bool FormatProfileLoaded() { return g_profile.has_value(); }

const FormatProfile& Profile()
{
    // qFatal ends the program, so no caller goes on with empty keys or tables.
    if (!g_profile) qFatal("format profile used before it was loaded");
    return *g_profile;
}

void SetProfile(const FormatProfile& p) { g_profile = p; }

} // namespace zel
