#include "comm/dax_keypad_window.h"

namespace zel {

TFormKeypadDax* FormKeypadDax = nullptr;

TFormKeypadDax::TFormKeypadDax(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKeypadDax"));
}

} // namespace zel
