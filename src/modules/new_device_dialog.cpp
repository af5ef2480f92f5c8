#include "modules/new_device_dialog.h"

namespace zel {

TFormNowaCz* FormNowaCz = nullptr;

TFormNowaCz::TFormNowaCz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNowaCz"));
}

} // namespace zel
