#include "comm/zol_keypad_window.h"

namespace zel {

TFormKeypadZol* FormKeypadZol = nullptr;

TFormKeypadZol::TFormKeypadZol(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKeypadZol"));
}

} // namespace zel
