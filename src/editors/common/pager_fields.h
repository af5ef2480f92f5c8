#pragma once
// The pager dialog (FormPager, pager_dialog.h) as one declaration: the
// operator's list CBx_Name under "Typ pagera:", the parameters ME_par under
// "Parametry identyfikacji:" (twelve hexadecimal digits shown in pairs),
// "OK" and "Anuluj". No control is bound: the dialog fills itself from the
// pager block when it shows and stores only on "OK". The notification
// printouts take the captions from here. Widget-free.
#include "editors/common/page_decl.h"

namespace zel {

// ME_par's mask: six pairs of characters upper-cased, "-" between them,
// the separators not part of the text.
QString PagerParametersMask();

PageDecl PagerDialogDecl();

} // namespace zel
