#pragma once
// Record scrambler: protects a fixed-size byte record with a text key. The
// first four bytes take a check of the contents (bytes 4..n-1), then the
// whole record is scrambled in place with a keystream derived from the key.
// The constants come from the format profile; records packed under one set
// of constants unpack only under the same set.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zel {

inline constexpr int kMinRecordSize = 5;
inline constexpr int kMaxRecordSize = 65535;
inline constexpr int kMinKeyLength = 2;
inline constexpr int kMaxKeyLength = 255;

// Stores the check into bytes 0..3 and scrambles bytes 0..n-1 in place.
// A record under 5 bytes or a key under 2 characters (or one the key byte
// cannot count) is reported with CrcPackError and leaves the record
// untouched: the result is then False, and the record must not be stored.
bool PackRecord(uint8_t* record, int n, const QString& key);
// Unscrambles bytes 0..n-1 in place and tells whether the recomputed check
// equals bytes 0..3. On False the record holds the unscrambled bytes. A call
// error (as for PackRecord) returns False with the record untouched.
bool UnpackRecord(uint8_t* record, int n, const QString& key);

// The same on raw key bytes (the key as the program's code page holds it).
bool PackRecordBytes(uint8_t* record, int n, const QByteArray& key);
bool UnpackRecordBytes(uint8_t* record, int n, const QByteArray& key);

// Error box "CRCpack call error: " + reason.
void CrcPackError(const QString& reason);

} // namespace zel
