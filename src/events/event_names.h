#pragma once
// Where the event texts take their names from: the first LCD keypad block
// for Halk and Dax, the data image for Zol (the table bases come from the
// parameter dictionary). The callers have already checked that the field
// lies inside its block.
#include <QString>

namespace zel {

// Bases of the name tables inside a keypad image.
inline constexpr int LcdUserNamesOffset = 262;
inline constexpr int LcdZoneNamesOffset = 1094;
inline constexpr int LcdInputNamesOffset = 1174;

// Locations of the small panel's input and user name tables in PanelData.
int ZolInputNamesBase();
int ZolUserNamesBase();

// Name field n (from 1) of the table at base.
QString EventLcdNameText(int base, int n);
QString EventZolNameText(int base, int n);

} // namespace zel
