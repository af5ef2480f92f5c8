#include "core/login_dialog.h"

namespace zel {

TFormHaslo* FormHaslo = nullptr;

TFormHaslo::TFormHaslo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormHaslo"));
}

} // namespace zel
