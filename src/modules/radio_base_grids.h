#pragma once
// The radio base window's grids as rows of the editor kit: the device table
// SG_cz (slot, name cells over the first name table of LcdData marked
// against the as-read copy, type, serial, the typed configuration, output,
// control input and filter with their masks, and the live state columns),
// the outputs SG_WY, the control inputs SG_WE (row 1 toggles NC/NO) and the
// bus module tampers SG_EX. What the live cells show comes from the link
// the window runs; filling never changes the image. Widget-free.
#include "editors/common/field_rows.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <functional>
#include <vector>

namespace zel {

class RadioBaseLink;

// What the grids show besides the image.
struct RadioBaseGridSource {
    const RadioBaseLink* link = nullptr;
    // The start and now of the link quality figure (the test's clock).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Blanks appended to a text until it is as wide as the reference in
    // the grid's type font (PadToWidth); none: a fixed run of blanks.
    std::function<QString(const QString& text, const QString& reference)> padToWidth = {};
};

inline constexpr int kDeviceGridCols = 14;
inline constexpr int kDeviceGridRows = 49;
// The designed widths of SG_cz's columns.
inline constexpr int kDeviceGridWidths[kDeviceGridCols] = {30, 133, 131, 52, 75, 71, 67, 66, 163, 51, 55, 42, 43, 30};
QString DeviceGridHeading(int col);
// A column's width: the designed one, or as much as its heading needs in the
// grid's font (the designed widths were made for a smaller font; a
// translated heading is often longer).
int DeviceGridColumnWidth(int col, const QFontMetrics& metrics);
// The width a column's heading needs in the grid's font (0 for the column
// without a heading).
int DeviceGridHeadingWidth(int col, const QFontMetrics& metrics);

// The light cream of the device table's information cells.
inline const QColor kRadioCream{248, 228, 184};

GridRows RadioDeviceGridRows(RadioBaseGridSource source);
GridRows RadioOutputGridRows(RadioBaseGridSource source);
GridRows RadioInputGridRows(RadioBaseGridSource source);
GridRows RadioTamperGridRows(RadioBaseGridSource source);

// What SG_cz draws over its cells: in the level column the text centred
// above a 5-pixel bar (the level's part in its colour, the rest grey; red
// without a level), in the state column the red (active) or lime
// (passive) square of a device that reports a violation. Reads only.
void PaintDeviceCell(QPainter& p, const QRect& cell, int col, int row, const RadioBaseGridSource& source);

// The polarity cell's step (space or a double click): NC <-> NO, the bit of
// bytes 5..7 for input `column` (0..23).
void ToggleInputPolarity(int column);

} // namespace zel
