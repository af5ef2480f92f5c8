#include "comm/session_window.h"

namespace zel {

TFormModProc* FormModProc = nullptr;

TFormModProc::TFormModProc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormModProc"));
}

} // namespace zel
