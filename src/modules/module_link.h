#pragma once
// What the serial link asks of the module windows' permanent forms
// (comm/module_link.h): the remote-learning wizard TFormNewPlt and the
// signal-level chart TFormLVLST. The wiring routine binds the one object of
// this class.
#include "comm/module_link.h"

namespace zel {

class ModuleWindowsLink : public ModuleLink {
public:
    bool NewRemoteDialogShowing() const override;
    // The chart's series are not built yet: a sample is dropped with a
    // trace line.
    void AddLevelSample(int series, int value, bool newSeries, bool marker) override;
    void ScrollLevelChart(int n) override;
};

} // namespace zel
