#pragma once
// The Dax outputs: five outputs whose fields are parameters of their own
// (typ_wy1..5, lista_lwy1..5, czas_wy1..5, opcje_wy1..5), a one-byte input
// list, two zones and a trigger grid of two rows; the kit's outputs page shows them.
// Widget-free.
#include "editors/common/shared_output_rows.h"

namespace zel {

inline constexpr int kDaxOutputs = 5;
// Zones A and B: bits 0 and 1 of an output's zone nibble.
inline constexpr int kDaxZones = 2;
inline constexpr int kDaxLastOutputFunction = 41;

const OutputLayout& DaxOutputLayout();

} // namespace zel
