/*
 * Turns the remote table into 52-byte records and back, and keeps a separate map of serial to name
 * in the same record format. PackRemoteRecord and UnpackRemoteRecord hold the byte layout, so the
 * receiver files and the name dictionary both go through them. Reading a receiver file checks each
 * record before the caller's table is replaced, while the dictionary takes its records without
 * that check. NameForRecord joins both sides: a name in the dictionary wins over a default built
 * from the serial.
 */
#include "comm/receiver_records.h"

#include "core/file_errors.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/private_files.h"

#include <QFile>
#include <algorithm>
#include <cerrno>

namespace zel {

RemoteTableType RemoteTable;

RemoteRecord& RemoteAt(int n)
{
    // The check must come before the cast: a negative n would become a huge size_t, and operator[]
    // of std::array checks nothing.
    if (n < 0 || n >= kRemoteTableRecords) ThrowRange("remote table: record outside 0..342");
    return RemoteTable[size_t(n)];
}

void ResetRemoteTable()
{
    for (RemoteRecord& r : RemoteTable) r = RemoteRecord();
    // Records 341 and 342 stay false from the loop above.
    for (int n = 0; n <= kLastRemote; ++n) RemoteTable[size_t(n)].InSync = true;
}

uint32_t EntrySerial(const std::array<uint8_t, 6>& e)
{
    // The high nibble of byte 0 is masked off because it carries the channel offset. Entry bytes
    // 31 02 03 04 (hex) give 0x01020304, which is 16909060.
    return (uint32_t(e[0] & 0x0F) << 24) | (uint32_t(e[1]) << 16) | (uint32_t(e[2]) << 8) | e[3];
}

void ComputeSerial(RemoteRecord& r) { r.Serial = EntrySerial(r.Entry); }

bool IsEmptyEntry(const RemoteRecord& r)
{
    for (uint8_t b : r.Entry)
        if (b) return false;
    return true;
}

QByteArray PackRemoteRecord(const RemoteRecord& r)
{
    // Bytes 6, 7, 12 and 13 are not written below and keep this zero fill.
    QByteArray b(kRemoteRecordSize, '\0');
    for (int i = 0; i < 6; ++i) b[i] = char(r.Entry[size_t(i)]);
    for (int i = 0; i < 4; ++i) b[8 + i] = char((r.Serial >> (8 * i)) & 0xFF);
    // Cut to 32 before converting, so that at one byte per character the name ends at byte 46,
    // just before the flags.
    const QByteArray name = UnicodeToCp1250(r.Name.left(kRemoteNameLength));
    b[14] = char(name.size());
    for (int i = 0; i < name.size(); ++i) b[15 + i] = name[i];
    b[47] = char(r.LowBattery);
    b[48] = char(r.Listed);
    b[49] = char(r.InSync);
    b[50] = char(r.IsNew);
    b[51] = char(r.IsDeleted);
    return b;
}

RemoteRecord UnpackRemoteRecord(const QByteArray& b, int at)
{
    // Subtracting from the size, rather than adding to at, cannot overflow for a large at.
    if (at < 0 || b.size() - at < kRemoteRecordSize) ThrowRange("remote record: fewer than 52 bytes");
    const auto u = [&](int i) { return uint8_t(b[at + i]); };
    RemoteRecord r;
    for (int i = 0; i < 6; ++i) r.Entry[size_t(i)] = u(i);
    r.Serial = uint32_t(u(8)) | (uint32_t(u(9)) << 8) | (uint32_t(u(10)) << 16) | (uint32_t(u(11)) << 24);
    const int length = std::min<int>(u(14), kRemoteNameLength);
    r.Name = Cp1250ToUnicode(b.mid(at + 15, length));
    r.LowBattery = u(47) != 0;
    r.Listed = u(48) != 0;
    r.InSync = u(49) != 0;
    r.IsNew = u(50) != 0;
    r.IsDeleted = u(51) != 0;
    return r;
}

namespace {

// A record that the program can have written: flags 0 or 1, the serial its
// entry's (the channel settings of record 0 too), a name length within 32.
bool PlausibleRecord(const QByteArray& b, int at)
{
    // Tested on the raw bytes, since unpacking turns any nonzero flag into true and would hide a
    // 2.
    for (int i = 47; i <= 51; ++i)
        if (uint8_t(b[at + i]) > 1) return false;
    const RemoteRecord r = UnpackRemoteRecord(b, at);
    // An all-zero record passes, as both serials are 0.
    return r.Serial == EntrySerial(r.Entry);
}

} // namespace

bool ReadReceiverFile(const QString& path, RemoteTableType& table, QString* why)
{
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = FileErrorReason(FileErrorNumber(f), path, FileOperation::Read);
        return false;
    }
    errno = 0;
    // One byte more than expected is asked for, so a longer file shows up as 17,733 bytes without
    // being read whole.
    const QByteArray all = f.read(kReceiverFileSize + 1);
    if (f.error() != QFileDevice::NoError) {
        if (why) *why = FileErrorReason(FileErrorNumber(f), path, FileOperation::Read);
        return false;
    }
    if (all.size() != kReceiverFileSize) {
        if (why)
            *why = LoadStr(kReceiverFileSizeText).arg(all.size()).arg(kReceiverFileSize);
        return false;
    }
    // Starting from the caller's table keeps records 341 and 342, which the file does not hold.
    RemoteTableType copy = table;
    for (int n = 0; n < kReceiverFileRecords; ++n) {
        if (!PlausibleRecord(all, n * kRemoteRecordSize)) {
            if (why) *why = LoadStr(kReceiverRecordDamagedText).arg(n);
            return false;
        }
        copy[size_t(n)] = UnpackRemoteRecord(all, n * kRemoteRecordSize);
    }
    table = copy;
    return true;
}

bool WriteReceiverFile(const QString& path, const RemoteTableType& table, QString* why)
{
    QByteArray all;
    all.reserve(kReceiverFileSize);
    for (int n = 0; n < kReceiverFileRecords; ++n) all += PackRemoteRecord(table[size_t(n)]);
    // Private to the user, as every file the program writes.
    int error = 0;
    if (WritePrivateFile(path, all, &error)) return true;
    if (why) *why = FileErrorReason(error, path);
    return false;
}

void RemoteNameDictionary::Load(const QString& path)
{
    names_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    for (;;) {
        const QByteArray b = f.read(kRemoteRecordSize);
        // Ends the loop at the end of the file or on a read error. A last fragment under 52 bytes
        // is dropped here, before UnpackRemoteRecord would throw on it.
        if (b.size() < kRemoteRecordSize) return;
        const RemoteRecord r = UnpackRemoteRecord(b);
        names_.emplace(QString::number(r.Serial), r.Name); // a serial present keeps its first name
    }
}

bool RemoteNameDictionary::Save(const QString& path) const
{
    QByteArray all;
    for (const auto& [key, name] : names_) {
        // Entry stays zero, so a record with a nonzero serial would not pass PlausibleRecord.
        RemoteRecord r;
        r.Serial = key.toUInt();
        r.Name = name;
        all += PackRemoteRecord(r);
    }
    return WritePrivateFile(path, all);
}

// Overwrites an existing name, unlike Load. The key is the stored Serial, so ComputeSerial must
// have run after a change of Entry.
void RemoteNameDictionary::Update(const RemoteRecord& r) { names_[QString::number(r.Serial)] = r.Name.left(kRemoteNameLength); }

bool RemoteNameDictionary::Has(uint32_t serial) const { return names_.count(QString::number(serial)) != 0; }

QString RemoteNameDictionary::NameOf(uint32_t serial) const
{
    const auto it = names_.find(QString::number(serial));
    // An empty result can also be a stored empty name; Has tells the two apart.
    return it == names_.end() ? QString() : it->second;
}

// Pads but does not cut: 42 gets three leading blanks, 16909060 keeps its eight digits.
QString Number5(uint32_t n) { return QString::number(n).rightJustified(5, QLatin1Char(' ')); }

QString DefaultRemoteName(const RemoteRecord& r)
{
    if (r.Serial == 0) return QStringLiteral(" - - -");
    return QStringLiteral("Pilot nr ") + Number5(r.Serial);
}

QString NameForRecord(const RemoteRecord& r, const RemoteNameDictionary& names)
{
    if (names.Has(r.Serial)) return names.NameOf(r.Serial).left(kRemoteNameLength);
    return DefaultRemoteName(r).left(kRemoteNameLength);
}

} // namespace zel
