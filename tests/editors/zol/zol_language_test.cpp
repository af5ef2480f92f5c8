// The Zol editor in another language: the grid headings a page's fill
// writes keep the language module's texts, and the hints, units, format
// and test period words come from the string table (as a module replaces
// it), the test period's mask with words of any letters.
#include "zol_editor_support.h"

#include "core/language_module.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/zol/zol_inout_fields.h"
#include "editors/zol/zol_monitoring_fields.h"

#include <QLabel>

using namespace zel;
using namespace zel::test;

namespace {

class ZolLanguageTest : public ZolEditorTest {
protected:
    void TearDown() override
    {
        SetProgramLanguageModule(LanguageModule());
        ZolEditorTest::TearDown();
    }
    // A module with the headings of the two grids whose fill writes them.
    static void UseModule()
    {
        LanguageModule module;
        QString why;
        ASSERT_TRUE(module.Parse("[form FormZol]\n"
                                 "SG_WeZol.headings\tNo.|Input name|Line type|Sensitivity|Reaction type|Entry time\n"
                                 "SG_KodyWe.headings\tInput event codes|Alarm|Restore|Tamper|Restore|Bypass|Unbypass\n",
                                 &why))
            << why.toStdString();
        SetProgramLanguageModule(module);
    }
};

} // namespace

TEST_F(ZolLanguageTest, FilledGridHeadingsKeepTheModulesTexts)
{
    UseModule();
    UseVersion(8);
    for (int fill = 0; fill < 2; ++fill) {
        Open(QStringLiteral("TabSheet3"));
        TStringGrid* inputs = Grid("SG_WeZol");
        EXPECT_EQ(inputs->Cells(1, 0), QStringLiteral("Input name"));
        EXPECT_EQ(inputs->Cells(3, 0), QStringLiteral("Sensitivity"));
        EXPECT_EQ(inputs->Cells(5, 0), QStringLiteral("Entry time"));
        EXPECT_EQ(inputs->Cells(6, 0), QStringLiteral("A3")) << "a heading the module leaves";
        Open(QStringLiteral("TabSheet4"));
        TStringGrid* codes = Grid("SG_KodyWe");
        EXPECT_EQ(codes->Cells(0, 0), QStringLiteral("Input event codes"));
        EXPECT_EQ(codes->Cells(3, 0), QStringLiteral("Tamper"));
        EXPECT_EQ(codes->Handler()->CellHint(6, 0), QStringLiteral("Unbypass")) << "the heading is its hint";
    }
    // The printout's option column headings are the window's.
    EXPECT_EQ(ZolInputGridHeading(2), QStringLiteral("Line type"));
    EXPECT_EQ(ZolInputGridHeading(15), QStringLiteral("ALM"));
}

TEST_F(ZolLanguageTest, HintsUnitsFormatsAndTheTestPeriodComeFromTheStringTable)
{
    const StringOverride days(kUnitDaysText, QStringLiteral("days"));
    const StringOverride hours(kUnitHoursText, QStringLiteral("h"));
    const StringOverride minutes(kUnitMinutesText, QStringLiteral("min"));
    const StringOverride seconds(kUnitSecondsText, QStringLiteral("sec."));
    const StringOverride chime(kInputOptionHintText + 1, QStringLiteral("Chime on the keypad\n(CHIME)"));
    const StringOverride out1(kZolOut1HintText, QStringLiteral("Triggers OUT1"));
    const StringOverride tail(kZolUnacknowledgedText, QStringLiteral(" unacknowledged"));
    UseVersion(8);
    PanelData.fill(0);
    PanelDataCopy.fill(0);
    Open(QStringLiteral("TabSheet3"));
    TStringGrid* inputs = Grid("SG_WeZol");
    EXPECT_EQ(inputs->Handler()->CellHint(14, 1), QStringLiteral("Chime on the keypad\n(CHIME)"));
    EXPECT_EQ(inputs->Handler()->CellHint(15, 0), QStringLiteral("Triggers OUT1"));
    EXPECT_TRUE(inputs->ShownText(5, 1).endsWith(QStringLiteral(" sec."))) << inputs->ShownText(5, 1).toStdString();
    EXPECT_EQ(Find<QSpinBox>("SE_TA1")->suffix(), QStringLiteral(" sec."));

    Open(QStringLiteral("TabSheet4"));
    EXPECT_TRUE(Find<QComboBox>("ComboBox_FS1")->itemText(13).endsWith(QStringLiteral(" unacknowledged")));
    // The words of the test period are the mask's fixed characters, letters
    // of the mask notation ("a", "y") among them.
    QLineEdit* period = Find<QLineEdit>("ME_OMtest");
    EXPECT_EQ(period->displayText(), QStringLiteral("00 days 00 h 00 min"));
    TypeInto(period, QStringLiteral("010203"));
    EXPECT_EQ(PanelData[size_t(OkresTMO.a)], 0x03) << "minutes";
    EXPECT_EQ(PanelData[size_t(OkresTMO.a + 1)], 0x02) << "hours";
    EXPECT_EQ(PanelData[size_t(OkresTMO.a + 2)], 0x01) << "days";
    EXPECT_EQ(period->displayText(), QStringLiteral("01 days 02 h 03 min"));
    EXPECT_EQ(ZolTestPeriodShown(), QStringLiteral("01 days 02 h 03 min")) << "as the printout writes it";
}
