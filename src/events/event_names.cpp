/*
 * Forwards each name lookup to a shared field reader, adding no range check itself.
 */
#include "events/event_names.h"

#include "core/field_codecs.h"
#include "core/globals.h"

namespace zel {

QString EventLcdNameText(int base, int n) { return LcdNameText(LcdData[0], base, n); }
QString EventZolNameText(int base, int n) { return NameFieldText(PanelData, base, n); }

} // namespace zel
