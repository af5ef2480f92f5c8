#pragma once
// The monitoring page of the Zol editor as rows: the station numbers and
// formats, the panel identifier, the event codes of the inputs, arming,
// alarms and system events (one byte a code, high nibble first), the
// suspension period, the mains-failure delay and the test transmissions.
// Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// The 16 items of the transmission format lists.
QStringList ZolFormatItems();
// The panel identifier IdCentr as shown: the two codes one after the other.
QString ZolPanelIdText();
void WriteZolPanelId(const QString& text);
// The test period OkresTMO: six digits, days, hours, minutes (bytes 2, 1, 0).
QString ZolTestPeriodText();
void WriteZolTestPeriod(const QString& text);
// The edit masks of the test time and the test period (the period's words
// depend on the edition).
QString ZolTestTimeMask();
QString ZolTestPeriodMask();
// The test period as the edit shows it, with the mask's words.
QString ZolTestPeriodShown();

PageDecl ZolMonitoringPageDecl();

} // namespace zel
