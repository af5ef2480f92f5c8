#pragma once
// The pages of the GSM module window as declarations of the editor kit: the
// larger module's main page (TabSheet1, "Trevo") and the smaller module's
// page (TabSheetPaskor, "GSM Paskor - 1"). Widget-free. Their gates follow
// the layout in force (the connected module's version, or the data's).
#include "editors/common/page_decl.h"
#include "modules/gsm_module_fields.h"

namespace zel {

PageDecl GsmMainPageDecl(GsmLayoutSource layout);
PageDecl GsmSmallPageDecl(GsmLayoutSource layout);
// The larger module's notification page (TabSheet2, "Powiadamianie") and
// control, inputs and outputs page (TabSheet4).
PageDecl GsmNotificationPageDecl(GsmLayoutSource layout);
PageDecl GsmControlPageDecl(GsmLayoutSource layout);

// A mark cell's space: notification marks step empty, "v", "s", "c" (above
// 4.02), empty; output-control marks empty, first, second, both, empty.
QString NextNotificationMark(const QString& mark, const QString& version);
QString NextOutputMark(const QString& mark, const GsmLayout& layout);
// A key on an output-control mark: the first mark's key toggles the first
// flag, the second's the second flag (letters without regard to case);
// any other key empties the cell.
QString OutputMarkAfterKey(const QString& mark, QChar key, const GsmLayout& layout);
// The command-field lookup of SG_ster: the field of a row's SMS text
// (column 1) or DTMF code (column 2); -1 for none.
int GsmCommandField(int row, int col);
// Test periods: below 4.09 hours and minutes at 916, 917 (0xFF 0xFF none);
// from 4.09 days, hours, minutes at 916..918.
QString GsmTestPeriodText(const QString& version);
void StoreGsmTestPeriod(const QString& text, const QString& version);
// The edit masks of the test periods: hours and minutes (below 4.09), and
// days, hours and minutes (from 4.09, and the smaller module above 1.06),
// each number followed by its unit.
QString GsmHoursMinutesMask();
QString GsmDaysHoursMinutesMask();
// The caption of an output command row of SG_ster (11 to 16) in the version.
QString GsmOutputCommandCaption(int row, const QString& version);
// The smaller module's test period: at 1.06 hours and minutes at 37, 38
// ("gg:mm", empty for none); above 1.06 days, hours, minutes at 37..39.
QString SmallTestPeriodText(const QString& version);
// The preset test periods of CB_trto: items 0..6, and an eighth item
// naming a stored period that matches no preset; the item of the stored
// period (7 for the eighth).
QStringList SmallTestPresetItems();
int SmallTestPresetItem();
void StoreSmallTestPreset(int item);
void StoreSmallTestPeriod(const QString& text, const QString& version);

// The option check boxes of the main page: Tag rule (below 10 byte 878,
// 10..19 byte 881, from 20 byte 877; bit = Tag mod 10).
BitRef GsmOptionBit(int tag);

// Serial speed of the larger module: item 0 4800, 1 9600 (881 bit 3), 2
// 19200 (883 bit 4, from 4.04).
int GsmSpeedItem(const QString& version);
void StoreGsmSpeedItem(int item, const QString& version);

} // namespace zel
