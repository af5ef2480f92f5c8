#pragma once
// The Dax family's traits for the rows it shares with the Halk pages
// (editors/common/shared_option_rows.h): an option box's Tag div 10 is its
// option byte (1..4 ee_swtch1..4, 5 opc_man, 6 sygn_man, 7 _OpcjeSystem5),
// Tag mod 10 its bit; the download number is never escaped; the service
// password is one digit a byte; the pulse ratio and the clock correction
// serve every version. The Dax editor's pages are declared on these.
#include "editors/common/shared_option_rows.h"

namespace zel {

// Option byte 1..7; any other selector none.
FieldRef DaxOptionByte(int selector);
BitRef DaxOptionBit(int tag);
const PanelFamilyTraits& DaxFamily();

} // namespace zel
