/*
 * Drives the inputs grid of the editor window with simulated typing, keys and mouse, then compares
 * the bytes of PanelData, the cell texts and the change marks. A test chooses a panel version, may
 * fill the image first, opens the page through OpenInputs or Open, and acts on the grid and its
 * pick list. PanelData is the edited image and PanelDataCopy the reference behind the marks, so a
 * test that fills the image itself copies it across before opening. Further tests cover geometry:
 * scrolling, column sizing and the labels that follow the columns.
 */
#include "core/field_codecs.h"
#include "core/value_texts.h"
#include "halk_editor_support.h"
#include "double_click.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

using namespace zel;
using namespace zel::test;

namespace {

// Keeps the grid and the pick list found in the window opened last. Both pointers stay null until
// OpenInputs has run, and a test that calls Open itself has to look the grid up again.
class HalkInputsPageTest : public HalkEditorTest {
protected:
    void OpenInputs(int panelType = 6)
    {
        // The version is set before the window opens, so the page is built for it. Calling
        // UseVersion again leaves the image alone, which ShowsTheStoredValuesWithTheirUnits needs:
        // it fills PanelData first and calls OpenInputs afterwards.
        UseVersion(panelType);
        Open(QStringLiteral("TabSheetWe"));
        grid = Grid("SG_we");
        list = Find<QListWidget>("ChListBox");
    }
    TStringGrid* grid = nullptr;
    QListWidget* list = nullptr;
};

} // namespace

TEST_F(HalkInputsPageTest, EditsStoreAtTheParametersOffsetAndMarkTheCell)
{
    // One row per case: what the user types (or toggles) in a cell, the byte
    // at the parameter's offset afterwards, and the cell's text.
    struct Case {
        // Row r is input r, so its byte lies at offset r - 1. Times in column 5 count steps of 16
        // ms: 4095 gives 255 steps, shown as 4080 ms., and 100 gives 6, shown as 96 ms. Typing 10,
        // less than one step, still stores 1. Columns 7 and 8 hold BCD (45 becomes 0x45), columns
        // 9 and 10 plain binary. Columns 11 to 18 are bits 7 down to 0 of one byte.
        int col, row;
        const char* typed; // nullptr: space on a bit cell
        const ParamDef* param;
        int offset;
        int expected;
        const char* shown;
    } cases[] = {
        {5, 1, "4095", &czulosc_we, 0, 255, "4080 ms."},
        {5, 2, "10", &czulosc_we, 1, 1, "16 ms."},
        {5, 3, "100", &czulosc_we, 2, 6, "96 ms."},
        {6, 4, "3", &typ_czujnik, 3, 3, "3: EOL"},
        {6, 5, "9", &typ_czujnik, 4, 5, "5: 2EOL/NO"},
        {7, 6, "17", &typ_wejscia, 5, 0x17, nullptr},
        {8, 7, "45", &czas_na_we, 6, 0x45, "45 sek."},
        {9, 8, "300", &t_nar_max, 7, 255, "255 sek."},
        {10, 9, "12", &t_braku_max, 8, 12, "12 godz."},
        {11, 10, nullptr, &opcje_we, 9, 0x80, " X"},
        {18, 11, nullptr, &opcje_we, 10, 0x01, " X"},
    };
    OpenInputs();
    for (const Case& c : cases) {
        if (c.typed) {
            Type(grid, c.col, c.row, QString::fromLatin1(c.typed));
        } else {
            Key(grid, c.col, c.row, Qt::Key_Space);
        }
        EXPECT_EQ(PanelData[c.param->a + c.offset], c.expected) << c.col << "," << c.row;
        // The reaction row has no literal text here, because its wording comes from
        // ReactionTypeText and is compared after the loop.
        if (c.shown) {
            EXPECT_EQ(grid->Cells(c.col, c.row), U(c.shown)) << c.col << "," << c.row;
        }
        EXPECT_TRUE(Marked(grid, c.col, c.row)) << c.col << "," << c.row;
    }
    EXPECT_EQ(grid->Cells(7, 6), ReactionTypeText(17, true));
}

TEST_F(HalkInputsPageTest, ShowsTheStoredValuesWithTheirUnits)
{
    UseVersion(6);
    // A stored zero reads as one step, 16 ms., the same text as a stored 1.
    PanelData[czulosc_we.a] = 0;
    // BCD again: 0x15 has to show reaction 15, not 21.
    PanelData[typ_wejscia.a + 1] = 0x15;
    PanelData[czas_na_we.a + 2] = 0x30;
    PanelData[opcje_we.a + 3] = 0x81;
    // Each input name takes 16 characters, so index 4 is the name of input 5, shown in row 5.
    LcdData[0][LcdInputNamesOffset + 16 * 4] = 'D';
    // With the reference equal to the image, nothing counts as changed, which the unmarked cell
    // checked below relies on.
    PanelDataCopy = PanelData;
    OpenInputs();
    EXPECT_EQ(grid->Cells(5, 1), U("16 ms."));
    EXPECT_EQ(grid->Cells(7, 2), ReactionTypeText(15, true));
    EXPECT_EQ(grid->Cells(8, 3), U("30 sek."));
    // 0x81 has bits 7 and 0 set, which are the two outer option columns, 11 and 18. Column 12 is
    // bit 6 and stays empty.
    EXPECT_EQ(grid->Cells(11, 4), kFlagCellText);
    EXPECT_EQ(grid->Cells(18, 4), kFlagCellText);
    EXPECT_EQ(grid->Cells(12, 4), QString());
    EXPECT_TRUE(grid->Cells(0, 5).startsWith(QStringLiteral("5: D")));
    EXPECT_FALSE(Marked(grid, 5, 1));
    int height = 0, width = 0;
    for (int r = 0; r < grid->RowCount(); ++r) height += grid->rowHeight(r);
    for (int c = 0; c < grid->ColCount(); ++c) width += grid->columnWidth(c);
    // Either the columns fit or there is a scroll bar to reach them. The sizes depend on fonts and
    // style, so neither outcome is demanded by itself.
    EXPECT_TRUE(width <= grid->viewport()->width() || grid->horizontalScrollBar()->isVisible()) << "every column within reach";
    EXPECT_TRUE(height <= grid->viewport()->height() || grid->verticalScrollBar()->isVisible()) << "every row within reach";
}

// Columns wider than the page (long value texts in some languages, a
// column the user widened) do not push the grid past its page: it scrolls
// sideways to its last column, the "Opcje" heading following it.
TEST_F(HalkInputsPageTest, AGridWiderThanItsPageScrollsSidewaysToItsLastColumn)
{
    OpenInputs();
    // Pending layout work has to finish first, or the page width taken as the reference could
    // still change.
    QApplication::processEvents();
    QWidget* page = grid->parentWidget()->parentWidget();
    const int pageWidth = page->width();
    // One column as wide as the whole viewport guarantees that all columns together are too wide
    // for it, whatever the fonts.
    grid->setColumnWidth(7, grid->viewport()->width());
    QApplication::processEvents();
    EXPECT_EQ(page->width(), pageWidth) << "the page keeps its width";
    EXPECT_LE(grid->mapTo(page, QPoint(grid->width(), 0)).x(), page->width()) << "the grid stays on its page";
    // An assertion that ends the test, since the checks below mean nothing if there is nowhere to
    // scroll.
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0) << "it scrolls sideways";
    Select(grid, 18, 1);
    QApplication::processEvents();
    // The model index takes row then column, the reverse of the column, row order of Select and
    // Cells.
    const QRect last = grid->visualRect(grid->model()->index(1, 18));
    EXPECT_TRUE(grid->viewport()->rect().contains(last)) << "the last column scrolled into view";
    auto* options = Find<QLabel>("StaticText6");
    ASSERT_NE(options, nullptr);
    // Heading and column are both mapped into the grid's parent, so their edges can be compared
    // directly even though the grid is scrolled.
    const QRect heading(options->mapTo(grid->parentWidget(), QPoint(0, 0)), options->size());
    const QRect column(grid->viewport()->mapTo(grid->parentWidget(), last.topLeft()), last.size());
    EXPECT_LE(heading.left(), column.left()) << "the heading stands over its columns";
    // The heading may end up to two pixels short of the column's right edge.
    EXPECT_GE(heading.right() + 2, column.right());
}

TEST_F(HalkInputsPageTest, ZoneCellOfAnInputIsOneBitOfTheZoneWord)
{
    OpenInputs();
    Key(grid, 3, 9, Qt::Key_Space); // zone C, input 9
    // Each zone has a 16-bit word, low byte first, with input n at bit n - 1. Zone C is the third
    // word, at offsets 4 and 5, so input 9 lands in bit 0 of offset 5 and offset 4 must stay zero.
    EXPECT_EQ(PanelData[we_strefy0.a + 4], 0x00);
    EXPECT_EQ(PanelData[we_strefy0.a + 5], 0x01); // bit 8 of the third word
    EXPECT_TRUE(Marked(grid, 3, 9));
    // The neighbours share the word or the row with the edited cell, yet a mark belongs to a
    // single bit.
    EXPECT_FALSE(Marked(grid, 3, 8));
    EXPECT_FALSE(Marked(grid, 2, 9));
    // Edited back: unmarked, as the data say.
    const QPoint cell = grid->visualRect(grid->model()->index(9, 3)).center();
    // A double click toggles a bit cell just as the space key does, so this clears the bit again.
    DoubleClick(grid->viewport(), cell);
    EXPECT_EQ(PanelData[we_strefy0.a + 5], 0x00);
    EXPECT_FALSE(Marked(grid, 3, 9));
}

TEST_F(HalkInputsPageTest, PickListsOfLineAndReactionTypes)
{
    OpenInputs(6);
    // The position in the list is the reaction number, stored as BCD: item 12 becomes 0x12.
    Pick(grid, 7, 1, list, 12);
    EXPECT_EQ(PanelData[typ_wejscia.a], 0x12);
    EXPECT_EQ(grid->Cells(7, 1), ReactionTypeText(12, true));
    Key(grid, 7, 2, Qt::Key_Menu);
    // Version 6 offers reactions 0 to 20, hence 21 entries, and the hint of the column ends with
    // the last of them.
    EXPECT_EQ(list->count(), 21);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(grid->Handler()->CellHint(7, 2).endsWith(ReactionTypeText(20, true)));

    Pick(grid, 6, 3, list, 4);
    EXPECT_EQ(PanelData[typ_czujnik.a + 2], 4);
    // One line for each line type from 0 to 5, the same upper limit that typed values are clamped
    // to.
    EXPECT_EQ(grid->Handler()->CellHint(6, 3).split(u'\n').size(), 6);
    EXPECT_EQ(grid->Handler()->CellHint(13, 3), U("Automatycznie blokowana po 1 alarmie\n(AUTORESET 1)"));
    EXPECT_EQ(grid->Handler()->CellHint(5, 3), QString());

    // Bit and value columns other than the two types open no list.
    for (int col : {1, 5, 8, 11}) {
        Key(grid, col, 4, Qt::Key_Menu);
        EXPECT_FALSE(list->isVisible()) << col;
    }
}

TEST_F(HalkInputsPageTest, VersionFiveOffersReactionsUpToNineteen)
{
    OpenInputs(5);
    Key(grid, 7, 1, Qt::Key_Menu);
    // Version 5 stops at reaction 19, so there is one entry fewer than in version 6, and the hint
    // has to agree with the list.
    EXPECT_EQ(list->count(), 20);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(grid->Handler()->CellHint(7, 1).split(u'\n').size(), 20);
    // Typed reactions are clamped to 20 whatever the version lists: the
    // whole number typed counts, never its first digit alone.
    for (const auto& [typed, stored] : {std::pair{"20", 0x20}, std::pair{"25", 0x20}, std::pair{"19", 0x19},
                                        std::pair{"7", 0x07}}) {
        // Each pass types over the value left by the one before in the same cell. 25 is clamped to
        // 20 and stored as 0x20.
        Type(grid, 7, 1, QString::fromLatin1(typed));
        EXPECT_EQ(PanelData[typ_wejscia.a], stored) << typed;
    }
}

TEST_F(HalkInputsPageTest, AnInputParameterTheVersionLacksIsAbsentAndOneThatRunsOutFailsOnce)
{
    struct Case {
        // With the location 1020, input n is read from 1020 + n - 1: input 4 takes the last byte
        // of the image, 1023, and input 5 is the first one outside it.
        uint16_t location;  // of czas_na_we
        size_t boxes;       // the fill of Open and the refresh: one box each at most
        QString first, last; // cells of inputs 1 and 16
        bool firstEditable;
    } cases[] = {
        // A definition file that does not name it: blank, grey, no box.
        {kParamUndefined, 0, QString(), QString(), false},
        // Defined, but inputs 5..16 lie outside the image: the box stays.
        {1020, 2, U("00 sek."), kFieldPlaceholder, true},
    };
    for (const Case& c : cases) {
        CloseEditor();
        UseVersion(4);
        // Overridden after UseVersion and before Open, so that the page is filled from this
        // location.
        czas_na_we.a = c.location;
        // A marker in the last byte of the image, which has to survive the filling of the page and
        // the attempt to edit input 16.
        PanelData[kPanelDataSize - 1] = 0x33;
        // Created before Open so that the boxes raised while the page is filled are counted too.
        MessageRecorder boxes;
        Open(QStringLiteral("TabSheetWe"));
        grid = Grid("SG_we");
        EXPECT_EQ(boxes.Messages().size(), c.boxes) << c.location;
        EXPECT_EQ(grid->Cells(8, 1), c.first) << c.location;
        EXPECT_EQ(grid->Cells(8, 16), c.last) << c.location;
        EXPECT_EQ(grid->SelectCell(8, 1), c.firstEditable) << c.location;
        // Refusing the selection or refusing the editor both pass. The second call runs only if
        // the cell could be selected.
        EXPECT_FALSE(grid->SelectCell(8, 16) && grid->EditCurrentCell()) << c.location;
        EXPECT_EQ(grid->CellEditor(), nullptr) << c.location;
        EXPECT_EQ(PanelData[kPanelDataSize - 1], 0x33) << c.location;
        // Removes the marker, since neither CloseEditor nor UseVersion is relied on to clear the
        // image for the next pass.
        PanelData[kPanelDataSize - 1] = 0;
    }
}

TEST_F(HalkInputsPageTest, ColumnsAreSizedInTheHeadingRowAndTheLabelsFollow)
{
    OpenInputs();
    auto* options = Find<QLabel>("StaticText6");
    const int labelLeft = options->x();
    // The right edge of column 5 in viewport coordinates. Pressing there in the heading row and
    // dragging resizes the column.
    const int edge = grid->columnViewportPosition(5) + grid->columnWidth(5);
    const int y = grid->rowHeight(0) / 2;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(grid->viewport(), QPoint(edge + 20, y));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(edge + 20, y));
    // The drag of 20 pixels takes the column from 55 to 75, and the label standing over the later
    // columns moves by the same 20.
    EXPECT_EQ(grid->columnWidth(5), 75);
    EXPECT_EQ(options->x(), labelLeft + 20);

    // A double click on the heading of a value column fits its width.
    PanelData[t_braku_max.a] = 255;
    // The byte was written straight into the image, so the page has to be refreshed before the
    // cell holds the long text to be measured.
    form->PC1Change();
    const QPoint heading(grid->columnViewportPosition(10) + 10, y);
    DoubleClick(grid->viewport(), heading);
    // The fitted width is that of the longest text, here 255 godz., plus 5 pixels.
    EXPECT_EQ(grid->columnWidth(10), grid->fontMetrics().horizontalAdvance(QStringLiteral("255 godz.")) + 5);
}
