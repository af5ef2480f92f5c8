#pragma once
// The options page of the Halk editor as rows: the 28 option check boxes
// (each box's Tag names its option byte and bit), the radio groups over the
// remaining option bits, the global times, counting inputs, timers, clock
// correction, keypad addresses, download numbers, communication codes and
// the service password. Widget-free.
#include "editors/common/field_rows.h"
#include "editors/common/shared_option_rows.h"

#include <span>

namespace zel {

// One option check box: Tag shr 4 selects the option byte 1..5, Tag and 7
// the bit; the box is enabled from the PanelType given (1: always).
struct HalkOptionBox {
    const char* name;
    int tag;
    int fromType;
    const char* caption;
};
// The form's table of option boxes, in its order (CheckBox1..27, CB_vis).
std::span<const HalkOptionBox> HalkOptionBoxes();

// Option byte 1..4 (ee_swtch1..4); option byte 5 at 816 from PanelType 6,
// 5 bytes after _zd_str0 for PanelType 5, none below; any other selector
// none.
FieldRef HalkOptionByte(int selector);
// The bit of an option box's Tag: Tag shr 4 the option byte, Tag and 7 the bit.
BitRef HalkOptionBit(int tag);

// CheckBox20 and CB_vis stand on the monitoring page's stations sub-page,
// whose rows hold them; the options page's rows hold the others.
bool HalkOptionBoxOnStationsPage(const char* name);
// The Halk traits of the rows it shares with the Dax options page: Tag
// shr 4 the option byte, Tag and 7 the bit; the escaped numbers above
// version 5; the packed service password, the pulse ratio and the clock
// correction from PanelType 4.
const PanelFamilyTraits& HalkFamily();
// The row of one option box of the table (by its name).
ControlRow HalkOptionBoxRow(const char* name);
// Its declaration (caption, Tag and row) in the group `group` of a page.
ControlDecl HalkOptionBoxDecl(const char* name, const QString& group);

// RG_56 ("Transmisja na OUT5/6") from option bytes 2 and 3.
int OutputTransmissionItem(uint8_t optionByte2, uint8_t optionByte3);

// The service password: up to 6 digits; from PanelType 4 packed two a byte
// (first digit high, 0xA no digit), below one digit a byte (10 no digit).
// The clock correction and the communication codes are the shared rows'
// (shared_option_rows.h).
QString ServicePasswordText();
void WriteServicePassword(const QString& text);

// Timer n (1..4): its function nibble of tim_fun and the function cell's text.
int TimerFunction(int timer);
void SetTimerFunction(int timer, int function);
QString TimerFunctionCellText(int timer, int function);

// A cell of SG_ADR (keypad line 1..4, column 1..4 for A..D).
QString KeypadAddressCell(int line, int col);

// The options page as one declaration: its groups, every control with its
// caption and row, and the grids' rows. The download numbers, codes,
// service password, clock correction, dialing and global grids are the
// shared declarations over HalkFamily().
PageDecl HalkOptionsPageDecl();
// The options page's rows (without the two boxes of the stations page).
std::vector<ControlRow> HalkOptionRows();
std::vector<GridRows> HalkOptionGrids();

// Row headings of SG_T and SG_L, titles of SG_TMR.
QStringList HalkGlobalTimeTitles();

} // namespace zel
