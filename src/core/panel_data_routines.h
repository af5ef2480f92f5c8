#pragma once
// Small routines around the panel data: the event ring put in order, event
// record comparison, CommState names for the trace, the modem dialling
// string, the visible-text test, the panel type of a data-file image, nibble
// exchange and the text logs.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace zel {

// 256 four-byte event records (bytes 0..1023), then four 16-bit
// little-endian words per record at 1024 + 8 i (the first the record's
// panel memory address).
inline constexpr int kEventSlots = 256;
inline constexpr int kEventRecordSize = 4;
inline constexpr int kEventWordsOffset = 1024;
inline constexpr int kEventWordsSize = 8;
inline constexpr int kEventRingSize = 3072;
using EventRing = std::array<uint8_t, kEventRingSize>;

// The events of the last read, newest first (slot 0 newest).
extern EventRing EventBuffer;

// Puts a raw ring (slots in rising order, slot 0 after slot 255; the newest
// record is the non-empty slot whose next slot is empty) in order, newest
// first, each record with its words. False, with `out` untouched, when no
// slot qualifies as the newest (all empty, or no empty slot at all).
bool UnrollEventRing(const EventRing& raw, EventRing& out);

// The four bytes of two records equal in order.
bool SameEventRecord(const uint8_t* a, const uint8_t* b);

// The trace name of a CommState value (its top bit ignored).
QString StateName(uint8_t state);

// The modem dialling string of stored telephone digits: ",", 0..9 and "W"
// stay, "D" -> "W", "E" -> ",", "F" -> ",,,", everything else is left out.
QString DialString(const QString& digits);

// At least one character of code 32 or more that is not a blank.
bool HasVisibleText(const QString& text);

// Where the PanelData part of a data-file image begins, and the image size.
inline constexpr int kDataFileImageSize = 11754;
inline constexpr int kImagePanelDataOffset = 8706;
// The PanelType the image's header declares ("VER." + 2..15, 98 or 100;
// "Zolv" + digit), 255 when none (also for an image too short to hold one).
uint16_t FileImagePanelType(const uint8_t* image, int size);
uint16_t FileImagePanelType(const QByteArray& image);

// The open data belong to the GSM module (PanelType 244).
bool IsGsmModuleData();

// 0x1A -> 0xA1.
uint8_t SwapNibbles(uint8_t b);
// HexText of the value with the two digits of every byte exchanged
// (0x1A2B -> "A1B2", 5 -> "50").
QString SwappedHexText(uint32_t value);

// Appends the line and a line end (CR LF) to a text log. A relative name is
// taken in the log folder (the data directory unless set otherwise); a file
// that cannot be opened for appending is created anew. Write errors are
// swallowed; False only when the file can be neither appended to nor created.
bool AppendLogLine(const QString& fileName, const QString& line);
// The folder of the text logs; empty gives the default data directory.
void SetLogFolder(const QString& folder);
QString LogFolder();

} // namespace zel
