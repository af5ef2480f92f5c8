#pragma once
// Where the event texts take their names from: the first LCD keypad block
// for Halk and Dax, the data image for Zol (the table bases come from the
// parameter dictionary). The callers have already checked that the field
// lies inside its block.
#include <QString>

namespace zel {

// Name field n (from 1) of the table at base.
QString EventLcdNameText(int base, int n);
QString EventZolNameText(int base, int n);

} // namespace zel
