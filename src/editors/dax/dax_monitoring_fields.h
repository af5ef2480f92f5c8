#pragma once
// The three monitoring sub-pages of the Dax editor as declarations: the
// stations and options ("Stacje i opcje"), the input and zone event codes
// ("Kody  - wejścia/strefy") and the system event codes with the test
// transmissions and the mains-failure delay ("Kody - system"). Every code,
// station mark and value is reached through its own named parameter from
// the Dax definition file; the grids are declared with their rows only.
// Showing a sub-page changes no byte. Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// Station mode, bits 0-1 of opcje_mon: 3 both stations, each event to the
// stations its marks name.
bool DaxStationsSeparate();
// The format lists: 16 items for PanelType 100, 13 otherwise.
QStringList DaxFormatItems();
// The identifier of station s (1, 2): its two bytes in the plain form of
// the event codes (two characters a byte, low nibble first, a 0 digit as
// a blank). A typed text of two characters or fewer stores nothing.
QString DaxIdentifierText(int station);
void WriteDaxIdentifier(int station, const QString& typed);
// The test transmission period: days, hours and minutes as the six
// hexadecimal digits of maxcz_tlm, + 1, + 2.
QString DaxTestPeriodText();
void WriteDaxTestPeriod(const QString& digits);
// The edit mask of ME_OMtest for an edition ("GE": "!99 t\age 99 godz. ...").
QString DaxTestPeriodMask(const QString& edition);

// The row titles of the input and zone code grids in the program's own
// texts, and those of the system code grids: the name of the system event
// of each row's code ("???" for a code the version does not define).
QStringList DaxInputCodeTitles();
QStringList DaxZoneCodeTitles();
QStringList DaxSystemCodeTitles(bool secondGrid);

PageDecl DaxStationsPageDecl();
PageDecl DaxCodesPageDecl();
PageDecl DaxSystemCodesPageDecl();

} // namespace zel
