#include "comm/trouble_list_dialog.h"

namespace zel {

TFormAwarie* FormAwarie = nullptr;

TFormAwarie::TFormAwarie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAwarie"));
}

} // namespace zel
