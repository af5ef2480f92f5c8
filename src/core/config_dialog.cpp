#include "core/config_dialog.h"

namespace zel {

TFormKonf* FormKonf = nullptr;

TFormKonf::TFormKonf(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKonf"));
}

} // namespace zel
