#pragma once
// Word tables of the coded fields of the data image (line and reaction
// types, timer and output functions, monitoring formats, the system events
// reported to a station, the Telim messages) and their lookups. The texts
// are string resources unless a table keeps a fixed text. Which table
// applies follows PanelType, ZolVersion and the parameter dictionary.
#include <QRect>
#include <QString>
#include <cstdint>

namespace zel {

// With withNumber the text is prefixed by the value in decimal and ": "
// (the timer functions: the low hexadecimal digit and ": ").
QString LineTypeText(uint8_t value, bool withNumber = false);
QString ReactionTypeText(uint8_t value, bool withNumber = false);
QString ReactionTypeTextZol(uint8_t value, bool withNumber = false);
QString TimerFunctionText(uint8_t value, bool withNumber = false);
QString TimerFunctionTextDax(uint8_t value, bool withNumber = false);
QString OutputFunctionText(uint8_t value, bool withNumber = false);
QString OutputFunctionTextZol(uint8_t value, bool withNumber = false);

QString MonitoringFormatText(uint16_t format);

// The row title of a system event code by the location of its code byte:
// the first of the system-event parameters whose current offset equals it.
QString SystemEventCodeText(uint16_t location);

// Telim messages: fixed 20-character lines; index 0..23.
inline constexpr int kTelimMessageCount = 24;
QString TelimMessageText(int index);
int TelimMessageIndex(QChar character);

// Where a pick list goes over a grid cell: cellRect in the grid's
// coordinates, gridPos the grid's position in the list box's parent, room
// the part of the parent that shows its children (inside a group box's
// frame). It is 30 pixels wider than the cell, or as wide as its lines need
// (itemsWidth) when that is more, as high as its items need but no more
// than the room below the cell; it stays inside the room, moved left or up
// where it would run over the room's edge.
QRect PickListGeometry(const QRect& cellRect, const QPoint& gridPos, int height, const QRect& room,
                       int itemHeight, int itemsWidth = 0);

} // namespace zel
