#pragma once
// The frames of the Zol panels' modem link (also spoken over a local RS-232
// connection), both directions, and the keystream rows they are scrambled
// with.
//
// Requests (computer -> panel):
//   01 01 01, two upper-case letters, seed, body, XOR, FF FF FF
//   the XOR covers the letters, the seed and the plain body; the body is
//   scrambled with the seed as key.
//     "RD" body: NB                          11 bytes
//     "WR" body: NB + 32 data bytes          43 bytes
//     "OL" body: 9 keypad command bytes      19 bytes
//     "ST" "SP" "SZ" body: 8-byte computer identifier   18 bytes
// Replies (panel -> computer):
//   01, two lower-case letters, key, payload, check
//   the check is the XOR of the letters, the key and the plain payload; the
//   payload is scrambled with the key.
//     "rd" payload: NB + 32 data bytes       38 bytes
//     "wr" payload: NB (255: send again)     6 bytes
//     "ol" payload: reply code + 8 bytes     14 bytes
//     "st" "sd" "sp" "sz" "ng" and the panel's call headers "c5" "a5" "b5":
//        8 bytes                             13 bytes
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "sim/sim_profile.h"

namespace zel::sim {

// One keystream row of 256 bytes; a panel uses the row of its minor firmware
// version (0..9).
using ZolRow = std::array<uint8_t, 256>;
struct ZolRows {
    std::array<ZolRow, 10> row{};
};

// Reads the ten rows (section [frames], keys zol_version_row0 ..
// zol_version_row9, 512 hexadecimal digits each) from the text of the format
// profile. A failure names the line or the key at fault, never a value.
bool ParseZolRows(const QByteArray& profileText, ZolRows* out, QString* why);
bool LoadZolRows(const QString& path, ZolRows* out, QString* why);

// XORs bytes keyPosition + 1 .. last of the buffer with the row, starting at
// the row's byte named by the key byte at keyPosition and wrapping from 255 to
// 0. Applied twice it restores the bytes. Positions outside the buffer are
// left alone.
void ScrambleFrameZol(QByteArray& buffer, int last, int keyPosition, const ZolRow& row);
// XOR of bytes first .. last; 0 when last < first.
uint8_t XorCheck(const QByteArray& data, int first, int last);

// Body size of a request by its two letters; -1 for a tag that is no request.
int ZolRequestBodySize(const QByteArray& tag);
// A whole request frame with the body scrambled under the seed.
QByteArray BuildZolRequest(const QByteArray& tag, uint8_t seed, const QByteArray& body, const ZolRow& row);

struct ZolRequest {
    QByteArray tag;      // "RD", "WR", "OL", "ST", "SP", "SZ"
    uint8_t seed = 0;
    QByteArray body;     // unscrambled
    bool checkOk = false;
};
// Takes the first complete request out of the pending bytes, dropping the
// bytes before it and the request itself up to its XOR byte (the FF trailer
// is not waited for; a later scan drops it). A request whose XOR fails is
// returned with checkOk false and only its SOH and letters are dropped, so
// that a frame hidden behind a broken one is still found. Nothing while no
// request is complete; bytes that cannot begin one are dropped.
std::optional<ZolRequest> TakeZolRequest(QByteArray& pending, const ZolRow& row);

// A reply frame: SOH, the two letters, the key, the payload scrambled under
// the key, the check.
QByteArray BuildZolReply(const QByteArray& tag, uint8_t key, const QByteArray& payload, const ZolRow& row);

struct ZolReply {
    QByteArray tag;
    uint8_t key = 0;
    QByteArray payload;  // unscrambled
    bool checkOk = false;
};
// Opens one whole reply frame (the computer's side; used by tests and
// tools). Nothing when the frame does not begin with SOH or is too short.
std::optional<ZolReply> OpenZolReply(const QByteArray& frame, const ZolRow& row);

} // namespace zel::sim
