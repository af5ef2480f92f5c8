/*
 * Binds the kit's outputs page to the Halk record layout and the version's function limit.
 */
#include "editors/halk/halk_outputs_page.h"

#include "editors/halk/halk_versions.h"

namespace zel {

HalkOutputsPage::HalkOutputsPage(QWidget* parent)
    : TOutputsPage(HalkOutputLayout(), HalkLastOutputFunction, 1050, parent)
{
    setObjectName(QStringLiteral("HalkOutputsPage"));
}

} // namespace zel
