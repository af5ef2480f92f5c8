#include "comm/leave_online_dialog.h"

namespace zel {

TFormOnLnOff* FormOnLnOff = nullptr;

TFormOnLnOff::TFormOnLnOff(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOnLnOff"));
}

} // namespace zel
