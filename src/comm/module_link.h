#pragma once
// What the serial link needs of the module windows' layer above it: whether
// the remote-learning wizard (TFormNewPlt) shows (it stops the response
// time-out), the radio base's signal-level chart (TFormLVLST), fed from the
// level stream, and what the link tells the on-demand module windows
// (core/editor_services.h: FormRadio, FormTrevo) while they exist. A module
// window that talks over the link receives its bytes as the link's client
// (comm/link_client.h). The modules library implements this interface
// (modules/module_link.h); the wiring routine binds it once.
#include "core/editor_services.h"

#include <vector>

namespace zel {

class ModuleLink {
public:
    virtual ~ModuleLink() = default;
    virtual bool NewRemoteDialogShowing() const = 0;
    // One level sample (percent) of a series; marker: the sample's top bit.
    virtual void AddLevelSample(int series, int value, bool newSeries, bool marker) = 0;
    // The chart moves on by n samples.
    virtual void ScrollLevelChart(int n) = 0;
    // The link is opened for the GSM module: the module window forgets the
    // connected module's version and its login.
    virtual void GsmLinkOpening() = 0;
    // The radio receiver window's RemoteNameList (the trace window lists
    // it); empty without that window.
    virtual std::vector<RemoteNameEntry> RemoteNameList() const = 0;
};

void BindModuleLink(ModuleLink* link);
// The bound link; nullptr, reported as a programming error, while unbound.
ModuleLink* TheModuleLink();
bool ModuleLinkBound();

} // namespace zel
