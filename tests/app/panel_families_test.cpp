// The program's table of families as the shell's commands see it through
// the wiring: which row a type finds, what the open dialog offers, which
// windows a load closes.
#include "commands_fixture.h"

#include "core/panel_families.h"
#include "modules/radio_base_window.h"

#include <QCoreApplication>

using namespace zel;
using namespace zel::test;

namespace {

struct PanelFamiliesTest : CommandsFixture {};

TEST_F(PanelFamiliesTest, EveryTypeFindsTheRowOfItsFamilyAndNoOtherTypeFindsOne)
{
    ASSERT_TRUE(PanelFamiliesBound()) << "the program's wiring binds the table";
    using K = FamilyKey;
    struct Case {
        int type;
        bool found;
        K key;
    };
    const Case cases[] = {
        {0, false, K::Halk},        {1, true, K::Halk},   {4, true, K::Halk},    {15, true, K::Halk},
        {16, false, K::Halk},       {79, false, K::Halk}, {80, true, K::Zol},    {95, true, K::Zol},
        {96, true, K::Dax},         {100, true, K::Dax},  {111, true, K::Dax},   {112, false, K::Halk},
        {224, false, K::Halk},      {225, true, K::RadioBase}, {239, true, K::RadioBase},
        {240, false, K::Halk},      {244, true, K::Gsm},  {245, false, K::Halk}, {255, false, K::Halk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const PanelFamilyRow* row = FamilyOf(c.type);
        ASSERT_EQ(row != nullptr, c.found);
        if (row) {
            EXPECT_EQ(row->key, c.key);
            EXPECT_EQ(FamilyRow(c.key), row) << "one row per family";
        }
    }
}

TEST_F(PanelFamiliesTest, TheOpenDialogOffersTheFamiliesDataFilesInTheirOrder)
{
    QString filter;
    SetFileDialogHook([&filter](const FileDialogRequest& r) {
        filter = r.filter;
        return QString(); // cancelled
    });
    OpenCommand();
    EXPECT_EQ(filter, QStringLiteral("Dane Zol/Dax/Halk|*.vdf;*.c??;*.c??.BAK|Dane Zol|*.C5?|Dane Dax|*.C6?|"
                                     "Dane Halk|*.C0?|Dane DOS|*.vdf;*.prd|Dane Trevo|*.CF?|Dane *.CE?|*.CE?|*.*|*.*"));
}

TEST_F(PanelFamiliesTest, ALoadClosesTheShowingWindowsOfTheFamiliesItDoesNotBelongTo)
{
    struct Case {
        int type;
        bool halkStays, baseStays;
    };
    // A Halk load closes the radio base; a radio base load the Halk
    // editor; a Zol or GSM load both.
    const Case cases[] = {{4, true, false}, {225, false, true}, {80, false, false}, {244, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* halk = new FakeHalkEditor;
        halk->showing = true;
        // The program's radio base window, shown on its own.
        ASSERT_NE(CreateRadioBaseWindow(nullptr), nullptr);
        ASSERT_TRUE(FormRbz->IsShowing());
        PanelType = uint8_t(c.type);
        RefreshAfterLoad();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // a closed window goes
        EXPECT_EQ(FormDn != nullptr, c.halkStays);
        EXPECT_EQ(FormRbz != nullptr, c.baseStays);
        CloseServiceWindow(FormDn);
        CloseServiceWindow(FormRbz);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
