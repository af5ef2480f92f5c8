/*
 * Applies a keyed XOR stream to a frame in place and loads the stream's table from a profile file.
 */
#include "sim/frame_scrambler_sim.h"

#include "sim/sim_profile.h"

#include <algorithm>

namespace zel::sim {

uint8_t ScrambleFrame(QByteArray& frame, int last, int keyPosition, const QByteArray& table)
{
    if (keyPosition < 0 || keyPosition >= frame.size() || table.size() != kFrameKeyTableSize) return 0;
    const uint8_t key = uint8_t(frame[keyPosition]);
    int j = key & 0x7F;
    const int end = std::min(last, int(frame.size()) - 1);
    for (int i = keyPosition + 1; i <= end; ++i) {
        // With key 0xFE, j starts at 126, so the first byte after the key takes entry 127 and the
        // second entry 0; the return value is 0x7E.
        j = j == 127 ? 0 : j + 1;
        frame[i] = char(uint8_t(frame[i]) ^ uint8_t(table[j]));
    }
    return (key & 0x80) ? uint8_t(key & 0x7F) : uint8_t(0);
}

bool LoadFrameKeyTable(const QString& profilePath, QByteArray* table, QString* why)
{
    QByteArray text;
    QString reason;
    if (!ReadProfileText(profilePath, &text, why)) return false;
    if (ProfileHexValue(text, "frames", "frame_key_table", kFrameKeyTableSize, table, &reason)) return true;
    if (why) *why = profilePath + QStringLiteral(": ") + reason;
    return false;
}

} // namespace zel::sim
