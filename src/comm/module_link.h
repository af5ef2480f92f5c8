#pragma once
// What the serial link needs of the module windows' layer above it, beyond
// the on-demand windows it reaches through core/editor_services.h (FormRadio,
// FormTrevo, FormRbz): whether the remote-learning wizard (TFormNewPlt) shows
// (it stops the response time-out) and the radio base's signal-level chart
// (TFormLVLST), fed from the level stream. The modules library implements it
// (modules/module_link.h); the wiring routine binds it once.
namespace zel {

class ModuleLink {
public:
    virtual ~ModuleLink() = default;
    virtual bool NewRemoteDialogShowing() const = 0;
    // One level sample (percent) of a series; marker: the sample's top bit.
    virtual void AddLevelSample(int series, int value, bool newSeries, bool marker) = 0;
    // The chart moves on by n samples.
    virtual void ScrollLevelChart(int n) = 0;
};

void BindModuleLink(ModuleLink* link);
// The bound link; nullptr, reported as a programming error, while unbound.
ModuleLink* TheModuleLink();
bool ModuleLinkBound();

} // namespace zel
