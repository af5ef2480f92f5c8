/*
 * Packs a record in place under a key and unpacks it again. Packing writes four check bytes over
 * the start of the record and then runs the keystream over all of it, check bytes included.
 * Unpacking goes in the opposite order and compares the check. Both sides need the same key and
 * the same profile constants.
 */
#include "core/record_scrambler.h"

#include "core/format_profile.h"
#include "core/my_tools.h"
#include "platform/dialogs.h"

namespace zel {

namespace {

struct Check {
    uint8_t a, b, c, d;
};

// Starts at byte 4, since bytes 0..3 are where the result is stored. Each line uses values just
// updated above it, so the order of the four is part of the format; all sums wrap at 256.
Check ComputeCheck(const uint8_t* record, int n, const ScramblerConstants& k)
{
    uint8_t a = k.A0, b = k.B0, c = k.C0, d = k.D0;
    for (int i = 4; i < n; ++i) {
        const uint8_t x = record[i];
        a = uint8_t(a + x);
        b = uint8_t((b + (a & k.m1)) ^ k.c1);
        c = uint8_t(uint8_t((c - b) ^ a ^ b) + (a ^ k.c2));
        d = uint8_t(d - (c & k.m2) - (b & k.m3) - (a | k.c3) - (x & k.m4));
    }
    return {a, b, c, d};
}

// Runs the keystream over bytes 0..n-1: added when packing, subtracted when
// unpacking.
void ApplyKeystream(uint8_t* record, int n, const QByteArray& key, bool pack, const ScramblerConstants& c)
{
    const int len = int(key.size());
    const auto* K = reinterpret_cast<const uint8_t*>(key.constData());
    const uint8_t L = uint8_t(len);
    int p = 0; // cursor, 0-based here
    auto next = [&]() -> uint8_t {
        // The key is read as a ring: three bytes give positions 0, 1, 2, 0 and so on.
        const uint8_t ch = K[p];
        if (++p == len) p = 0;
        return ch;
    };
    uint8_t k1 = K[len - 1];
    // Needs a key of at least two bytes, so CallIsValid has to come first.
    uint8_t k2 = K[len - 2];
    uint8_t s = c.c4;
    for (int i = 0; i < len; ++i) s = uint8_t(s + K[i]);
    uint8_t k = uint8_t(k1 ^ k2 ^ s ^ c.c5);
    const bool even = (len % 2) == 0;

    for (int i = 1; i <= n; ++i) {
        uint8_t& byte = record[i - 1];
        // k depends on the key, the constants and the position but never on the data, so both
        // directions produce the same stream.
        byte = pack ? uint8_t(byte + k) : uint8_t(byte - k);
        k1 = uint8_t(k1 + next() + (k >> 3));
        k2 = uint8_t(uint8_t((k2 ^ s) + (next() ^ L)) + c.c6);
        s = uint8_t(s + k2 + (next() ^ k1) + (i & c.m5));
        k = uint8_t(k + k1 + k2 + s + next());
        // Each round takes four key bytes. With a key of length 4 the cursor would start every
        // round at the same place; the fifth step moves it on by one.
        if (even) next();
    }
}

bool CallIsValid(uint8_t* record, int n, const QByteArray& key)
{
    if (record == nullptr || n < kMinRecordSize) {
        CrcPackError(QStringLiteral("Record size is not greater then 4 !"));
        return false;
    }
    if (key.size() < kMinKeyLength) {
        CrcPackError(QStringLiteral("Password length is not greater then 2 !"));
        return false;
    }
    // The key length must fit its byte, and the record its 16-bit size.
    if (key.size() > kMaxKeyLength) {
        CrcPackError(QStringLiteral("Password length is greater then 255 !"));
        return false;
    }
    if (n > kMaxRecordSize) {
        CrcPackError(QStringLiteral("Record size is greater then 65535 !"));
        return false;
    }
    return true;
}

} // namespace

void CrcPackError(const QString& reason)
{
    ShowMessage(MsgKind::Error, QStringLiteral("CRCpack call error: ") + reason);
}

bool PackRecordBytes(uint8_t* record, int n, const QByteArray& key)
{
    if (!CallIsValid(record, n, key)) return false;
    const ScramblerConstants& c = Profile().scrambler;
    const Check ck = ComputeCheck(record, n, c);
    record[0] = ck.a;
    record[1] = ck.b;
    record[2] = ck.c;
    record[3] = ck.d;
    ApplyKeystream(record, n, key, true, c);
    return true;
}

// The record is changed before the check is compared, so after a mismatch it no longer holds the
// packed bytes. A refused call leaves it as it was.
bool UnpackRecordBytes(uint8_t* record, int n, const QByteArray& key)
{
    if (!CallIsValid(record, n, key)) return false;
    const ScramblerConstants& c = Profile().scrambler;
    ApplyKeystream(record, n, key, false, c);
    const Check ck = ComputeCheck(record, n, c);
    return record[0] == ck.a && record[1] == ck.b && record[2] == ck.c && record[3] == ck.d;
}

bool PackRecord(uint8_t* record, int n, const QString& key)
{
    // The length limits apply to the converted key's bytes.
    return PackRecordBytes(record, n, UnicodeToCp1250(key));
}

bool UnpackRecord(uint8_t* record, int n, const QString& key)
{
    return UnpackRecordBytes(record, n, UnicodeToCp1250(key));
}

} // namespace zel
