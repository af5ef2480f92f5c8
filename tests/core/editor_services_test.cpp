#include "core/editor_services.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {

// A radio base window that records what reaches it and keeps the window
// variable as a real window does.
class FakeRadioBase : public RadioBaseServices {
public:
    FakeRadioBase() { FormRbz = this; }
    ~FakeRadioBase() override { if (FormRbz == this) FormRbz = nullptr; }
    QWidget* Widget() override { return nullptr; }
    bool IsShowing() const override { return showing; }
    void ShowWindow() override { showing = true; }
    void CloseWindow() override { delete this; }
    QString ControllerVersion() const override { return {}; }
    bool LevelMonitoring() const override { return false; }
    void Button1Click() override {}
    void Button2Click() override {}
    void Button3Click() override {}
    void FillDeviceGrid() override {}
    void FillBaseSettings() override {}
    void FormShow() override {}
    void ReceiveBaseFrame() override { ++frames; }
    bool showing = false;
    int frames = 0;
};

struct EditorServicesTest : ::testing::Test {
    void SetUp() override { ResetEditorServices(); }
    void TearDown() override
    {
        CloseServiceWindow(FormRbz);
        ResetEditorServices();
    }
};

} // namespace

TEST_F(EditorServicesTest, KeypadImageNameTables)
{
    EXPECT_EQ(LcdUserNamesOffset, 262);
    EXPECT_EQ(LcdZoneNamesOffset, 1094);
    EXPECT_EQ(LcdInputNamesOffset, 1174);
    EXPECT_EQ(LcdOutputNamesOffset, 1430);
    // Sixteen input names of 16 bytes end where the output names begin.
    EXPECT_EQ(LcdNameOffset(LcdInputNamesOffset, 17), LcdOutputNamesOffset);
    EXPECT_EQ(LcdNameOffset(LcdZoneNamesOffset, 1), 1094);
    EXPECT_EQ(LcdNameOffset(LcdZoneNamesOffset, 4), 1094 + 48);
}

TEST_F(EditorServicesTest, LevelToPercentTable)
{
    const std::pair<int, int> cases[] = {{0, 0}, {19, 0}, {20, 0}, {21, 2}, {30, 25},
                                         {40, 50}, {59, 97}, {60, 100}, {127, 100}};
    for (auto [level, pct] : cases) EXPECT_EQ(LevelToPercent(level), pct) << level;
}

TEST_F(EditorServicesTest, ModuleRoutinesGoToTheWindowWhileItExists)
{
    // No window: harmless no-ops.
    ReceiveBaseFrame();
    ReceiveGsmFrames();
    ReceiveReceiverFrame();
    RequestRemoteEntry(-1);

    auto* w = new FakeRadioBase;
    EXPECT_EQ(FormRbz, w);
    ReceiveBaseFrame();
    EXPECT_EQ(w->frames, 1);

    CloseServiceWindow(FormRbz);
    EXPECT_EQ(FormRbz, nullptr);
    ReceiveBaseFrame(); // the window is gone: nothing happens
}
