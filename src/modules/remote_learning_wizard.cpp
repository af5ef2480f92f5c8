#include "modules/remote_learning_wizard.h"

namespace zel {

TFormNewPlt* FormNewPlt = nullptr;

TFormNewPlt::TFormNewPlt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewPlt"));
}

} // namespace zel
