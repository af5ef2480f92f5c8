#pragma once
// The message a notification phone plays, as the notification grids show
// and print it: 0 the synthesiser, 1..count a pager message. A family has
// its own count of pager messages (Halk 4, Dax 2); the phone's byte marks
// message n with bit 0x08 >> (n - 1). Widget-free.
#include <QString>
#include <cstdint>

namespace zel {

// The message the byte marks (0: the synthesiser).
int PhoneMessageOf(uint8_t b, int count);
// The text of message `number` ("0: Syntezer" outside 1..count).
QString PhoneMessageTextOf(int number, int count);
// What a printout shows for a cell's text: the number the cell starts with
// as its message, or the cell's text beyond the count.
QString PhoneMessagePrintTextOf(const QString& cellText, int count);

} // namespace zel
