#include "modules/level_chart_window.h"

namespace zel {

TFormLVLST* FormLVLST = nullptr;

TFormLVLST::TFormLVLST(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLVLST"));
}

} // namespace zel
