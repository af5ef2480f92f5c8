#pragma once
// The inputs page of the Halk editor as rows: the grid SG_we, one row per
// input 1..16, one column per field (zones, sensitivity, line and reaction
// types, delays, the eight option bits). Widget-free.
#include "editors/common/field_rows.h"
#include "editors/common/shared_input_rows.h"

namespace zel {

inline constexpr int kHalkInputs = 16;
inline constexpr int kSgWeCols = 19;

// Column headings of SG_we (column 0 .. 18).
QStringList HalkInputsHeadings();
// The two hint lines of option column 11..18 (bit 7 .. bit 0 of opcje_we).
QString HalkInputOptionHint(int col);
// Sensitivity: SensitivityFromText and SensitivityText (shared_input_rows.h).

GridRows HalkInputsGrid();

} // namespace zel
