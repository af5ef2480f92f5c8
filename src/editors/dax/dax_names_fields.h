#pragma once
// The names page of the Dax editor as one declaration: the names of the
// eight inputs, five outputs, two zones and thirteen users in the first
// keypad image of LcdData, edited in place. A name that is empty (or
// blanks only) shows its default name; the default is written into the
// image only when the user stores it, so showing the page or printing it
// changes nothing. Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// The row label of user r (1..13): " M", " 1" .. " 9", "10" .. "12".
QString DaxUserLabel(int row);
// The name shown in row r of a names grid: the stored name, or its default.
// The inputs and outputs pages (and their printout) show the same names.
QString DaxInputName(int row);
QString DaxOutputName(int row);
QString DaxZoneName(int row);
QString DaxUserName(int row);

PageDecl DaxNamesPageDecl();

} // namespace zel
