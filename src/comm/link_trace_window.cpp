#include "comm/link_trace_window.h"

namespace zel {

TFormTesty* FormTesty = nullptr;

TFormTesty::TFormTesty(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTesty"));
}

} // namespace zel
