#pragma once
// Wire time of the benches: the bits of one character at the frame the line
// actually uses (start bit, data bits, parity bit, stop bits), 11 for 8E1.
#include "core/config.h"

#include <QString>
#include <QStringList>

namespace zel::bench {

// From the port record the program opened the line with.
inline double BitsPerChar(const PortSettings& s)
{
    const double stop = s.StopBits == 0 ? 1.0 : s.StopBits == 1 ? 1.5 : 2.0;
    return 1 + (s.DataBits + 4) + (s.Parity != 0 ? 1 : 0) + stop;
}

// From the simulator's line ("SETTINGS 4800 8N1" or "LINE 4800 8E1"): the
// frame it paces by; 0 when the text names none.
inline double BitsPerChar(const QString& settings, int* baud)
{
    const QStringList w = settings.split(u' ');
    if (w.size() < 3 || w[2].size() < 3) return 0;
    *baud = w[1].toInt();
    const QString f = w[2];
    return 1 + f.mid(0, 1).toInt() + (f[1] == u'N' ? 0 : 1) + f.mid(2).toInt();
}

} // namespace zel::bench
