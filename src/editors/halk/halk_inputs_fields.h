#pragma once
// The inputs page of the Halk editor as rows: the grid SG_we, one row per
// input 1..16, one column per field (zones, sensitivity, line and reaction
// types, delays, the eight option bits), with its pick list ChListBox and
// the headings "Strefy" and "Opcje" over its zone and option columns.
// Widget-free.
#include "editors/common/page_decl.h"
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
// The page as one declaration (the grid's shape, headings and rows).
PageDecl HalkInputsPageDecl();

} // namespace zel
