#pragma once
// The radio receiver's remote table (RemoteTable) in the program: the
// 52-byte RemoteRecord, the entry bytes the receiver keeps, the receiver
// files (".QV2", ".QV4": records 0 to 340, no header) and the remote-name
// dictionary Plt.lst (any number of records, only Serial and Name used).
//
// Record 0 holds the channel settings (entry 0 of the receiver), records 1
// to 340 the remotes, 341 and 342 the learning wizard's two presses. The
// table has one size that the link, the window, the wizard and the files
// all fit; every access goes through the bounded RemoteAt.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>

namespace zel {

inline constexpr int kRemoteRecordSize = 52;
inline constexpr int kLastRemote = 340;          // entries 1..340 are remotes
inline constexpr int kReceiverFileRecords = 341; // records 0..340 in a receiver file
inline constexpr int kLearnBufferA = 341;
inline constexpr int kLearnBufferB = 342;
inline constexpr int kRemoteTableRecords = 343;
inline constexpr int kReceiverFileSize = kReceiverFileRecords * kRemoteRecordSize; // 17,732
inline constexpr int kRemoteNameLength = 32;

struct RemoteRecord {
    std::array<uint8_t, 6> Entry{};
    uint32_t Serial = 0;
    QString Name; // at most 32 characters
    bool LowBattery = false;
    bool Listed = false;
    bool InSync = false;
    bool IsNew = false;
    bool IsDeleted = false;
};

using RemoteTableType = std::array<RemoteRecord, kRemoteTableRecords>;
// The program's remote table: it lives with the program.
extern RemoteTableType RemoteTable;
// Record n; a number outside the table throws RangeError (the current
// operation ends with an error box).
RemoteRecord& RemoteAt(int n);
// Zeroed, records 0 to 340 in sync (as the receiver window's creation sets it).
void ResetRemoteTable();

// Serial := the low nibble of byte 0 and bytes 1..3, a 28-bit number.
void ComputeSerial(RemoteRecord& r);
uint32_t EntrySerial(const std::array<uint8_t, 6>& entry);
bool IsEmptyEntry(const RemoteRecord& r);
// Channel offset of a remote: bits 4 and 5 of byte 0.
inline int ChannelOffset(const RemoteRecord& r) { return (r.Entry[0] >> 4) & 3; }

// The 52-byte layout (little-endian; the name a length byte and 32
// Windows-1250 characters).
QByteArray PackRemoteRecord(const RemoteRecord& r);
// A length byte above 32 is taken as 32.
RemoteRecord UnpackRemoteRecord(const QByteArray& bytes, int at = 0);

// Receiver files. Loading goes through a copy of the table: a file that
// cannot be read, is not 17,732 bytes long or holds a record that cannot be
// one (a flag byte other than 0 and 1, a serial that is not its entry's)
// changes nothing and gives the reason in *why.
bool ReadReceiverFile(const QString& path, RemoteTableType& table, QString* why);
// Records 0 to 340 as they are, written to a temporary file beside the
// target and renamed over it; on failure *why tells the reason in the
// program's language.
bool WriteReceiverFile(const QString& path, const RemoteTableType& table, QString* why);

// The remote-name dictionary: key = the serial in decimal (kept in the
// platform's text order, as the list of the original program), value = name.
class RemoteNameDictionary {
public:
    // Plt.lst: reads records to the end of the file (a serial already
    // present keeps its first name); a missing or short file gives what was
    // read.
    void Load(const QString& path);
    bool Save(const QString& path) const;
    void Clear() { names_.clear(); }
    // UpdateNameDictionary: the record's name under its serial.
    void Update(const RemoteRecord& r);
    bool Has(uint32_t serial) const;
    QString NameOf(uint32_t serial) const;
    int Count() const { return int(names_.size()); }
    // Keys in list order with their names.
    const std::map<QString, QString>& Entries() const { return names_; }

private:
    std::map<QString, QString> names_;
};

// " - - -" for serial 0, else "Pilot nr " + the serial right-aligned in 5.
QString DefaultRemoteName(const RemoteRecord& r);
// The dictionary's name of the record's serial, else the default name; at
// most 32 characters.
QString NameForRecord(const RemoteRecord& r, const RemoteNameDictionary& names);
// Right-aligned with blanks in at least 5 characters.
QString Number5(uint32_t n);

} // namespace zel
