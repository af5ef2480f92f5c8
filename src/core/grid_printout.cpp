#include "core/grid_printout.h"

namespace zel {

TFormDrukSG* FormDrukSG = nullptr;

TFormDrukSG::TFormDrukSG(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDrukSG"));
}

} // namespace zel
