#include "core/id_list_dialog.h"

namespace zel {

TFormIdList* FormIdList = nullptr;

TFormIdList::TFormIdList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIdList"));
}

} // namespace zel
