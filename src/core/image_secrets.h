#pragma once
// The bytes of a panel's data image that hold secrets: the panel and the
// computer identifiers (the communication passwords) and the service code.
// An engine that traces a frame carrying part of the image passes these
// ranges to TraceFrame (core/link_trace.h), so that they come out as "**".
#include "core/link_trace.h"

namespace zel {

// The secret fields of the open PanelType's image that fall into the image
// bytes imageOffset .. imageOffset + length - 1, as ranges of a frame whose
// byte frameOffset holds image byte imageOffset. Halk and Dax images: the
// panel identifier, the computer identifier and the service code; the Zol
// family: its two identifiers. Fields the dictionary does not place are
// left out.
MaskedRanges ImageSecretRanges(int imageOffset, int length, int frameOffset);

} // namespace zel
