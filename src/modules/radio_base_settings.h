#pragma once
// The radio base window's settings as one declaration of the editor kit:
// the polling period, the problem signalling and the output polarity over
// their RadioBaseMap bytes (marked against PanelDataCopy). Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

const PageDecl& RadioBaseSettingsPage();

} // namespace zel
