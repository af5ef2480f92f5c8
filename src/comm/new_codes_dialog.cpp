#include "comm/new_codes_dialog.h"

namespace zel {

TFormNewPswd* FormNewPswd = nullptr;

TFormNewPswd::TFormNewPswd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewPswd"));
}

} // namespace zel
