#pragma once
// The inputs and outputs page of the Zol editor as rows: the input grid
// SG_WeZol (name, line type, sensitivity, reaction type, entry time and ten
// option bits of each of the five inputs) and the outputs OUT1..OUT3 with
// their times, types and option boxes. Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// The highest reaction type of the open ZolVersion: 7 up to version 5, 8
// for versions 6 and 7, 10 from version 8.
int ZolHighestReactionType();
// The output types OUT2 and OUT3 may take: 15, 16 (from version 1) or 17
// (from version 8) items of OutputFunctionTextZol with their numbers.
QStringList ZolOutputTypeItems();

// Output times are kept in units of 4 s: the byte of a time in seconds
// (above 1020 taken as 1020, rounded half to even, a time above 0 never 0).
uint8_t ZolOutputTimeByte(int seconds);

// The headings of the input grid in the program's own texts (two depend on
// the edition), a column's heading as the window shows it (the language
// module's where it gives one), and the hover hints of its columns (empty
// for a column without one).
QStringList ZolInputGridHeadings();
QString ZolInputGridHeading(int column);
QString ZolInputColumnHint(int column);

PageDecl ZolInOutPageDecl();

} // namespace zel
