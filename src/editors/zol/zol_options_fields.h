#pragma once
// The Zol editor's option scheme and its options page as rows. Every option
// check box of the editor (those of the inputs and outputs page and of the
// monitoring page too) carries its place in its Tag: Tag div 10 the option
// byte selector 1..8, Tag mod 10 the bit; seven boxes take other tags from
// ZolVersion 9. A box the open version does not have is disabled and
// stores nothing. Showing a page writes nothing back: a value is stored
// only when the user edits its control. Widget-free.
#include "editors/common/page_decl.h"

#include <span>

namespace zel {

struct ZolOptionBox {
    const char* name;
    int tag;        // below ZolVersion 9
    int tagFrom9;   // from ZolVersion 9
    int minVersion; // enabled from this ZolVersion (0: always)
    const char* caption;
};
// Every option box of the editor, in the order of the option table.
std::span<const ZolOptionBox> ZolOptionBoxes();
const ZolOptionBox& ZolOptionBoxOf(const char* name);
// A box's tag for the open data's ZolVersion.
int ZolOptionTag(const ZolOptionBox& box);

// The byte of an option selector (1 iOpcje1 .. 8 the byte before iOpcje4);
// no field for any other selector.
FieldRef ZolOptionByte(int selector);
// The bit a tag names (no field for a tag outside 10..17, ..., 80..87).
BitRef ZolOptionBit(int tag);

// The row and the declaration of an option box standing in `group`.
ControlRow ZolOptionBoxRow(const char* name);
ControlDecl ZolOptionBoxDecl(const char* name, const QString& group);

// The service password HasloSerw: its six hexadecimal digits, of which only
// the decimal ones are shown; a text stored is extended with "A" to six
// characters, two characters a byte.
QString ZolServicePasswordText();
void WriteZolServicePassword(const QString& text);
// A communication code of 8 bytes as 16 hexadecimal digits; a text of
// other than 16 characters stores nothing.
QString ZolCommunicationCodeText(const ParamDef& code);
void WriteZolCommunicationCode(const ParamDef& code, const QString& text);

// A name field (16 characters) of PanelData: name n (1..) of the table at `names`.
FieldRef ZolNameField(const ParamDef& names, int n);
QString ZolNameText(const FieldRef& name);
bool ZolNameChanged(const FieldRef& name);
void WriteZolName(const FieldRef& name, const QString& text);
// The cells of a name grid: the name of `field(cell)` typed in place.
CellCodec ZolNameCells(std::function<FieldRef(GridCell)> field);

// A Zol telephone number of 8 bytes (high nibble first, "A" ends it).
QString ZolPhoneText(const ParamDef& number);
bool ZolPhoneChanged(const ParamDef& number);
// The keys the Zol numbers are typed with: digits and "B".."F".
QChar ZolPhoneKey(QChar key);
// The keys of the codes and identifiers: hexadecimal digits, upper case.
QChar ZolHexKey(QChar key);

// The options page: keypad, dialer and service options, clock correction,
// downloading numbers and codes, service password, the name grids.
PageDecl ZolOptionsPageDecl();

// Texts shared by the pages and the printout.
QString ZolSeconds(); // "sek."
QString ZolMinutes(); // "min."

} // namespace zel
