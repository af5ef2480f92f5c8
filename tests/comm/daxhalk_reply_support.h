#pragma once
// The panel's side of the Dax/Halk frames for in-process tests: a reply as a
// panel sends it, and a request frame read back.
#include "comm/daxhalk_frames.h"
#include "core/format_profile.h"

#include <QByteArray>
#include <cstdint>

namespace zel::test {

// The panel's side of the scrambler (it writes no trace).
inline void PanelScramble(QByteArray& f, int keyPosition)
{
    const QByteArray& table = Profile().frameKeyTable;
    const int key = uint8_t(f[keyPosition]) & 0x7F;
    for (int i = keyPosition + 1; i < f.size(); ++i)
        f[i] = char(uint8_t(f[i]) ^ uint8_t(table[(key + i - keyPosition) % 128]));
}

// A reply as a panel sends it: header, data, scrambled with the key.
inline QByteArray Reply(const char* tag, uint8_t op, uint8_t wb, uint8_t nb, const QByteArray& data = {}, uint8_t key = 0x21)
{
    QByteArray f(16, '\0');
    f[0] = '\x01';
    f[1] = tag[0];
    f[2] = tag[1];
    f[3] = 100;
    f[4] = char(key);
    f[8] = char(op);
    f[9] = char(wb);
    f[10] = char(nb);
    f += data;
    PanelScramble(f, 4);
    return f + QByteArray(3, '\xFF');
}

struct Request {
    uint8_t op = 0, wb = 0, nb = 0;
    QByteArray data;
};

inline Request Parse(QByteArray frame)
{
    const int n = int(frame.size()) - 21;
    ScrambleFrame(frame, n > 0 ? 17 + n : 16, 6);
    return {uint8_t(frame[3]), uint8_t(frame[4]), uint8_t(frame[5]), frame.mid(18, n)};
}

} // namespace zel::test
