#pragma once
// The zones page of the Dax editor as one declaration: SG_Str (for zones A
// and B the inputs that belong to the zone, that are blocked automatically
// and that are blocked when no exit follows arming, each row through its
// own named parameter) and the zone and keypad option boxes CheckBox14..29.
// Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

QStringList DaxZoneRowTitles();
// The byte behind row 1..6 of SG_Str.
FieldRef DaxZoneRowByte(int row);
GridRows DaxZonesGrid();
PageDecl DaxZonesPageDecl();

} // namespace zel
