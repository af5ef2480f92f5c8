/*
 * Looks up fixed-length byte values, written as hexadecimal digits, in a sectioned "name = value"
 * text. ReadProfileText loads a whole file, and ProfileHexValue scans such a text from the top at
 * each call, so no parsed state is kept between lookups. Both return false on failure, with a
 * reason if the caller passed a place for it.
 */
#include "sim/sim_profile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cctype>

namespace zel::sim {

QString DefaultProfilePath()
{
    // The QCoreApplication object must exist before this call.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont.profile");
}

bool ReadProfileText(const QString& path, QByteArray* text, QString* why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    *text = f.readAll();
    return true;
}

// Leaves *out untouched on failure. The scan runs on after a match, so a malformed line or a
// repeated key further down still fails the lookup.
bool ProfileHexValue(const QByteArray& text, const QByteArray& section, const QByteArray& key, int bytes,
                     QByteArray* out, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    const QString name = QString::fromLatin1(section + '.' + key);
    QByteArray current;
    QByteArray value;
    bool found = false;
    int lineNo = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++lineNo;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']')) return fail(QStringLiteral("line %1: bad section header").arg(lineNo));
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = int(line.indexOf('='));
        // Catches both a missing '=' (-1) and an empty name (0).
        if (eq <= 0) return fail(QStringLiteral("line %1: expected name = value").arg(lineNo));
        if (current != section || line.left(eq).trimmed() != key) continue;
        if (found) return fail(QStringLiteral("line %1: %2 given twice").arg(lineNo).arg(name));
        value = line.mid(eq + 1).trimmed();
        found = true;
    }
    if (!found) return fail(name + QStringLiteral(" is missing"));
    // With bytes = 4 the value needs exactly 8 digits; fromHex skips invalid characters, so they
    // must be refused here.
    const bool hex = value.size() == 2 * bytes
                     && std::all_of(value.begin(), value.end(), [](char c) { return std::isxdigit(uchar(c)); });
    if (!hex) return fail(QStringLiteral("%1 must be %2 bytes in hexadecimal digits").arg(name).arg(bytes));
    *out = QByteArray::fromHex(value);
    return true;
}

} // namespace zel::sim
