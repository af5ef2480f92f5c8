#include "comm/halk_keypad_window.h"

namespace zel {

TFormKeypad* FormKeypad = nullptr;

TFormKeypad::TFormKeypad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKeypad"));
}

} // namespace zel
