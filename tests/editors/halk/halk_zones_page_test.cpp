/*
 * Checks the zones page of the Halk editor, whose two grids show 16-bit words of PanelData bit by
 * bit. OpenZones sets the version, opens the window and finds the grids; a test then presses space
 * on a cell and reads the word back through Word. Preset bytes are written and copied to
 * PanelDataCopy before the page opens, so that no cell starts out marked.
 */
#include "core/field_codecs.h"
#include "editors/halk/halk_zones_fields.h"
#include "halk_editor_support.h"
#include "double_click.h"

using namespace zel;
using namespace zel::test;

namespace {

class HalkZonesPageTest : public HalkEditorTest {
protected:
    void OpenZones(int panelType = 6)
    {
        UseVersion(panelType);
        Open(QStringLiteral("TabSheetStr"));
        str = Grid("SG_Str");
        so = Grid("SG_SO");
    }
    // The low byte comes first: inputs 1 to 8 are in the byte at location and 9 to 16 in the next.
    static uint16_t Word(int location) { return uint16_t(PanelData[location] | (PanelData[location + 1] << 8)); }
    TStringGrid* str = nullptr;
    TStringGrid* so = nullptr;
};

} // namespace

TEST(HalkZoneFields, LedPositionAndOtherZoneLetters)
{
    const uint16_t inputs135 = 0x15;
    EXPECT_EQ(LedPosition(inputs135, 1), QStringLiteral(" 1"));
    // The position is the input's rank among the set bits: 0x15 holds inputs 1, 3 and 5, so 3 is
    // the second.
    EXPECT_EQ(LedPosition(inputs135, 3), QStringLiteral(" 2"));
    EXPECT_EQ(LedPosition(inputs135, 5), QStringLiteral(" 3"));
    EXPECT_EQ(LedPosition(inputs135, 2), QString());
    EXPECT_EQ(LedPosition(0, 1), QString());
    EXPECT_EQ(LedPosition(0x0FFF, 12), QStringLiteral("12"));
    // Twelve positions is the limit. The thirteenth shows a question mark, while earlier inputs in
    // a longer set keep their number.
    EXPECT_EQ(LedPosition(0x1FFF, 13), QStringLiteral(" ?"));
    EXPECT_EQ(LedPosition(0xFFFF, 10), QStringLiteral("10"));
    const char* expected[4] = {"BCD", "ACD", "ABD", "ABC"};
    for (int z = 1; z <= 4; ++z)
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(OtherZoneLetter(z, k), QChar(expected[z - 1][k - 1])) << z << k;
}

TEST_F(HalkZonesPageTest, EachCellIsOneBitOfItsRowsWord)
{
    // In SG_Str the column picks the bit and the row the word; in SG_SO the row picks the bit and
    // the column the zone's word. Zone C is two words after zone A: 48 + 4 = 52.
    struct Case {
        bool options; // SG_SO, else SG_Str
        int col, row;
        int location; // of the word
        uint16_t after;
        const char* shown;
    } cases[] = {
        {false, 1, 1, 24, 0x0001, " X"},     // zone A members
        {false, 16, 2, 40, 0x8000, " a"},    // zone A auto-blocked, input 16
        {false, 2, 7, 666, 0x0002, " b"},    // zone B no-exit blocked
        {false, 4, 16, 38, 0x0008, " 1"},    // zone D LED
        {true, 3, 1, 52, 0x0001, " A"},      // zone C, first other zone
        {true, 1, 16, 48, 0x8000, " X"},     // zone A key confirmation
    };
    OpenZones(6);
    for (const Case& c : cases) {
        TStringGrid* g = c.options ? so : str;
        Key(g, c.col, c.row, Qt::Key_Space);
        EXPECT_EQ(Word(c.location), c.after) << c.col << "," << c.row;
        EXPECT_EQ(g->ShownText(c.col, c.row), U(c.shown)) << c.col << "," << c.row;
        // The cell's own text is one fixed string for a flag; the letter or number is worked out
        // when the cell is shown.
        EXPECT_EQ(g->Cells(c.col, c.row), kFlagCellText);
        EXPECT_TRUE(Marked(g, c.col, c.row));
        Key(g, c.col, c.row, Qt::Key_Space); // and back: unmarked
        EXPECT_EQ(Word(c.location), 0);
        EXPECT_FALSE(Marked(g, c.col, c.row));
    }
}

TEST_F(HalkZonesPageTest, LedRowsNumberTheShownInputsAndRenumberAtOnce)
{
    UseVersion(6);
    PanelData[we_wysw_s0.a] = 0x15; // inputs 1, 3, 5 on zone A's LED keypads
    PanelDataCopy = PanelData;
    OpenZones(6);
    EXPECT_EQ(str->ShownText(1, 4), QStringLiteral(" 1"));
    EXPECT_EQ(str->ShownText(3, 4), QStringLiteral(" 2"));
    EXPECT_EQ(str->ShownText(5, 4), QStringLiteral(" 3"));
    // Clearing input 3 turns 0x15 into 0x11, so input 5 moves from third to second although its
    // bit is untouched.
    Key(str, 3, 4, Qt::Key_Space);
    EXPECT_EQ(str->ShownText(5, 4), QStringLiteral(" 2"));
    EXPECT_FALSE(Marked(str, 5, 4)); // its own bit did not change
    EXPECT_TRUE(Marked(str, 3, 4));
}

TEST_F(HalkZonesPageTest, ZoneOptionsShowTheOtherZonesLetters)
{
    UseVersion(6);
    PanelData[opc_str0.a + 4] = 0x07; // zone C, rows 1..3
    PanelDataCopy = PanelData;
    OpenZones(6);
    EXPECT_EQ(so->ShownText(3, 1), QStringLiteral(" A"));
    EXPECT_EQ(so->ShownText(3, 2), QStringLiteral(" B"));
    // Zone C skips itself, so its third other zone is D.
    EXPECT_EQ(so->ShownText(3, 3), QStringLiteral(" D"));
    EXPECT_EQ(so->ShownText(3, 4), QString());
}

TEST_F(HalkZonesPageTest, NoExitRowsAreGreyAndPassedOverBeforeVersionThree)
{
    UseVersion(2);
    PanelData[we_blks_s0.a] = 0xFF;
    PanelDataCopy = PanelData;
    OpenZones(2);
    const QColor face = str->palette().color(QPalette::Button);
    EXPECT_EQ(str->CellColor(1, 3), face);
    EXPECT_EQ(str->CellTextColor(1, 3), face); // the mark does not show
    EXPECT_FALSE(str->SelectCell(1, 3));
    // Down from row 2 lands on 4 and Up from there on 2: the grey row 3 is stepped over both ways.
    Key(str, 1, 2, Qt::Key_Down);
    EXPECT_EQ(str->Row(), 4);
    QTest::keyClick(str, Qt::Key_Up);
    EXPECT_EQ(str->Row(), 2);
    // A double click on the grey row toggles nothing.
    const QPoint grey = str->visualRect(str->model()->index(3, 1)).center();
    DoubleClick(str->viewport(), grey);
    EXPECT_EQ(PanelData[we_blks_s0.a], 0xFF);

    // From version 3 the rows behave like the others.
    CloseEditor();
    OpenZones(3);
    EXPECT_TRUE(str->SelectCell(1, 3));
    // The byte kept its 0xFF through the reopening; column 1 is bit 0, so one press leaves 0xFE.
    Key(str, 1, 3, Qt::Key_Space);
    EXPECT_EQ(PanelData[we_blks_s0.a], 0xFE);
}
