#include "events/event_names.h"

#include "core/field_codecs.h"
#include "core/globals.h"

namespace zel {

// STAND-IN until the parameter dictionary is joined: the built-in locations.
int ZolInputNamesBase() { return 432; }
int ZolUserNamesBase() { return 336; }

QString EventLcdNameText(int base, int n) { return LcdNameText(LcdData[0], base, n); }
QString EventZolNameText(int base, int n) { return NameFieldText(PanelData, base, n); }

} // namespace zel
