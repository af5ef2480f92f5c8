#include "sim/frame_scrambler_sim.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace zel::sim {

uint8_t ScrambleFrame(QByteArray& frame, int last, int keyPosition, const QByteArray& table)
{
    if (keyPosition < 0 || keyPosition >= frame.size() || table.size() != kFrameKeyTableSize) return 0;
    const uint8_t key = uint8_t(frame[keyPosition]);
    int j = key & 0x7F;
    const int end = std::min(last, int(frame.size()) - 1);
    for (int i = keyPosition + 1; i <= end; ++i) {
        j = j == 127 ? 0 : j + 1;
        frame[i] = char(uint8_t(frame[i]) ^ uint8_t(table[j]));
    }
    return (key & 0x80) ? uint8_t(key & 0x7F) : uint8_t(0);
}

bool LoadFrameKeyTable(const QString& profilePath, QByteArray* table, QString* why)
{
    auto fail = [&](const QString& text) {
        if (why) *why = profilePath + QStringLiteral(": ") + text;
        return false;
    };
    QFile f(profilePath);
    if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
    QString section;
    QString value;
    bool found = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        if (eq > 0 && section == QLatin1String("frames") && line.left(eq).trimmed() == QLatin1String("frame_key_table")) {
            value = line.mid(eq + 1).trimmed();
            found = true;
        }
    }
    if (!found) return fail(QStringLiteral("[frames] frame_key_table is missing"));
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{256}$"));
    if (!hex.match(value).hasMatch())
        return fail(QStringLiteral("[frames] frame_key_table must be 128 bytes in hexadecimal digits"));
    *table = QByteArray::fromHex(value.toLatin1());
    return true;
}

QString DefaultProfilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont.profile");
}

} // namespace zel::sim
