#pragma once
// The three event-code sub-pages of the Halk editor's monitoring page as
// rows: the input codes SG_KodyWE, the zone codes SG_KodySTR, the system
// codes SG_Sys1 and SG_sys2 with their station marks, the test
// transmission time and period and the mains-failure delay. Every code
// cell goes through the framework's code cells (EventCodeCells) and every
// station mark through its station cells. Each sub-page is one declaration
// (its grids' shapes and rows, its controls). Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// Rows of SG_KodyWE, heading included: the line block and unblock rows
// (8 and 9) come with the fixed block of versions above 5.
int HalkInputCodeGridRows();

// Row titles of the grids (rows 1..n).
QStringList HalkInputCodeTitles();   // 9 rows, the last two from version 6
QStringList HalkZoneCodeTitles();    // 18 rows
// The parameter behind system code row r (1-based) of SG_Sys1 / SG_sys2.
const ParamDef& HalkSystemCodeParam(bool secondGrid, int row);
QString HalkSystemCodeTitle(bool secondGrid, int row);

// The byte of day, hour and minute of the test transmission period
// (version 5: beside the zone codes; above: the fixed block).
FieldRef HalkTestPeriodByte(int i);
QString HalkTestPeriodText();
void WriteHalkTestPeriod(const QString& digits);

GridRows HalkInputCodesGrid();
GridRows HalkZoneCodesGrid();
GridRows HalkSystemCodesGrid();
GridRows HalkSystemCodes2Grid();

// "Kody  - wejścia": SG_KodyWE (its row count follows the version,
// HalkInputCodeGridRows).
PageDecl HalkInputCodesPageDecl();
// "Kody - strefy": the zone heading row SG_KodyStrX over SG_KodySTR.
PageDecl HalkZoneCodesPageDecl();
// "Kody - system": SG_Sys1, SG_sys2, the test transmission time MaskEdit1
// and period ME_OMtest (greyed where the version has none), the
// mains-failure delay SE_ACdel.
PageDecl HalkSystemCodesPageDecl();

} // namespace zel
