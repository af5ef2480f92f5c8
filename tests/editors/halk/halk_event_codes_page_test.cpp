// The event-code sub-pages of the monitoring page through the real editor
// window: typed codes to bytes and back, the dashed Telim form, the "+"
// marks, the station marks and the rows each version greys.
#include "editors/common/edit_controls.h"
#include "core/field_codecs.h"
#include "core/language_module.h"
#include "core/value_texts.h"
#include "halk_editor_support.h"

#include <QSpinBox>
#include <QTabWidget>

using namespace zel;
using namespace zel::test;

namespace {

// Prepares the panel image that the code grids read. PanelDataCopy is the state that changes are
// marked against, so a test that sets further bytes after Data copies the image again before it
// opens the page.
class HalkEventCodesTest : public HalkEditorTest {
protected:
    // Data of the version with a station format, a station mode and options.
    static void Data(int panelType, uint8_t format, uint8_t opcjeMon)
    {
        UseVersion(panelType);
        PanelData.fill(0);
        PanelData[225] = format;
        PanelData[227] = opcjeMon;
        PanelDataCopy = PanelData;
    }
};

} // namespace

TEST_F(HalkEventCodesTest, InputCodesPlainAndDashed)
{
    // With this option a code whose second digit is empty shows a plus in its place, except on the
    // last input.
    Data(6, 0, 0x20); // plain; "add the input's number"
    // Row 1 has one byte for each input from 320 on, so these are inputs 3 and 16. Row 2 begins at
    // 336.
    PanelData[320 + 2] = 0x30;
    PanelData[320 + 15] = 0x30;
    PanelData[336] = 0x10;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet14");
    TStringGrid* we = Grid("SG_KodyWE");
    EXPECT_EQ(we->RowCount(), 10) << "line block rows above version 5";
    EXPECT_EQ(we->Cells(0, 8), QStringLiteral("Zablokowanie linii             "));
    EXPECT_EQ(we->ShownText(3, 1), QStringLiteral("3+"));
    EXPECT_EQ(we->ShownText(16, 1), QStringLiteral(" 3")) << "no mark on the last input";
    EXPECT_EQ(we->Cells(1, 2), QStringLiteral(" 1"));

    // A code is stored with its digits swapped: "12" becomes 0x21. Rows 1 to 7 take 16 bytes each
    // from 320, so column 5 of row 3 is 320 + 2 * 16 + 4 = 356. Rows 8 and 9 lie apart, at 784 and
    // 800. A zero first digit shows as a blank, and small letters come back as capitals.
    struct { int col, row, location; const char* typed; uint8_t stored; const char* shown; } cases[] = {
        {1, 1, 320, "12", 0x21, "12"},
        {5, 3, 352 + 4, "A", 0xA0, " A"}, // one character: the high digit
        {2, 7, 416 + 1, "0F", 0xF0, " F"},
        {16, 8, 784 + 15, "21", 0x12, "21"},
        {1, 9, 800, "b3", 0x3B, "B3"},
    };
    for (const auto& c : cases) {
        Type(we, c.col, c.row, QString::fromLatin1(c.typed));
        EXPECT_EQ(PanelData[c.location], c.stored) << c.typed;
        EXPECT_EQ(we->Cells(c.col, c.row), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_TRUE(Marked(we, c.col, c.row)) << c.typed;
    }
    // Blanks store 0, which is what the copy holds at 320, so the mark goes away.
    Type(we, 1, 1, QStringLiteral("  "));
    EXPECT_EQ(PanelData[320], 0);
    EXPECT_FALSE(Marked(we, 1, 1)) << "edited back";

    // Telim: the dashed form, channels C..F store nothing for inputs.
    CloseEditor();
    // Format 13 selects the dashed form on version 6. The digits stay swapped, so 0x21 reads
    // "1-2", and a zero byte shows as an empty cell.
    Data(6, 13, 0);
    PanelData[320] = 0x21;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet14");
    we = Grid("SG_KodyWE");
    EXPECT_EQ(we->Cells(1, 1), QStringLiteral("1-2"));
    EXPECT_EQ(we->Cells(2, 1), QString());
    Type(we, 2, 1, QStringLiteral("34"));
    EXPECT_EQ(PanelData[321], 0x43);
    EXPECT_EQ(we->Cells(2, 1), QStringLiteral("3-4"));
    Type(we, 3, 1, QStringLiteral("C1"));
    EXPECT_EQ(PanelData[322], 0);
    EXPECT_EQ(we->Cells(3, 1), QString());
}

TEST_F(HalkEventCodesTest, StationMarksOnlyWhenBothStationsReceiveSeparately)
{
    Data(6, 0, 0x01); // station 1 only
    // All marks of the first station are set, so the hidden look below does not come from empty
    // data.
    PanelData[90] = 0xFF;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet14");
    TStringGrid* we = Grid("SG_KodyWE");
    EXPECT_FALSE(we->SelectCell(17, 1));
    const QColor face = we->palette().color(QPalette::Button);
    EXPECT_EQ(we->CellColor(17, 1), face);
    EXPECT_EQ(we->CellTextColor(17, 1), face) << "the marks do not show";

    CloseEditor();
    // Data clears the whole image, so the marks at 90 start from zero again.
    Data(6, 0, 0x03);
    OpenMonitoring(6, "TabSheet14");
    we = Grid("SG_KodyWE");
    EXPECT_EQ(we->CellColor(18, 1), we->palette().color(QPalette::Light));
    // Column 17 has its marks in byte 90 and column 18 in byte 91, with row 1 as bit 0. A byte has
    // room for eight rows, so row 9 shares bit 7 with row 8, and one key press marks both.
    Key(we, 17, 8, Qt::Key_Space);
    EXPECT_EQ(PanelData[90], 0x80) << "row 8 is bit 7";
    EXPECT_EQ(PanelData[91], 0x00);
    EXPECT_EQ(we->Cells(17, 9), kFlagCellText) << "and row 9 with it";
    EXPECT_TRUE(Marked(we, 17, 9));
    Key(we, 18, 2, Qt::Key_Space);
    EXPECT_EQ(PanelData[91], 0x02);
}

TEST_F(HalkEventCodesTest, InputCodesBelowVersionSixHaveSevenRows)
{
    Data(5, 13, 0); // Telim does not exist for version 5: plain form
    PanelData[320] = 0x21;
    PanelDataCopy = PanelData;
    OpenMonitoring(5, "TabSheet14");
    TStringGrid* we = Grid("SG_KodyWE");
    // The heading and seven rows of codes. Version 6 adds the two line block rows.
    EXPECT_EQ(we->RowCount(), 8);
    EXPECT_EQ(we->Cells(1, 1), QStringLiteral("12"));
}

TEST_F(HalkEventCodesTest, ZoneCodesRowsAndMarks)
{
    Data(6, 13, 0x13); // Telim, both stations, user numbers added
    // Each zone has 16 bytes from 432 on and three grid columns: the code and a mark for each
    // station. This is row 2 of the first zone, and 0x03 reads "3-0" because the low digit comes
    // first.
    PanelData[432 + 1] = 0x03;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet15");
    TStringGrid* str = Grid("SG_KodySTR");
    EXPECT_EQ(str->ShownText(1, 2), QStringLiteral("3-0"));
    Type(str, 4, 1, QStringLiteral("C1"));
    // The same entry stores nothing in the input grid.
    EXPECT_EQ(PanelData[448], 0x1C) << "zones keep the channels C..F";
    Type(str, 10, 17, QStringLiteral("12"));
    EXPECT_EQ(PanelData[296 + 3], 0x21) << "row 17: entry/exit of zone D, plain";
    EXPECT_EQ(str->Cells(10, 17), QStringLiteral("12"));
    EXPECT_FALSE(str->SelectCell(2, 17)) << "no station choice in rows 17 and 18";
    Key(str, 2, 9, Qt::Key_Space);
    // A mark column takes two bytes from 496 on, the first for rows 1 to 8.
    EXPECT_EQ(PanelData[497], 0x01) << "row 9: bit 0 of the second byte";
    Key(str, 12, 8, Qt::Key_Space);
    // Column 12 is the eighth mark column, so its bytes start at 496 + 7 * 2 = 510, and row 8 is
    // bit 7.
    EXPECT_EQ(PanelData[510], 0x80);

    // Version 5: row 6 is a grey bar that the arrows pass over.
    CloseEditor();
    Data(5, 0, 0x00);
    OpenMonitoring(5, "TabSheet15");
    str = Grid("SG_KodySTR");
    EXPECT_FALSE(str->SelectCell(1, 6));
    EXPECT_EQ(str->Cells(0, 6), QString()) << "no title";
    EXPECT_EQ(str->Cells(0, 7), QStringLiteral("Program. zegara RTC"));
    Key(str, 1, 5, Qt::Key_Down);
    // The bar cannot be selected, so an arrow key has to jump over it instead of stopping at row
    // 5. The way back up is checked as well.
    EXPECT_EQ(str->Row(), 7);
    QTest::keyClick(str, Qt::Key_Up);
    EXPECT_EQ(str->Row(), 5);
    // Station columns are out of use: Right goes to the next zone's code.
    Key(str, 1, 1, Qt::Key_Right);
    EXPECT_EQ(str->Col(), 4);

    CloseEditor();
    // In version 4 the same row is an ordinary code with a title of its own.
    Data(4, 0, 0x00);
    OpenMonitoring(4, "TabSheet15");
    EXPECT_TRUE(Grid("SG_KodySTR")->SelectCell(1, 6));
    EXPECT_EQ(Grid("SG_KodySTR")->Cells(0, 6), QStringLiteral("Wył. czuwania i alarmu"));
}

TEST_F(HalkEventCodesTest, SystemCodesTestTransmissionAndMainsDelay)
{
    Data(6, 0, 0x03);
    // Two decimal digits, one in each half of the byte: 0x45 is 45 in the spin box, not 69.
    PanelData[222] = 0x45;
    PanelData[16] = 0x99;
    PanelData[17] = 0x99;
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet16");
    TStringGrid* sys1 = Grid("SG_Sys1");
    TStringGrid* sys2 = Grid("SG_sys2");
    EXPECT_EQ(sys1->Cells(0, 1), SystemEventCodeText(304));
    EXPECT_EQ(sys2->Cells(0, 8), SystemEventCodeText(763));
    Type(sys1, 1, 16, QStringLiteral("12"));
    // Row 1 is at 304, so row 16 is 304 + 15 = 319.
    EXPECT_EQ(PanelData[319], 0x21);
    Type(sys2, 1, 9, QStringLiteral("34"));
    // The second grid does not run on in order: row 8 is at 763, but row 9 is at 756.
    EXPECT_EQ(PanelData[756], 0x43);
    Key(sys1, 3, 9, Qt::Key_Space);
    EXPECT_EQ(PanelData[95], 0x01) << "S2, rows 9..16: the second byte";

    auto* ac = Find<QSpinBox>("SE_ACdel");
    EXPECT_EQ(ac->value(), 45);
    ac->setValue(99);
    EXPECT_EQ(PanelData[222], 0x99);
    EXPECT_TRUE(Marked(ac));

    auto* time = Find<QLineEdit>("MaskEdit1");
    TypeInto(time, QStringLiteral("1230"));
    // The four typed digits fill two bytes, hours and then minutes, in reading order and not
    // swapped as the codes are.
    EXPECT_EQ(PanelData[16], 0x12);
    EXPECT_EQ(PanelData[17], 0x30);
    EXPECT_TRUE(Marked(time));

    auto* period = Find<QLineEdit>("ME_OMtest");
    ASSERT_TRUE(period->isEnabled());
    TypeInto(period, QStringLiteral("010230"));
    // Days, hours and minutes take one byte each, two decimal digits to a byte.
    EXPECT_EQ(PanelData[817], 0x01);
    EXPECT_EQ(PanelData[818], 0x02);
    EXPECT_EQ(PanelData[819], 0x30);
    EXPECT_TRUE(Marked(period));

    // Version 5 keeps the period beside the zone codes.
    CloseEditor();
    Data(5, 0, 0);
    OpenMonitoring(5, "TabSheet16");
    TypeInto(Find<QLineEdit>("ME_OMtest"), QStringLiteral("030405"));
    // Offset 5 in the blocks of the second, third and fourth zones is where row 6 would keep its
    // codes, the row that version 5 bars in the zone grid.
    EXPECT_EQ(PanelData[448 + 5], 0x03);
    EXPECT_EQ(PanelData[464 + 5], 0x04);
    EXPECT_EQ(PanelData[480 + 5], 0x05);

    // Version 3: no period, no output 4 codes.
    CloseEditor();
    Data(3, 0, 0);
    OpenMonitoring(3, "TabSheet16");
    EXPECT_FALSE(Find<QLineEdit>("ME_OMtest")->isEnabled());
    sys2 = Grid("SG_sys2");
    EXPECT_FALSE(sys2->SelectCell(1, 9));
    EXPECT_FALSE(sys2->SelectCell(1, 10));
    EXPECT_EQ(sys2->Cells(0, 10), QString());
    EXPECT_TRUE(sys2->SelectCell(1, 8));
}

TEST_F(HalkEventCodesTest, TelimHintNamesTheChannelAndTheSlotsMessage)
{
    Data(6, 13, 0);
    // The code "9-2" names channel 9 and slot 2, so the hint reads the byte at 768 + 2. Its digits
    // are swapped like those of a code, and 0x14 appears as 41.
    PanelData[768 + 2] = 0x14;
    PanelData[320] = 0x29; // "9-2"
    PanelDataCopy = PanelData;
    OpenMonitoring(6, "TabSheet14");
    TStringGrid* we = Grid("SG_KodyWE");
    EXPECT_EQ(we->Cells(1, 1), QStringLiteral("9-2"));
    EXPECT_EQ(we->Handler()->CellHint(1, 1), QStringLiteral("Kanal: S1 (Batterie)\nMeldung: Alarm             41"));
    // An empty cell gives no hint.
    EXPECT_EQ(we->Handler()->CellHint(2, 1), QString());
}

// The code grids' titles that the fill writes are the language module's
// row headings where it gives one, on every fill.
TEST_F(HalkEventCodesTest, TitlesKeepTheLanguageModulesRowHeadings)
{
    LanguageModule module;
    QString why;
    // Headings are separated by bars and counted from row 1. Seven bars after the first entry put
    // the next one on row 8, and the empty entries between keep the built-in titles.
    ASSERT_TRUE(module.Parse("[form FormDn]\nSG_KodyWE.rowheadings\tInput alarms|||||||Line bypass\n"
                             "SG_KodySTR.rowheadings\tArming\n",
                             &why))
        << why.toStdString();
    SetProgramLanguageModule(module);
    Data(6, 0, 0);
    for (int fill = 0; fill < 2; ++fill) {
        // The second pass makes the window anew, so the headings are checked on a fresh grid as
        // well.
        OpenMonitoring(6, "TabSheet14", fill == 1);
        EXPECT_EQ(Grid("SG_KodyWE")->Cells(0, 1), QStringLiteral("Input alarms"));
        EXPECT_EQ(Grid("SG_KodyWE")->Cells(0, 8), QStringLiteral("Line bypass"));
        EXPECT_EQ(Grid("SG_KodyWE")->Cells(0, 2), QString::fromUtf8("Sabotaż wejść")) << "an entry left empty";
        OpenMonitoring(6, "TabSheet15");
        EXPECT_EQ(Grid("SG_KodySTR")->Cells(0, 1), QStringLiteral("Arming"));
    }
    // Takes the headings away again for later tests, which expect the built-in titles.
    SetProgramLanguageModule(LanguageModule());
}
