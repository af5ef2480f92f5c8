#pragma once
// The notification page of the Halk editor as one declaration: the number
// of queues and repetitions (ee_kol), the eight phone numbers with their
// zones and messages (SG_tel) and the four pager messages (SG_KomPg), the
// text mode box CB_txt and the "Pager" button BitBtn6. Widget-free.
#include "editors/common/field_rows.h"
#include "editors/common/page_decl.h"

namespace zel {

// The message of a phone number from its str_kom byte: 1..4 a pager
// message (bit 3 first), 0 the voice synthesiser.
int PhoneMessageNumber(uint8_t strKom);
// "0: Syntezer", "1: pager kom. 1" ...
QString PhoneMessageText(int number);
// The message column of the printout, from the number at the start of the
// cell's text: 0 "0: Syntezer", n = 1..4 "n: pager kom.n"; any other text
// as it is.
QString PhoneMessagePrintText(const QString& cellText);
// The str_kom byte with message `number` typed (outside 1..4: the synthesiser).
uint8_t WithPhoneMessage(uint8_t strKom, int number);

// A pager message (1..4) as the grid shows it: its digits, or in text mode
// the letters they stand for.
QString PagerMessageCellText(int message, bool textMode, bool copy = false);
void WritePagerMessageCell(int message, const QString& typed, bool textMode);

// "Powiadamianie" (HalkNotificationPage, help topic 1070): the group
// "Telefonowanie" with SE_kol and SE_powt, SG_tel below its heading
// "Strefa ", SG_KomPg shown as text while `textMode()` (CB_txt ticked, as
// it is made), and BitBtn6.
PageDecl HalkNotificationPageDecl(std::function<bool()> textMode);

} // namespace zel
