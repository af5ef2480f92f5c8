#include "comm/rs_connection_dialog.h"

namespace zel {

TFormRsCon* FormRsCon = nullptr;

TFormRsCon::TFormRsCon(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRsCon"));
}

} // namespace zel
