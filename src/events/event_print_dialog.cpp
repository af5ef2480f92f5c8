#include "events/event_print_dialog.h"

namespace zel {

TFormDrukuj* FormDrukuj = nullptr;

TFormDrukuj::TFormDrukuj(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDrukuj"));
}

} // namespace zel
