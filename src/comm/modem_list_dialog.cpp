#include "comm/modem_list_dialog.h"

namespace zel {

TFormModem* FormModem = nullptr;

TFormModem::TFormModem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormModem"));
}

} // namespace zel
