#pragma once
// The inputs page of the Dax editor as one declaration: SG_we with the
// eight inputs (zones A and B, sensitivity, line and reaction types, delay,
// the eight option bits) and the control input CTL (RG_CTLf, RG_CTLz over
// fun_aux). Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

inline constexpr int kDaxInputs = 8;
inline constexpr int kDaxSgWeCols = 15;
// The highest reaction type of a Dax panel; a typed number above stores it.
inline constexpr uint32_t kDaxLastReaction = 19;

QStringList DaxInputsHeadings();
QStringList DaxCtlFunctionItems();
QStringList DaxCtlRangeItems();

GridRows DaxInputsGrid();
PageDecl DaxInputsPageDecl();

} // namespace zel
