// The monitoring page of the Zol editor, through the real TFormZol: the
// identifier, station numbers, formats, code grids, times and options,
// for ZolVersion 7, 8 and 9, and the panels that caption two boxes.
#include "core/field_codecs.h"
#include "editors/zol/zol_monitoring_fields.h"
#include "editors/zol/zol_options_fields.h"
#include "zol_editor_support.h"

#include <QLabel>

using namespace zel;
using namespace zel::test;

namespace {

class ZolMonitoringPageTest : public ZolEditorTest {
protected:
    // Image and copy start equal and zero here too, which the marking checks and the expected zero
    // bytes of this page's tests rely on.
    void OpenMonitoring(int version)
    {
        UseVersion(version);
        PanelData.fill(0);
        PanelDataCopy.fill(0);
        Open(QStringLiteral("TabSheet4"));
    }
};

} // namespace

TEST_F(ZolMonitoringPageTest, ControlsStoreTheirBytesForEachVersion)
{
    // Identifier and station numbers take two digits a byte, high nibble first, and unused places
    // of a station number hold A: "5551" is 55 51 AA. A zero digit of the identifier shows as a
    // space, so "7" comes back as " 7". The test time is stored hours first, two decimal digits a
    // byte. The test period is typed as days, hours, minutes but stored the other way round, so
    // "010203" puts 03 at index 0 and 01 at index 2.
    struct Case {
        int version;
        const char* control;
        const char* value;
        const ParamDef* param;
        int index;
        int expected;
        const char* shownAfterFill;
    } cases[] = {
        {7, "PanelIdEdit", "12A4", &IdCentr, 0, 0x12, "12A4"},
        {8, "PanelIdEdit", "12a4", &IdCentr, 1, 0xA4, "12A4"},
        {9, "PanelIdEdit", "7", &IdCentr, 1, 0x07, " 7"},
        {7, "TelS1", "5551", &NrStacji1, 0, 0x55, "5551"},
        {8, "TelS1", "5551", &NrStacji1, 2, 0xAA, "5551"},
        {9, "TelS2", "0B12", &NrStacji2, 0, 0x0B, "0B12"},
        {7, "ComboBox_FS1", "14", &iFormatS1, 0, 0x0E, "14"},
        {9, "ComboBox_FS2", "3", &iFormatS2, 0, 0x03, "3"},
        {8, "SE_OkrZaw", "30", &OkresZaw, 0, 30, "30"},
        {8, "SE_ACdel", "15", &iMaxBrakAC, 0, 15, "15"},
        {7, "ME_TMtest", "1230", &CzasTMO, 0, 0x12, "12:30"},
        {8, "ME_TMtest", "1230", &CzasTMO, 1, 0x30, "12:30"},
        {9, "ME_TMtest", "25", &CzasTMO, 0, 0x99, "  :  "}, // no test time
        {7, "ME_OMtest", "010203", &OkresTMO, 0, 0x03, "010203"},
        {8, "ME_OMtest", "010203", &OkresTMO, 2, 0x01, "010203"},
        {7, "CB4_0b", "", &iOpcjeT1, 0, 0x01, "1"},
        {8, "CB5_2", "", &iOpcjeT1, 1, 0x04, "1"},
        {9, "CB6_4", "", &iOpcje4, 0, 0x10, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ZolVersion " << c.version << " " << c.control << " " << c.value);
        OpenMonitoring(c.version);
        Edit(c.control, QString::fromLatin1(c.value));
        EXPECT_EQ(ParamByte(*c.param, c.index), c.expected);
        // The mark is checked while the edit has not yet been left, so it must follow the typing
        // and not wait for the focus to move.
        EXPECT_TRUE(Marked(Find<QWidget>(c.control)));
        Find<QWidget>("SE_OkrZaw")->setFocus(); // leaving the edit
        form->PageControl1Change();
        EXPECT_EQ(Shown(c.control), QString::fromLatin1(c.shownAfterFill));
    }
}

TEST_F(ZolMonitoringPageTest, CodeGridsStoreOneByteACode)
{
    // Codes are typed in hexadecimal, one byte a cell. In SG_KodyWe the column picks the parameter
    // and the row the input, at index row - 1. The other two grids change parameter along their
    // rows: in SG_KodySys, row 8 is the last byte of KdSyst1 and row 10 already the second of
    // KdSyst2. A single digit shows with a leading space.
    struct Case {
        int version;
        const char* grid;
        int col, row;
        const char* typed;
        const ParamDef* param;
        int index;
        int expected;
        const char* shown;
    } cases[] = {
        {7, "SG_KodyWe", 1, 1, "7", &KodyAlWe, 0, 0x07, " 7"},
        {8, "SG_KodyWe", 2, 3, "7A", &KodyRAlWe, 2, 0x7A, "7A"},
        {9, "SG_KodyWe", 4, 5, "E1", &KodyRSaWe, 4, 0xE1, "E1"},
        {8, "SG_KodyWe", 5, 2, "3B", &KodyBlk, 1, 0x3B, "3B"},
        {9, "SG_KodyWe", 6, 5, "C4", &KodyRBlk, 4, 0xC4, "C4"},
        {7, "SG_KodySTR", 1, 6, "31", &KodyZal, 5, 0x31, "31"},
        {8, "SG_KodySTR", 2, 7, "32", &KodWylWe, 0, 0x32, "32"},
        {8, "SG_KodySTR", 2, 9, "33", &KodKasAl, 0, 0x33, "33"},
        {9, "SG_KodySTR", 1, 14, "34", &Kod3PErr, 0, 0x34, "34"},
        {7, "SG_KodySys", 1, 8, "35", &KdSyst1, 7, 0x35, "35"},
        {8, "SG_KodySys", 1, 10, "36", &KdSyst2, 1, 0x36, "36"},
        {9, "SG_KodySys", 2, 7, "37", &ReSyst1, 6, 0x37, "37"},
        {9, "SG_KodySys", 2, 15, "38", &RESabKpd, 0, 0x38, "38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ZolVersion " << c.version << " " << c.grid << " " << c.col << "," << c.row);
        OpenMonitoring(c.version);
        TStringGrid* g = Grid(c.grid);
        Type(g, c.col, c.row, QString::fromLatin1(c.typed));
        EXPECT_EQ(ParamByte(*c.param, c.index), c.expected);
        // The refill turns the byte back into text, and the mark must survive it because the copy
        // still holds zero.
        form->PageControl1Change();
        EXPECT_EQ(g->Cells(c.col, c.row), QString::fromLatin1(c.shown));
        EXPECT_TRUE(Marked(g, c.col, c.row));
    }
}

TEST_F(ZolMonitoringPageTest, CellsWithoutACodePlaceCannotBeSelected)
{
    OpenMonitoring(7);
    TStringGrid* inputs = Grid("SG_KodyWe");
    EXPECT_FALSE(inputs->SelectCell(5, 1)); // block codes below version 8
    EXPECT_FALSE(inputs->SelectCell(6, 3));
    TStringGrid* arming = Grid("SG_KodySTR");
    // The places are missing cell by cell, not by whole rows: row 9 has no code in column 1, yet
    // column 2 of the same row holds KodKasAl.
    EXPECT_FALSE(arming->SelectCell(2, 8));
    EXPECT_FALSE(arming->SelectCell(1, 9));
    EXPECT_FALSE(arming->SelectCell(2, 12));
    TStringGrid* system = Grid("SG_KodySys");
    // Rows 8 to 14 have no code in the second column, while rows 7 and 15 on either side do.
    for (int r = 8; r <= 14; ++r) EXPECT_FALSE(system->SelectCell(2, r)) << r;
    ZolVersion = 8;
    // Which cells can be selected follows the version once the page is filled again.
    form->PageControl1Change();
    EXPECT_TRUE(inputs->SelectCell(5, 1));
}

TEST_F(ZolMonitoringPageTest, IdentifierCodesAndTitlesShowAsStored)
{
    // The values are written straight into the image behind the open page, and a single refill
    // then shows them all.
    OpenMonitoring(8);
    ParamByte(IdCentr, 0) = 0x12;
    ParamByte(IdCentr, 1) = 0x30;
    ParamByte(iFormatS1) = 0x2E;
    ParamByte(KodyAlWe, 1) = 0x00;
    WriteNameField(PanelData, OpisUz1.a, 1, QStringLiteral("    "));
    WriteNameField(PanelData, OpisUz1.a, 2, QStringLiteral("Anna"));
    WriteNameField(PanelData, OpisWe0.a, 3, QStringLiteral("Garaż"));
    form->PageControl1Change();
    EXPECT_EQ(Find<QLineEdit>("PanelIdEdit")->text(), QStringLiteral("123 "));
    EXPECT_EQ(ParamByte(IdCentr, 0), 0x12); // shown, not rewritten
    EXPECT_EQ(ParamByte(IdCentr, 1), 0x30);
    EXPECT_EQ(Find<QComboBox>("ComboBox_FS1")->currentIndex(), 14);
    // The list shows the low nibble alone, 0xE being item 14. The 2 in the high nibble has no
    // control here, and the fill must not drop it by storing the selection back.
    EXPECT_EQ(ParamByte(iFormatS1), 0x2E);
    // A zero code means none and shows as an empty cell, not as "0" or "00".
    EXPECT_EQ(Grid("SG_KodyWe")->Cells(1, 2), QString());
    // Compared without trimming: a name of nothing but spaces must add nothing after the colon.
    EXPECT_EQ(Grid("SG_KodySTR")->Cells(0, 1), QStringLiteral("U1:"));
    EXPECT_EQ(Grid("SG_KodySTR")->Cells(0, 2).trimmed(), QStringLiteral("U2: Anna"));
    EXPECT_EQ(Grid("SG_KodyWe")->Cells(0, 3).trimmed(), U("3: Garaż"));
    EXPECT_EQ(Grid("SG_KodyWe")->Handler()->CellHint(3, 0), U("Sabotaż "));
    // The full heading is offered as a hint over the heading row only; the code cells have none.
    EXPECT_EQ(Grid("SG_KodyWe")->Handler()->CellHint(3, 1), QString());
    EXPECT_EQ(Find<QComboBox>("ComboBox_FS1")->count(), 16);
    EXPECT_TRUE(Find<QComboBox>("ComboBox_FS1")->itemText(13).endsWith(U(" bez potwierdzeń")));
}

// The two option boxes without a caption of their own stand beside their
// panels, which are their captions: a click on a panel clicks its box, the
// panel names the box for accessibility, and its colour is the box's
// marking colour whenever the box is marked: on a click, when the page is
// filled with data that differ, and when a write makes them the same again.
TEST_F(ZolMonitoringPageTest, EachBoxStandsBesideItsPanelWhoseColourFollowsTheData)
{
    // The last digit of a tag is the bit: 52 is bit 2 in the second byte of iOpcjeT1, 64 is bit 4
    // of iOpcje4.
    for (const auto& [box, panelName, tag] : {std::tuple{"CB5_2", "Panel4", 52}, std::tuple{"CB6_4", "Panel5", 64}}) {
        SCOPED_TRACE(box);
        OpenMonitoring(8);
        auto* b = Find<QCheckBox>(box);
        auto* panel = Find<QLabel>(panelName);
        ASSERT_TRUE(b && panel);
        // Both rectangles are mapped to the window, since positions within different parents could
        // not be compared.
        const QRect rb(b->mapTo(form, QPoint(0, 0)), b->size()), rp(panel->mapTo(form, QPoint(0, 0)), panel->size());
        EXPECT_LT(rb.right(), rp.left()) << "the box stands before its caption";
        EXPECT_LE(std::abs(rb.center().y() - rp.center().y()), rp.height() / 2) << "on its line";
        EXPECT_EQ(panel->frameShape(), QFrame::NoFrame) << "the caption does not look like a button";
        EXPECT_EQ(panel->buddy(), b);
        EXPECT_EQ(b->accessibleName(), panel->text());
        // The palette is read anew at each call, so every check sees the colour of that moment.
        const auto colour = [panel] { return panel->palette().color(QPalette::Window); };
        EXPECT_NE(colour(), ChangedColor);

        Edit(box, {});
        EXPECT_EQ(colour(), ChangedColor) << "a click marks it";
        // The second click brings the bit back to the copy's value, and the mark must go with it.
        Edit(box, {});
        EXPECT_NE(colour(), ChangedColor);

        // The data set filled with the bit other than the copy's.
        ZolOptionBit(tag).Write(true);
        // The bit was set in the image without touching the box, so the box and its panel learn of
        // it only through this refill.
        form->PageControl1Change();
        EXPECT_TRUE(b->isChecked());
        EXPECT_EQ(colour(), ChangedColor) << "filled from data that differ";
        // A write: the copy takes the data, the window shows them again.
        PanelDataCopy = PanelData;
        // Data and copy now both have the bit set: the box stays checked but is no longer marked.
        form->PageControl1Change();
        EXPECT_EQ(colour(), FieldBinder::MarkColour(b));
        EXPECT_NE(colour(), ChangedColor) << "after the write";

        // A click on the caption clicks the box.
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
        // The box was checked, so this click clears it. The copy still has the bit set, which is
        // why an unchecked box is marked here: the colour tells of a difference, not of the tick.
        EXPECT_FALSE(b->isChecked());
        EXPECT_FALSE(ZolOptionBit(tag).Set());
        EXPECT_EQ(colour(), ChangedColor);
        // The copy still holds the bit at this point; OpenMonitoring zeroes it before the next box
        // is tried in a new window.
        CloseEditor();
    }
}
