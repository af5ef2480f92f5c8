#include "events/event_filter_dialog.h"

namespace zel {

TFormEventSort* FormEventSort = nullptr;

TFormEventSort::TFormEventSort(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEventSort"));
}

} // namespace zel
