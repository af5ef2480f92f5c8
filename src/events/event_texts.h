#pragma once
// Event texts: one 4-byte panel event record turned into the dated,
// categorised line that the event list shows, filters, prints and saves.
//
// Layout of a text (positions from 1): day (2) "/" month (2) blank,
// hours (2) ":" minutes (2) blank, the category letter at 13, then the
// description and its details naming the input, zone or user.
#include <QString>
#include <cstdint>

namespace zel {

// Category letters at text position 13.
inline constexpr char16_t kCatAlarm = u'A';
inline constexpr char16_t kCatArming = u'C';
inline constexpr char16_t kCatFunction = u'F';
inline constexpr char16_t kCatGuardTour = u'O';
inline constexpr char16_t kCatTrouble = u'T';
inline constexpr char16_t kCatSystem = u' ';

// The description of an undecodable record: 30 question marks, no letter.
QString UndecodedDescription();
// The text of a discontinuity record's description ("NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ ").
QString DiscontinuityText();
// Shown in place of a name whose number lies outside its name table.
inline QString NamePlaceholder() { return QStringLiteral("???"); }

// Category letter plus description of the larger families' tables;
// an index outside a table gives the 30 question marks.
QString InputEventText(int index);
QString UserEventText(int index);
QString SystemEventText(int index);

// The decoders. EventText serves Halk (PanelType 1..15) and Dax (97, 98,
// 100); for any other type the description is empty. EventTextZol serves
// the small family.
QString EventText(const uint8_t* record);
QString EventTextZol(const uint8_t* record);
// The decoder every caller uses: EventTextZol for PanelType 80, else EventText.
QString EventTextForPanel(const uint8_t* record);

// The category letter of a decoded text (position 13), or 0 when the text is
// shorter than 13 characters.
QChar EventCategoryOf(const QString& text);

} // namespace zel
