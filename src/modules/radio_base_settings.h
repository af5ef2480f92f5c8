#pragma once
// The radio base window's settings as one declaration of the editor kit:
// the polling period and the problem signalling over their RadioBaseMap
// bytes (marked against PanelDataCopy). Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

const PageDecl& RadioBaseSettingsPage();
// The output polarity of RB_NO / RB_NC beside the outputs grid: byte 1
// bit 0, set for NC (the two buttons share its mark).
FieldCodecPtr OutputPolarityCodec();

} // namespace zel
