#pragma once
// Field codecs of the monitoring pages: the codes a panel sends to a
// monitoring station for each event, the station identifiers, and the pager
// messages of Halk and Dax. Stateless and widget-free; the grid routines
// work on a CellGrid (field_grids.h gives the QTableWidget side).
#include "core/field_codecs.h"

#include <QString>
#include <cstdint>
#include <span>

namespace zel {

// Event codes. The larger families show the low nibble first, Zol the high
// nibble first; a zero nibble is no digit.
QString EventCodeText(uint8_t code, bool dashed);
QString EventCodeTextZol(uint8_t code, bool dashed);
uint16_t ParseEventCode(const QString& text);
uint16_t ParseEventCodeZol(const QString& text);

// Fills count cells with the codes from image[offset]; bytesPerCode must be
// 1 or 2 (otherwise an error box and no cell is filled).
void KodToSG(std::span<const uint8_t> image, int offset, CellGrid& grid, int column, int row, int count,
             int bytesPerCode, bool dashed, bool horizontal, bool largerFamilies);

// Station identifiers: two bytes as four hexadecimal digits a cell.
void IdentifiersToGrid(std::span<const uint8_t> image, int offset, CellGrid& grid, int column, int row,
                       int count, bool keepZeros, bool horizontal, bool swapped);
// The text of one identifier as IdentifiersToGrid shows it.
QString IdentifierText(uint8_t first, uint8_t second, bool keepZeros, bool swapped);

// Pager messages: digit nibbles, low nibble first; 10 "#", 11 "*", 14 "E";
// 12, 13 and 15 end the message.
void WritePagerMessage(std::span<uint8_t> image, const QString& digits, int location, int maxDigits);
QString PagerMessageText(std::span<const uint8_t> image, int location, int byteCount, int maxLength);
// Between a readable message and the keys of the pager key table.
QString PagerTextToDigits(const QString& text);
QString PagerDigitsToText(const QString& digits);

struct PagerKey {
    char16_t character;
    const char* keys;
};
// The pager key table: 39 entries, the first match wins in both directions.
std::span<const PagerKey> PagerKeyTable();

} // namespace zel
