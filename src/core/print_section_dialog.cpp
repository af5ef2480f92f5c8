/*
 * Constructing the dialog names it and leaves the global pointer untouched.
 */
#include "core/print_section_dialog.h"

namespace zel {

TFormPrn* FormPrn = nullptr;

TFormPrn::TFormPrn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrn"));
}

} // namespace zel
