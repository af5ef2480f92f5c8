#pragma once
// The tabs of TFormDn's table of pages: each tab sheet's objectName and
// caption, the main page control's and the monitoring page's. The window
// makes its tabs with these captions, and the printouts name their sections
// and sub-page headings with them (the language module's text where it has
// one), with or without the window. Widget-free.
#include "editors/common/declared_print_source.h"

#include <vector>

namespace zel {

const std::vector<DeclaredTab>& HalkPageTabs();
// The caption of a tab of the table (a name it does not have is a slip: it
// stops at once).
QString HalkTabCaption(const char* tab);

} // namespace zel
