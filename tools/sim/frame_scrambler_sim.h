#pragma once
// The panel side of the Dax/Halk modem-link frame scrambler, and the reader
// of its keystream table from the format profile (the same file the program
// loads: "zelmont.profile" next to the simulator, or a path given to it).
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "sim/sim_profile.h"

namespace zel::sim {

// Keystream length of the frame scrambler.
inline constexpr int kFrameKeyTableSize = 128;

// Scrambles or unscrambles in place (the operation is its own inverse) the
// bytes keyPosition + 1 .. last of the frame, the byte at keyPosition being
// the key: byte keyPosition + d is combined with table entry
// ((key AND 0x7F) + d) mod 128. Bytes past the end of the frame are not
// touched. Returns the error code that the key carries (bits 0..6 when bit 7
// is set), 0 otherwise. Requests use key position 6, replies 4.
uint8_t ScrambleFrame(QByteArray& frame, int last, int keyPosition, const QByteArray& table);

// Reads the 128-byte table ([frames] frame_key_table) from a profile file.
// False with a reason that names the file and the key, never a value.
bool LoadFrameKeyTable(const QString& profilePath, QByteArray* table, QString* why);

} // namespace zel::sim
