/*
 * Defines an empty dialog and its global pointer, initially null.
 */
#include "editors/halk/pager_dialog.h"

namespace zel {

TFormPager* FormPager = nullptr;

TFormPager::TFormPager(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPager"));
}

} // namespace zel
