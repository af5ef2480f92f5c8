#pragma once
// Doubles of the on-demand editor and module windows (core/editor_services.h)
// for the tests: each sets its window variable while it lives.
#include "core/editor_services.h"

#include <QString>
#include <string>
#include <vector>

namespace zel::test {

// A radio base or GSM window double would need the whole interface; the
// editors double records what the commands call.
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

class FakeRadioBase : public RadioBaseServices {
public:
    explicit FakeRadioBase(std::vector<std::string>* log) : log_(log) { FormRbz = this; }
    ~FakeRadioBase() override { if (FormRbz == this) FormRbz = nullptr; }
    QWidget* Widget() override { return nullptr; }
    bool IsShowing() const override { return showing; }
    void ShowWindow() override { showing = true; log_->push_back("rbz show"); }
    void CloseWindow() override { delete this; }
    QString ControllerVersion() const override { return controller; }
    bool LevelMonitoring() const override { return false; }
    void Button1Click() override { log_->push_back("rbz read"); }
    void Button2Click() override { log_->push_back("rbz cancel"); }
    void Button3Click() override { log_->push_back("rbz write"); }
    void FillDeviceGrid() override { log_->push_back("rbz devices"); }
    void FillBaseSettings() override { log_->push_back("rbz settings"); }
    void FormShow() override { log_->push_back("rbz formshow"); }
    void ReceiveBaseFrame() override {}
    bool showing = false;
    QString controller;

private:
    std::vector<std::string>* log_;
};

} // namespace zel::test
