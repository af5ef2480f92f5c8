/*
 * Passes the serial link's calls to the module windows. Each method tests its form pointer first,
 * so without the window it does nothing or gives an empty or false answer.
 */
#include "modules/module_link.h"

#include "core/link_trace.h"
#include "modules/level_chart_window.h"
#include "modules/remote_learning_wizard.h"

namespace zel {

bool ModuleWindowsLink::NewRemoteDialogShowing() const { return FormNewPlt && FormNewPlt->isVisible(); }

void ModuleWindowsLink::AddLevelSample(int series, int value, bool newSeries, bool marker)
{
    // newSeries arrives as restamp: it renews the header but clears no samples.
    if (FormLVLST) FormLVLST->AddLevelSample(series, value, newSeries, marker);
}

void ModuleWindowsLink::ScrollLevelChart(int n)
{
    if (FormLVLST) FormLVLST->ScrollLevelChart(n);
}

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
