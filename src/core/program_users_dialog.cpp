#include "core/program_users_dialog.h"

namespace zel {

TFormProgUser* FormProgUser = nullptr;

TFormProgUser::TFormProgUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormProgUser"));
}

} // namespace zel
