#pragma once
// The options page of the Dax editor as one declaration: the 17 option
// boxes of its table (each box's Tag names its option byte and bit), the
// transmission on outputs 4/5, the global times, the four timers, the
// counting inputs, the ring count, and the shared rows over the Dax
// traits (dialing, telephone-fault delay, clock correction, download
// numbers and codes, service password). Widget-free.
//
// Showing the page changes no byte: no control of this page writes its
// value back when it is filled (the ring count, the telephone-fault delay,
// the clock correction, RG_56 and the download number are stored only when
// the user changes them).
#include "editors/common/page_decl.h"

#include <span>

namespace zel {

// One option check box: Tag div 10 the option byte 1..7, Tag mod 10 the bit.
struct DaxOptionBox {
    const char* name;
    int tag;
    const char* caption;
};
// The 17 boxes of the options page's table, in the form's order.
std::span<const DaxOptionBox> DaxOptionsPageBoxes();
// The 16 boxes of the zones page (CheckBox14..29) and CheckBox30 of the
// monitoring page.
std::span<const DaxOptionBox> DaxZoneOptionBoxes();
const DaxOptionBox& DaxMonitoringSuspendBox();
// A box's declaration in `group` (any of the three tables, by its name).
ControlDecl DaxOptionBoxDecl(const char* name, const QString& group);

// RG_56 ("Transmisja na OUT4/5") from option bytes 2 and 3: 0 none, 1
// "Format PC16OUT", 2 "Format UA".
int DaxOutputTransmissionItem(uint8_t optionByte2, uint8_t optionByte3);
// The ring count's range by version: 0..7 below PanelType 100, else 1..15.
int DaxRingCountMin();
int DaxRingCountMax();

// Timer n (1..4): its function nibble of tim_fun (timers 1, 2 in the first
// byte, high nibble first) and the function cell's text.
int DaxTimerFunction(int timer);
void SetDaxTimerFunction(int timer, int function);
QString DaxTimerFunctionCellText(int timer, int function);
// The highest timer function a Dax panel has.
inline constexpr int kDaxLastTimerFunction = 9;

PageDecl DaxOptionsPageDecl();

} // namespace zel
