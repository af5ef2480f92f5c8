/*
 * Builds and opens the scrambled frames of both directions and loads the ten rows they are
 * scrambled with. Requests and replies share one core: SOH, two letters, a key, a body and an XOR
 * check. The check covers the plain bytes from the letters on and is itself sent plain, so
 * building computes it before scrambling and opening unscrambles before comparing.
 */
#include "sim/zol_frames.h"

#include <QList>

#include <algorithm>

namespace zel::sim {

namespace {

constexpr char kSoh = '\x01';
constexpr int kTrailer = 3;          // FF FF FF after a request
constexpr int kRequestLead = 3;      // 01 01 01 before a request's letters

} // namespace

bool ParseZolRows(const QByteArray& profileText, ZolRows* out, QString* why)
{
    // Filled aside and copied out at the end, so a missing or bad row leaves the caller's rows
    // unchanged.
    ZolRows rows;
    for (int n = 0; n < 10; ++n) {
        QByteArray row;
        if (!ProfileHexValue(profileText, "frames", "zol_version_row" + QByteArray::number(n), 256, &row, why))
            return false;
        std::copy(row.begin(), row.end(), rows.row[size_t(n)].begin());
    }
    *out = rows;
    return true;
}

bool LoadZolRows(const QString& path, ZolRows* out, QString* why)
{
    QByteArray text;
    if (!ReadProfileText(path, &text, why)) return false;
    QString reason;
    if (!ParseZolRows(text, out, &reason)) {
        if (why) *why = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    return true;
}

void ScrambleFrameZol(QByteArray& buffer, int last, int keyPosition, const ZolRow& row)
{
    if (keyPosition < 0 || keyPosition >= buffer.size()) return;
    uint8_t k = uint8_t(buffer[keyPosition]);
    // The key byte stays plain because the receiver starts from it. k wraps as a byte: key 254
    // uses row bytes 254, 255, 0, 1 and so on.
    for (int i = keyPosition + 1; i <= last && i < buffer.size(); ++i) {
        buffer[i] = char(uint8_t(buffer[i]) ^ row[k]);
        k = uint8_t(k + 1);
    }
}

uint8_t XorCheck(const QByteArray& data, int first, int last)
{
    uint8_t x = 0;
    for (int i = std::max(first, 0); i <= last && i < data.size(); ++i) x ^= uint8_t(data[i]);
    return x;
}

int ZolRequestBodySize(const QByteArray& tag)
{
    if (tag == "RD") return 1;
    if (tag == "WR") return 33;
    if (tag == "OL") return 9;
    if (tag == "ST" || tag == "SP" || tag == "SZ") return 8;
    return -1;
}

QByteArray BuildZolRequest(const QByteArray& tag, uint8_t seed, const QByteArray& body, const ZolRow& row)
{
    QByteArray f(kRequestLead, kSoh);
    f += tag;
    f += char(seed);
    f += body;
    f += char(XorCheck(f, kRequestLead, int(f.size()) - 1));
    // With the 8 body bytes of "ST" the key is at 5 and scrambling ends at 13, just before the
    // check at 14.
    ScrambleFrameZol(f, kRequestLead + 2 + int(body.size()), kRequestLead + 2, row);
    f += QByteArray(kTrailer, '\xFF');
    return f;
}

std::optional<ZolRequest> TakeZolRequest(QByteArray& pending, const ZolRow& row)
{
    for (;;) {
        const int soh = int(pending.indexOf(kSoh));
        if (soh < 0) {
            pending.clear();
            return std::nullopt;
        }
        pending.remove(0, soh);
        if (pending.size() < 3) return std::nullopt;
        const QByteArray tag = pending.mid(1, 2);
        const int bodySize = ZolRequestBodySize(tag);
        // This also strips the extra leading SOH: 01 01, then 01 with a letter, are no known tags,
        // so one byte goes each time until the last SOH stands before the letters.
        if (bodySize < 0) {
            pending.remove(0, 1);
            continue;
        }
        // SOH, letters, seed, body, XOR.
        const int size = 3 + 1 + bodySize + 1;
        if (pending.size() < size) return std::nullopt;
        QByteArray frame = pending.left(size);
        ScrambleFrameZol(frame, 3 + bodySize, 3, row);
        ZolRequest r;
        r.tag = tag;
        r.seed = uint8_t(frame[3]);
        r.body = frame.mid(4, bodySize);
        r.checkOk = XorCheck(frame, 1, size - 2) == uint8_t(frame[size - 1]);
        // After a failed check the SOH may have been a stray byte, so only it and the letters go,
        // and a real frame beginning further on can still be found.
        pending.remove(0, r.checkOk ? size : 3);
        return r;
    }
}

QByteArray BuildZolReply(const QByteArray& tag, uint8_t key, const QByteArray& payload, const ZolRow& row)
{
    QByteArray f(1, kSoh);
    f += tag;
    f += char(key);
    f += payload;
    f += char(XorCheck(f, 1, int(f.size()) - 1));
    ScrambleFrameZol(f, int(f.size()) - 2, 3, row);
    return f;
}

std::optional<ZolReply> OpenZolReply(const QByteArray& frame, const ZolRow& row)
{
    if (frame.size() < 5 || frame[0] != kSoh) return std::nullopt;
    QByteArray f = frame;
    ScrambleFrameZol(f, int(f.size()) - 2, 3, row);
    ZolReply r;
    r.tag = f.mid(1, 2);
    r.key = uint8_t(f[3]);
    r.payload = f.mid(4, f.size() - 5);
    r.checkOk = XorCheck(f, 1, int(f.size()) - 2) == uint8_t(f[f.size() - 1]);
    return r;
}

} // namespace zel::sim
