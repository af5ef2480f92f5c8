#pragma once
// What the serial link asks of the module windows (comm/module_link.h): the
// remote-learning wizard TFormNewPlt and the signal-level chart TFormLVLST
// (permanent forms), the GSM module and radio receiver windows while they
// exist. The wiring routine binds the one object of
// this class.
#include "comm/module_link.h"

namespace zel {

class ModuleWindowsLink : public ModuleLink {
public:
    bool NewRemoteDialogShowing() const override;
    // The level chart's live series (TFormLVLST).
    void AddLevelSample(int series, int value, bool newSeries, bool marker) override;
    void ScrollLevelChart(int n) override;
    void GsmLinkOpening() override;
    std::vector<RemoteNameEntry> RemoteNameList() const override;
};

} // namespace zel
