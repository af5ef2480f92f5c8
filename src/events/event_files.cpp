/*
 * Keeps panel events in files of fixed-size records and turns them into grid cells. A merge finds
 * the oldest buffer record worth storing, looks for it near the end of the stored records, cuts
 * them there and appends the buffer's records. Files run oldest first, while the buffer and
 * EventList run newest first, so both the merge and the load reverse the order. LoadEventFile
 * fills the shared EventList that NewestEventAddress and EventValue read, so it has to run before
 * them; a merge does not touch that list.
 */
#include "events/event_files.h"

#include "core/file_errors.h"
#include "core/data_files.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/panel_data_routines.h"
#include "core/string_table.h"
#include "events/event_strings.h"
#include "events/event_texts.h"
#include "platform/dialogs.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zel {

EventRecordList EventList;
EventRecordList SelectedEvents;
QString EventListCaption;

namespace {

// Four zero bytes or four FF bytes end the run of events in the buffer.
bool IsEndRecord(const uint8_t* r)
{
    return (r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0) ||
           (r[0] == 0xFF && r[1] == 0xFF && r[2] == 0xFF && r[3] == 0xFF);
}

EventFileRecord BufferRecord(std::span<const uint8_t> buffer, int i)
{
    EventFileRecord rec;
    std::memcpy(rec.event.data(), buffer.data() + 4 * i, 4);
    // Eight bytes of address data belong to each record, and only the first word is used, low byte
    // first. Record 3 has its event at 12 and its address at 1048; record 255 ends well inside the
    // 3072 bytes.
    const int w = 1024 + 8 * i;
    rec.address = uint16_t(buffer[w] | (buffer[w + 1] << 8));
    return rec;
}

bool SameRecord(const EventFileRecord& a, const EventFileRecord& b)
{
    return SameEventRecord(a.event.data(), b.event.data()) && a.address == b.address;
}

} // namespace

QString EventFileFolder()
{
    QString folder = OpenDataSetFolder();
    // An empty folder stays empty: a lone slash would turn the file name into a path at the root.
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString EventFilePath(const QString& fileName) { return EventFileFolder() + fileName; }

EventRecordList ParseEventFile(const QByteArray& bytes)
{
    EventRecordList list;
    // Integer division drops an incomplete last record: 20 bytes give 3 records.
    const qsizetype n = bytes.size() / kEventFileRecordSize;
    list.reserve(size_t(n));
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i, p += kEventFileRecordSize) {
        EventFileRecord r;
        std::memcpy(r.event.data(), p, 4);
        r.address = uint16_t(p[4] | (p[5] << 8));
        list.push_back(r);
    }
    return list;
}

QByteArray EventFileBytes(const EventRecordList& oldestFirst)
{
    QByteArray out;
    out.resize(qsizetype(oldestFirst.size()) * kEventFileRecordSize);
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    for (const EventFileRecord& r : oldestFirst) {
        std::memcpy(p, r.event.data(), 4);
        p[4] = uint8_t(r.address & 0xFF);
        p[5] = uint8_t(r.address >> 8);
        p += kEventFileRecordSize;
    }
    return out;
}

int OldestBufferRecordToMerge(std::span<const uint8_t> buffer)
{
    // Record 0 is not tested, so the result is at least 0. With the first end record at 10 the
    // result is 9; with none found the loop stops at 255 and gives 254.
    int i = 1;
    while (i < 255 && !IsEndRecord(buffer.data() + 4 * i)) ++i;
    return i - 1;
}

bool MergeEventsIntoFile(const QString& fileName, std::span<const uint8_t> buffer)
{
    if (buffer.size() < size_t(kEventBufferBytes)) return false;
    const int p = OldestBufferRecordToMerge(buffer);
    const QString path = EventFilePath(fileName);
    TraceLine(QStringLiteral("ZDARZENIA: zapis do <") + path + u'>');

    // The stored events, through a copy in memory; the file itself is only
    // replaced once the new contents are completely written.
    EventRecordList stored;
    if (QFileInfo::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            TraceLine(QStringLiteral("ZDARZENIA: nie można otworzyć pliku"));
            return false;
        }
        // Cleared so that a value left by an earlier call cannot be taken for an error of this
        // read.
        errno = 0;
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError) {
            ShowError(FileErrorText(LoadStr(evstr::kMergeFailed), path, FileErrorNumber(in), FileOperation::Read));
            return false;
        }
        stored = ParseEventFile(bytes);
    }

    // Overlap: the newest stored record equal (event bytes and address) to
    // buffer record p, looked for only among the last p + 2 records and
    // never at record 0.
    const EventFileRecord oldest = BufferRecord(buffer, p);
    const int n = int(stored.size());
    int cut = -1;
    // With 100 stored records and p = 9, s runs from 99 down to 89. Searching from the end finds
    // the newest match first.
    for (int s = n - 1; s >= 1 && n - s <= p + 2; --s) {
        if (SameRecord(stored[size_t(s)], oldest)) {
            cut = s;
            break;
        }
    }
    if (cut >= 0) {
        // Drops the match and everything after it, since the buffer supplies them again. With 100
        // stored, a match at 95 and p = 9, records 0 to 94 stay and 10 are added, making 105.
        stored.resize(size_t(cut));
    } else {
        // No overlap, so events may be missing in between: a record of zero event bytes marks the
        // gap. A new file takes this path too, its list being empty.
        EventFileRecord sep;
        sep.address = kSeparatorAddress;
        stored.push_back(sep);
    }
    // Counts down because the buffer is newest first and the file oldest first.
    for (int i = p; i >= 0; --i) stored.push_back(BufferRecord(buffer, i));

    // Written whole beside the old file and renamed over it, private.
    int error = 0;
    if (!WritePrivateFile(path, EventFileBytes(stored), &error)) {
        const QString why = FileErrorReason(error, path);
        TraceLine(QStringLiteral("ZDARZENIA: błąd zapisu: ") + why);
        ShowError(FileErrorText(LoadStr(evstr::kMergeFailed), path, error));
        return false;
    }
    TraceLine(QStringLiteral("ZDARZENIA: zapis OK. (") + QString::number(p) + u')');
    return true;
}

bool LoadEventFile(const QString& fileName)
{
    EventListCaption = LoadStr(evstr::kEvAll);
    // Cleared before anything can fail, so an early return leaves an empty list and not the events
    // of another data set.
    EventList.clear();
    // Compares five of the last six characters, so a path before the name does not matter, nor
    // does the final letter. This and a missing file count as success with no events.
    if (fileName.size() >= 6 && fileName.mid(fileName.size() - 6, 5) == QStringLiteral("tmp.e")) return true;

    const QString path = EventFilePath(fileName);
    if (!QFileInfo::exists(path)) return true;
    TraceLine(QStringLiteral("ZDARZENIA: odczyt z <") + path + u'>');
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const qint64 n = in.size() / kEventFileRecordSize;
    TraceLine(QStringLiteral("ZDARZENIA: ") + QString::number(n) + QStringLiteral(" zdarzeń z pliku"));
    errno = 0;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        ShowError(FileErrorText(LoadStr(kFileReadErrorText), path, FileErrorNumber(in), FileOperation::Read));
        return false;
    }
    EventRecordList list = ParseEventFile(bytes);
    std::reverse(list.begin(), list.end());
    // Assigned only after the whole file has been read and reversed; the separator that opens the
    // file is now the last item.
    EventList = std::move(list);
    TraceLine(QStringLiteral("ZDARZENIA: odczyt OK, zdarzeń: ") + QString::number(EventList.size()));
    return true;
}

int NewestEventAddress()
{
    if (EventList.empty()) return -1;
    // Widened to int so that -1 stays distinct from every address, 0 to 65535.
    const int a = EventList.front().address;
    TraceLine(QStringLiteral("ZDARZENIA: adres z pliku: ") + HexText(uint32_t(a)));
    return a;
}

int32_t EventValue(uint16_t index)
{
    if (index >= EventList.size()) return 0;
    const auto& e = EventList[index].event;
    // The bytes are widened before shifting so that a high top byte does not shift into the sign
    // of an int. Four FF bytes give -1.
    const uint32_t v = uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16) | (uint32_t(e[3]) << 24);
    return static_cast<int32_t>(v);
}

// At least 55 rows, the title and 54 more: 10 items give 55 rows, 100 items give 101.
int EventGridRowCount(int itemCount) { return itemCount >= 54 ? itemCount + 1 : 55; }

EventGridRow EventGridCells(const EventRecordList& list, int row, const uint8_t* eventBuffer)
{
    EventGridRow out;
    if (row < 1) return out;
    // Column 4 comes from the buffer and not from the list, so it is filled even on rows that have
    // no list item. Row 1 reads offset 1024, row 255 offset 3056.
    if (row <= 255 && eventBuffer) {
        const int w = 1024 + 8 * (row - 1);
        QString a = HexText(uint32_t(eventBuffer[w] | (eventBuffer[w + 1] << 8)));
        if (a.size() < 4) a.prepend(QStringLiteral("00"));
        out.cells[4] = a;
    }
    const int c = int(list.size());
    // Strictly less, so the last item is left out: 3 items fill rows 1 and 2.
    if (row < c) {
        const EventFileRecord& r = list[size_t(row - 1)];
        const QString text = EventTextForPanel(r.event.data());
        QString addr = HexText(r.address) + u' ';
        // The length includes the trailing space: "7F " becomes "007F ".
        if (addr.size() == 3) addr.prepend(QStringLiteral("00"));
        for (uint8_t b : r.event) addr += HexText(b) + u' ';
        out.cells[5] = addr;
        // The text is cut at fixed positions: 0 to 4, 6 to 10, the letter at 12 and the rest from
        // 13. A shorter text leaves these columns and the row number empty, while column 5 still
        // shows the raw bytes.
        if (text.size() > 14) {
            out.cells[1] = text.mid(0, 5);
            out.cells[2] = text.mid(6, 5);
            out.cells[3] = text.mid(13, 120);
            out.cells[6] = text.mid(12, 1);
            out.cells[0] = QString::number(row);
        }
    }
    return out;
}

} // namespace zel
