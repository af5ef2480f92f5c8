#include "editors/halk/lcd_input_dialog.h"

namespace zel {

TFormLcdWe* FormLcdWe = nullptr;

TFormLcdWe::TFormLcdWe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLcdWe"));
}

} // namespace zel
