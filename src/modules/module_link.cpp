#include "modules/module_link.h"

#include "core/link_trace.h"
#include "modules/remote_learning_wizard.h"

namespace zel {

bool ModuleWindowsLink::NewRemoteDialogShowing() const { return FormNewPlt && FormNewPlt->isVisible(); }

void ModuleWindowsLink::AddLevelSample(int series, int value, bool newSeries, bool marker)
{
    TraceLine2(QStringLiteral("engine not built: AddLevelSample(%1,%2,%3,%4)")
                   .arg(series)
                   .arg(value)
                   .arg(int(newSeries))
                   .arg(int(marker)));
}

void ModuleWindowsLink::ScrollLevelChart(int n) { TraceLine2(QStringLiteral("engine not built: ScrollLevelChart(%1)").arg(n)); }

void ModuleWindowsLink::GsmLinkOpening()
{
    if (!FormTrevo) return;
    FormTrevo->SetConnectedVersion(QString());
    FormTrevo->SetLoggedIn(false);
}

std::vector<RemoteNameEntry> ModuleWindowsLink::RemoteNameList() const
{
    return FormRadio ? FormRadio->RemoteNameList() : std::vector<RemoteNameEntry>();
}

} // namespace zel
