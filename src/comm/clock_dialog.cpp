#include "comm/clock_dialog.h"

namespace zel {

TFormZegar* FormZegar = nullptr;

TFormZegar::TFormZegar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormZegar"));
}

} // namespace zel
