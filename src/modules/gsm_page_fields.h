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

// The option check boxes of the main page: Tag rule (below 10 byte 878,
// 10..19 byte 881, from 20 byte 877; bit = Tag mod 10).
BitRef GsmOptionBit(int tag);

// Serial speed of the larger module: item 0 4800, 1 9600 (881 bit 3), 2
// 19200 (883 bit 4, from 4.04).
int GsmSpeedItem(const QString& version);
void StoreGsmSpeedItem(int item, const QString& version);

} // namespace zel
