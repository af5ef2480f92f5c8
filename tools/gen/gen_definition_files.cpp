// Makes the program's definition files from their readable sources.
//
//   zelmont_gen_dfc --profile <zelmont.profile> --out <folder> <source.map>...
//
// A source names its output file ("output halk3.dfc"), a title, and one field
// per line ("<name> <location>", "- <location>" for a reserved area, "end
// <location>"); "include <file>" reads another source from the same folder.
// The fields are sorted by location and written as the lines of a memory
// listing, every character combined with the profile's definition key byte:
//
//       12  0018  we_strefy0:   <tab>ds<tab>2
//
// The listing's first word is the line number and the second the address in
// four hexadecimal digits followed by two blanks, which is what the program's
// reader takes apart.
#include "core/definition_files.h"
#include "core/format_profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Field {
    QString name; // empty for a reserved area
    int location = 0;
    int order = 0;
};

// What one source and its includes add up to. ReadSource fills it, CheckSource sorts and verifies
// it, and ListingLines relies on both having run.
struct Source {
    QString output;
    QString title;
    // -1 until an end line is read, which is how a second one is noticed.
    int end = -1;
    std::vector<Field> fields;
};

// Reason of the latest failure; main prints it once a step has returned false.
QString g_error;

bool Fail(const QString& why)
{
    g_error = why;
    return false;
}

// Base 10 is fixed, so "010" is ten and not octal. Negative numbers are refused.
bool ParseNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok && value >= 0;
}

// Appends to src, so an included file's fields and directives count as if written in the including
// one; a second output or end line is refused across files as well.
bool ReadSource(const QString& path, Source& src, int depth)
{
    // The source itself has depth 0, so includes may nest four deep. The bound also stops a file
    // that includes itself.
    if (depth > 4) return Fail(path + QStringLiteral(": includes nest too deep"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return Fail(path + QStringLiteral(": ") + f.errorString());
    static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(f.readLine());
        // A # starts a comment anywhere in the line, inside a title too.
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0) line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(lineNo);
        // Only a blank parts the word from the rest; a tab does not.
        const qsizetype blank = line.indexOf(u' ');
        const QString word = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        if (word == u"output") {
            // A name with a slash is refused, which keeps the output from naming another folder
            // below or above the one given.
            if (!src.output.isEmpty() || rest.isEmpty() || rest.contains(u'/'))
                return Fail(where + QStringLiteral("one plain output file name expected"));
            src.output = rest;
        } else if (word == u"title") {
            src.title = rest;
        } else if (word == u"include") {
            // Taken relative to the including file's folder, not the working folder.
            if (!ReadSource(QFileInfo(path).dir().filePath(rest), src, depth + 1)) return false;
        } else if (word == u"end") {
            if (src.end >= 0 || !ParseNumber(rest, src.end)) return Fail(where + QStringLiteral("one end location expected"));
        } else {
            // Any other word is a field name, so a field cannot be called output, title, include
            // or end.
            Field fld;
            if (!ParseNumber(rest, fld.location)) return Fail(where + QStringLiteral("a decimal location expected"));
            if (word != u"-") {
                if (!nameRe.match(word).hasMatch()) return Fail(where + QStringLiteral("bad field name"));
                fld.name = word;
            }
            fld.order = int(src.fields.size());
            src.fields.push_back(fld);
        }
    }
    return true;
}

bool CheckSource(const QString& path, Source& src)
{
    if (src.output.isEmpty()) return Fail(path + QStringLiteral(": no output file named"));
    // Also catches a source without an end line, whose end is still -1.
    if (src.end <= 0 || src.end > 1024) return Fail(path + QStringLiteral(": the end must lie in 1..1024"));
    std::stable_sort(src.fields.begin(), src.fields.end(),
                     [](const Field& a, const Field& b) { return a.location < b.location; });
    QSet<QString> names;
    for (size_t i = 0; i < src.fields.size(); ++i) {
        const Field& f = src.fields[i];
        if (f.location >= src.end) return Fail(path + QStringLiteral(": %1 lies beyond the end").arg(f.name));
        // After the sort equal locations are neighbours, so one comparison each is enough.
        // Together with the check against the end it makes every size in the listing at least 1.
        if (i > 0 && src.fields[i - 1].location == f.location)
            return Fail(path + QStringLiteral(": two fields at location %1").arg(f.location));
        if (!f.name.isEmpty()) {
            // Names are compared without regard to case: Pole and POLE clash. Reserved areas have
            // no name and may repeat.
            const QString folded = f.name.toUpper();
            if (names.contains(folded)) return Fail(path + QStringLiteral(": %1 given twice").arg(f.name));
            names.insert(folded);
        }
    }
    return true;
}

QStringList ListingLines(const Source& src)
{
    QStringList lines;
    lines << QStringLiteral(";") << QStringLiteral("; ") + src.title << QStringLiteral(";")
          << QStringLiteral(";    nr  adres pole            rozmiar") << QStringLiteral(";");
    int number = 0;
    for (size_t i = 0; i < src.fields.size(); ++i) {
        const Field& f = src.fields[i];
        // A field's size is not given in the source; it is the distance to the next field, or to
        // the end for the last one. With fields at 24 and 26 the first is listed as 0018 with size
        // 2. A gap therefore counts as part of the field before it unless a "-" line starts there.
        const int next = i + 1 < src.fields.size() ? src.fields[i + 1].location : src.end;
        const QString label = f.name.isEmpty() ? QString() : f.name + u':';
        lines << QString::asprintf("%6d  %04X  %-15s\tds\t%d", ++number, f.location, qPrintable(label),
                                   next - f.location);
    }
    lines << QStringLiteral(";") << QStringLiteral("; koniec: %1 bajtow").arg(src.end);
    return lines;
}

// Builds the whole file in memory before opening the output, so a line that fails a check leaves
// nothing written.
bool WriteDefinitionFile(const QString& path, const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines) {
        const QByteArray plain = line.toLatin1();
        // toLatin1 replaces characters it cannot hold, so comparing the way back finds them.
        if (plain.size() > 255 || QString::fromLatin1(plain) != line)
            return Fail(path + QStringLiteral(": a listing line is too long or not plain text"));
        // Each line is scrambled by itself and the CR LF added plain, so the file can still be
        // split into lines before decoding. That is why no scrambled byte may be CR, LF or 1A.
        const QByteArray stored = zel::ScrambleDefinitionLine(plain);
        if (stored.contains('\r') || stored.contains('\n') || stored.contains('\x1A'))
            return Fail(path + QStringLiteral(": a scrambled character would read as a line end"));
        data += stored + "\r\n";
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was. It creates no folders: the output folder must exist.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return Fail(path + QStringLiteral(": ") + out.errorString());
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: zelmont_gen_dfc --profile <profile> --out <folder> <source.map>...\n");
    return 2;
}

} // namespace

// Returns 2 for a wrong command line and 1 for a failure. It stops at the first bad source; files
// written for earlier sources stay.
int main(int argc, char** argv)
{
    QString profile, outFolder;
    QStringList sources;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // An option given last, without its value, falls through to the "-" case and ends in the
        // usage text. When an option is repeated the last value counts.
        if (a == u"--profile" && i + 1 < argc)
            profile = QString::fromLocal8Bit(argv[++i]);
        else if (a == u"--out" && i + 1 < argc)
            outFolder = QString::fromLocal8Bit(argv[++i]);
        else if (a.startsWith(u'-'))
            return Usage();
        else
            sources << a;
    }
    if (profile.isEmpty() || outFolder.isEmpty() || sources.isEmpty()) return Usage();

    QString why;
    // Must come before any file is written, since the scrambling takes its key byte from the
    // profile.
    if (!zel::LoadFormatProfile(profile, &why)) {
        std::fprintf(stderr, "zelmont_gen_dfc: %s\n", qPrintable(why));
        return 1;
    }
    QSet<QString> outputs;
    for (const QString& path : sources) {
        Source src;
        bool ok = ReadSource(path, src, 0) && CheckSource(path, src);
        // Without this check a second source naming the same output would silently replace the
        // first one's file.
        if (ok && outputs.contains(src.output)) ok = Fail(path + QStringLiteral(": output written twice"));
        if (ok) {
            outputs.insert(src.output);
            ok = WriteDefinitionFile(QDir(outFolder).filePath(src.output), ListingLines(src));
        }
        if (!ok) {
            std::fprintf(stderr, "zelmont_gen_dfc: %s\n", qPrintable(g_error));
            return 1;
        }
    }
    return 0;
}
