#pragma once
// A double of the Halk editor window (core/editor_services.h) for the
// shell's command tests: it sets its window variable while it lives. The
// module windows are the program's own in the tests (made through the
// family table or their Create functions).
#include "core/editor_services.h"

#include <QString>
#include <string>
#include <vector>

namespace zel::test {

// It records what the commands call.
class FakeHalkEditor : public HalkEditorServices {
public:
    FakeHalkEditor() { FormDn = this; }
    ~FakeHalkEditor() override { if (FormDn == this) FormDn = nullptr; }
    QWidget* Widget() override { return nullptr; }
    bool IsShowing() const override { return showing; }
    void ShowWindow() override { showing = true; ++shown; }
    void CloseWindow() override { delete this; }
    void PC1Change() override { ++refreshed; }
    void ShowInfoText() override {}
    void Memo1Exit() override { ++memoCommits; }
    void ClearMemo1() override { ++memoClears; }
    void SetBitBtn1Enabled(bool) override {}
    void SetBitBtn2Enabled(bool) override {}
    void SetBitBtn3Enabled(bool) override {}
    QString TabSheetLCDCaption() const override { return QStringLiteral("Manipulatory LCD (4)"); }
    void PrintPageInfo() override { built.push_back("info"); }
    void PrintPageOptionsZones() override { built.push_back("options"); }
    void PrintPageInputsOutputs() override { built.push_back("inout"); }
    void PrintPageMonitoring() override { built.push_back("monitoring"); }
    void PrintPageNotification() override { built.push_back("notification"); }
    void PrintPageLcd() override { built.push_back("lcd"); }
    bool showing = false;
    int shown = 0, refreshed = 0, memoCommits = 0, memoClears = 0;
    std::vector<std::string> built;
};

} // namespace zel::test
