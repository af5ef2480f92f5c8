#pragma once
// The program's table of families (core/panel_families.h): the Zol, Dax and
// Halk panels, the GSM module and the radio base, in the open dialog's
// order. Built here, where every editor and module window is seen; the
// wiring binds it.
#include "core/panel_families.h"

#include <span>

namespace zel {

std::span<const PanelFamilyRow> ProgramFamilies();

} // namespace zel
