/*
 * Holds the numbered texts in one in-memory table, filled from the embedded .txt resources at the
 * first lookup or by a caller's replacement. Both ways of filling it raise a generation number, so
 * code that keeps looked-up texts can tell when to fetch them again. The state is plain globals
 * without a lock.
 */
#include "core/string_table.h"

#include <QDir>
#include <QFile>

namespace zel {

namespace {

QHash<int, QString> g_table;
bool g_loaded = false;
int g_generation = 0;

} // namespace

QString UnescapeTableText(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A backslash that ends the text has no partner and stays; a doubled one gives one.
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            if (n == u'n') r += u'\n';
            else if (n == u'r') r += u'\r';
            else if (n == u't') r += u'\t';
            else r += n;
        } else {
            r += s[i];
        }
    }
    return r;
}

// Entries read before a bad line stay in out.
bool ParseStringTable(const QByteArray& text, QHash<int, QString>& out, QString* error)
{
    int lineNo = 0;
    for (QByteArray raw : text.split('\n')) {
        ++lineNo;
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.isEmpty() || raw.startsWith('#')) continue;
        const int tab = int(raw.indexOf('\t'));
        bool ok = false;
        // A missing tab (-1) or a leading one (0) leaves ok false, so the check below refuses the
        // line.
        const int id = tab > 0 ? raw.left(tab).trimmed().toInt(&ok) : 0;
        if (!ok || id < 64048 || id > 65535) {
            if (error) *error = QStringLiteral("line %1: expected <number 64048..65535><TAB><text>").arg(lineNo);
            return false;
        }
        const QString value = UnescapeTableText(QString::fromUtf8(raw.mid(tab + 1)));
        // Repeating a number with the same text is accepted, also across files, since the loader
        // passes one table through them.
        if (out.contains(id) && out.value(id) != value) {
            if (error) *error = QStringLiteral("line %1: string %2 given twice with different texts").arg(lineNo).arg(id);
            return false;
        }
        out.insert(id, value);
    }
    return true;
}

bool LoadBuiltInStringTable(QString* error)
{
    // Filled aside, so a failing file leaves g_table and the generation unchanged.
    QHash<int, QString> table;
    const QDir dir(QStringLiteral(":/strings"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("cannot read string table %1").arg(name);
            return false;
        }
        QString why;
        if (!ParseStringTable(f.readAll(), table, &why)) {
            if (error) *error = name + QStringLiteral(": ") + why;
            return false;
        }
    }
    g_table = table;
    g_loaded = true;
    ++g_generation;
    return true;
}

void ReplaceStringTable(const QHash<int, QString>& table)
{
    g_table = table;
    g_loaded = true;
    ++g_generation;
}

int StringTableGeneration() { return g_generation; }

QString LoadStr(int id)
{
    // After a failed load g_loaded stays false and the next call tries again; an unknown number
    // gives an empty string.
    if (!g_loaded) LoadBuiltInStringTable(nullptr);
    return g_table.value(id);
}

int StringTableSize()
{
    if (!g_loaded) LoadBuiltInStringTable(nullptr);
    return int(g_table.size());
}

QLocale ProgramLocale() { return QLocale(QLocale::Polish, QLocale::Poland); }

} // namespace zel
