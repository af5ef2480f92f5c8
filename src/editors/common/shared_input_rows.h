#pragma once
// The cells the Halk and Dax inputs grids share: the sensitivity, line
// type, reaction type and delay formats and the eight option bits' hints.
// A family's grid places them in its own columns over its own parameters.
// Widget-free.
#include "editors/common/field_rows.h"

namespace zel {

// Sensitivity: the stored v is (ms + 8) div 16 (1..255); 0 shows as 16 ms.
uint8_t SensitivityFromText(const QString& typed);
QString SensitivityText(uint8_t stored);

// The two hint lines of option bit 7 .. bit 0 of opcje_we.
QString InputOptionHint(int bit);

// "9990" ms, stored as (ms + 8) div 16.
ByteFormat SensitivityFormat();
// Line type 0..5 with its pick list.
ByteFormat LineTypeFormat();
// Reaction types as packed BCD: the pick list 0..lastListed, a typed
// number above maxTyped stores maxTyped.
ByteFormat ReactionFormat(std::function<int()> lastListed, uint32_t maxTyped);
// The hint of a pick-list column: its lines.
QString PickListHint(const QStringList& items);

} // namespace zel
