#pragma once
// The notification page of the Dax editor as a declaration: the number of
// queues and repetitions (ee_kol), the four phone numbers (nr_tel0..3,
// each its own parameter) with their zones and message (str_kom), the two
// pager messages (kom1, kom2) in digits or text (CB_txt) and the "Pager"
// button. Showing the page changes no byte. Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// The message of a phone number from its str_kom byte: bit 3 pager
// message 1, else bit 2 pager message 2, else 0 the voice synthesiser.
int DaxPhoneMessage(uint8_t strKom);
QString DaxPhoneMessageText(int number);
// The message column of the printout from the number at the start of the
// cell's text: "0: Syntezer", "1: pager kom.1", "2: pager kom.2"; any other
// text as it is.
QString DaxPhoneMessagePrintText(const QString& cellText);
// The pager message m (1, 2) as the grid shows it.
QString DaxPagerMessageText(int message, bool textMode, bool copy = false);

// `textMode()`: CB_txt is ticked.
PageDecl DaxNotificationPageDecl(std::function<bool()> textMode);

} // namespace zel
