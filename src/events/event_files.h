#pragma once
// Event files: the events of a data set kept across reads. A file is a run
// of 6-byte records, oldest first, no header: the 4 event bytes, then the
// record's address in the panel's event memory (u16 little-endian). A
// record of four zero bytes is a separator (events may be missing there);
// every file the merge creates starts with one.
//
// The merge takes a freshly read event buffer (256 records newest first,
// then four address words per record at 1024 + 8 i) and appends what the
// file does not hold yet; the load fills EventList, newest first.
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zel {

struct EventFileRecord {
    std::array<uint8_t, 4> event{};
    uint16_t address = 0;
    bool operator==(const EventFileRecord&) const = default;
    bool IsSeparator() const { return event[0] == 0 && event[1] == 0 && event[2] == 0 && event[3] == 0; }
};
using EventRecordList = std::vector<EventFileRecord>;

inline constexpr int kEventFileRecordSize = 6;
inline constexpr int kEventBufferBytes = 3072;
inline constexpr int kEventBufferRecords = 256;
// Address word written into a separator record (nothing reads it as an address).
inline constexpr uint16_t kSeparatorAddress = 0;

// The records the event list window shows, newest first (the whole file after
// a load, the filter's choice after a filter run), and the filter's choice.
extern EventRecordList EventList;
extern EventRecordList SelectedEvents;
// Caption of the event list window: what EventList holds.
extern QString EventListCaption;

// Folder of the event files (ends with a separator): the folder of a data
// file opened outside the data directory, else the data directory.
QString EventFileFolder();
QString EventFilePath(const QString& fileName);

// Merges an event buffer (kEventBufferBytes, EventBuffer in practice) into the event file. The file
// is rewritten through a temporary file in the same folder, so a failed
// write leaves the stored events as they were. Returns false when nothing
// was stored: a file that cannot be read ends the merge silently, a failed
// write says so in an error box.
bool MergeEventsIntoFile(const QString& fileName, std::span<const uint8_t> buffer);

// Loads the event file into EventList (newest first). The file of a data set
// without a name ("tmp.ev") is never loaded. False when the file could not be
// read (the list is then empty).
bool LoadEventFile(const QString& fileName);

// Address word of the newest record in EventList, or -1 when it is empty.
int NewestEventAddress();
// The four event bytes of EventList[index] as a signed 32-bit little-endian
// number; 0 when index is past the end.
int32_t EventValue(uint16_t index);

// Plain helpers of the format (used by the merge and by tests).
EventRecordList ParseEventFile(const QByteArray& bytes); // oldest first; a partial tail is ignored
QByteArray EventFileBytes(const EventRecordList& oldestFirst);
// Index of the oldest buffer record to merge (0..254).
int OldestBufferRecordToMerge(std::span<const uint8_t> buffer);

// The event list grid. Row 0 holds the titles; row r >= 1 shows list item
// r - 1. The last item (the separator that begins every file) gets no row.
int EventGridRowCount(int itemCount);
struct EventGridRow {
    // Columns: 0 row number, 1 date, 2 time, 3 description and details,
    // 4 address word of the event buffer, 5 file address and event bytes,
    // 6 category letter.
    std::array<QString, 7> cells;
};
// Cells of grid row r (r >= 1) for a list of itemCount items; eventBuffer may
// be null (column 4 stays empty).
EventGridRow EventGridCells(const EventRecordList& list, int row, const uint8_t* eventBuffer);

} // namespace zel
