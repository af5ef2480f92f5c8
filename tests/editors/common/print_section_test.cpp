// A printout section's parts: the window's controls as the builders read
// them, the printed values of a page's rows, and the print form filled
// from a section.
#include "editors/common/edit_controls.h"
#include "core/globals.h"
#include "core/grid_printout.h"
#include "editors/common/print_form_source.h"
#include "core/print_section.h"
#include "editors/common/print_values.h"
#include "core/range_error.h"
#include "editors/common/string_grid.h"
#include "test_support.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace zel;

namespace {

// Decodes a narrow literal as UTF-8, so expected text with Polish letters compares equal to the
// captions the window was given.
QString U(const char* s) { return QString::fromUtf8(s); }

// The tests write process-wide data such as PanelData, so the reset runs on both sides: a test
// neither starts from another's bytes nor leaves its own behind.
struct PrintSectionTest : ::testing::Test {
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

// A small window with a control of every kind a builder reads.
struct Window {
    // Must be declared before pages, whose initializer takes its address. As the root of the
    // widget tree it also deletes every control below it, which is why the raw pointers here need
    // no delete.
    QWidget form;
    QTabWidget* pages = new QTabWidget(&form);
    Window()
    {
        form.setObjectName(QStringLiteral("Form"));
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheetA"));
        // The page is created without a parent; addTab hands it to the tab widget. The ampersand
        // marks an accelerator and must be gone from the caption read back.
        pages->addTab(page, QStringLiteral("&Opcje"));
        (new QGroupBox(QStringLiteral("&Komunikacja"), page))->setObjectName(QStringLiteral("GroupBox1"));
        (new QLabel(QStringLiteral("Ilość & co"), page))->setObjectName(QStringLiteral("Label1"));
        // A doubled ampersand is Qt's escape for a literal one, so this caption has to read back
        // with a single "&", unlike the tab's, which loses its only one.
        auto* box = new QCheckBox(QStringLiteral("Tryb && test"), page);
        box->setObjectName(QStringLiteral("CheckBox1"));
        // Ticked on purpose: the printed-values test relies on this state differing from the
        // data's bit, to show that the tick is not what gets printed.
        box->setChecked(true);
        auto* rg = new TRadioGroup(QStringLiteral("RG1"), QStringLiteral("Format"),
                                   {QStringLiteral("Nie"), QStringLiteral("Format LV&&BY")}, page);
        rg->SetItemIndex(1);
        auto* spin = new QSpinBox(page);
        spin->setObjectName(QStringLiteral("SE1"));
        // These limits are what later turns 12 and 200 into 9, and -3 into 0.
        spin->setRange(0, 9);
        spin->setValue(4);
        auto* grid = new TStringGrid(3, 2, 1, 1, page);
        grid->setObjectName(QStringLiteral("SG1"));
        grid->SetCells(0, 0, QStringLiteral("Nr"));
        // Cells are addressed column first, then row. This one lies in the column hidden below, so
        // its text must still be readable while the width reads as 0.
        grid->SetCells(2, 1, QStringLiteral("stare"));
        grid->setColumnWidth(1, 40);
        grid->setColumnHidden(2, true);
        auto* memo = new QPlainTextEdit(page);
        memo->setObjectName(QStringLiteral("Memo1"));
        // The blank middle line has to survive as an empty string, while the closing line end must
        // not add a fourth line.
        memo->setPlainText(QStringLiteral("jeden\n\ntrzy\n"));
    }
};

} // namespace

TEST_F(PrintSectionTest, TheWindowsControlsAsTheBuildersReadThem)
{
    Window w;
    const WidgetPrintSource src(&w.form);
    EXPECT_EQ(src.Caption(QStringLiteral("TabSheetA")), QStringLiteral("Opcje")) << "a page: its tab's text";
    EXPECT_EQ(src.Caption(QStringLiteral("GroupBox1")), QStringLiteral("Komunikacja"));
    EXPECT_EQ(src.Caption(QStringLiteral("Label1")), U("Ilość & co")) << "a label has no accelerator";
    EXPECT_EQ(src.Caption(QStringLiteral("CheckBox1")), QStringLiteral("Tryb & test"));
    EXPECT_EQ(src.Caption(QStringLiteral("RG1")), QStringLiteral("Format"));
    EXPECT_EQ(src.Caption(QStringLiteral("NoSuch")), QString());
    EXPECT_EQ(src.ItemText(QStringLiteral("RG1"), 1), QStringLiteral("Format LV&BY"));
    // The group has two items, so 2 is one past the end; like -1 for no choice, it gives an empty
    // text.
    EXPECT_EQ(src.ItemText(QStringLiteral("RG1"), 2), QString());
    EXPECT_EQ(src.ItemText(QStringLiteral("RG1"), -1), QString());
    EXPECT_EQ(src.ControlValue(QStringLiteral("RG1")), 1);
    EXPECT_EQ(src.ControlValue(QStringLiteral("CheckBox1")), 1);
    EXPECT_EQ(src.ControlValue(QStringLiteral("SE1")), 4);
    EXPECT_EQ(src.SpinValue(QStringLiteral("SE1"), 12), 9) << "kept to the spin edit's range";
    EXPECT_EQ(src.SpinValue(QStringLiteral("SE1"), -3), 0);
    EXPECT_EQ(src.Lines(QStringLiteral("Memo1")), (QStringList{QStringLiteral("jeden"), QString(), QStringLiteral("trzy")}));

    const PrintGrid g = src.Grid(QStringLiteral("SG1"));
    ASSERT_EQ(g.ColCount(), 3);
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.colWidths[1], 40);
    EXPECT_EQ(g.colWidths[2], 0) << "a hidden column";
    EXPECT_EQ(g.Cell(0, 0), QStringLiteral("Nr"));
    EXPECT_EQ(g.Cell(2, 1), QStringLiteral("stare"));

    // A source without a window is allowed: captions come back empty and the grid has no columns.
    const WidgetPrintSource none(nullptr);
    EXPECT_EQ(none.Caption(QStringLiteral("GroupBox1")), QString());
    EXPECT_EQ(none.Grid(QStringLiteral("SG1")).ColCount(), 0);
}

TEST_F(PrintSectionTest, PrintedValuesFollowThePageAndCountFailedBounds)
{
    Window w;
    const WidgetPrintSource src(&w.form);
    // One object serves the whole test, so its failure count covers all the calls made up to each
    // check of Failures().
    PrintValues v(src);
    PanelData[10] = 0x01;
    bool gate = true;
    // The gate is captured by reference, so changing the local variable later enables or disables
    // this same row without rebuilding it.
    const ControlRow box{QStringLiteral("CheckBox1"), BitFlag(FieldRef::Fixed(10), 0), [&gate] { return gate; }};
    EXPECT_EQ(v.Check(box), QStringLiteral("Tak"));
    PanelData[10] = 0;
    // The second argument asks for the dash, which replaces the value only while the gate is
    // closed; here it is open, so the cleared bit prints.
    EXPECT_EQ(v.Check(box, true), QStringLiteral("Nie"));
    // Disabled by its gate: the dash where the printout says so; never what
    // the control holds (ticked, here, by an earlier data set): the data's
    // bit when the page fills the box while disabled, else no value (the
    // box stands unticked).
    gate = false;
    EXPECT_EQ(v.Check(box, true), QStringLiteral(" ---"));
    EXPECT_EQ(v.Check(box), QStringLiteral("Nie"));
    PanelData[10] = 0x01;
    EXPECT_EQ(v.Check(box), QStringLiteral("Nie"));
    ControlRow shown = box;
    shown.flags |= kFillDisabled;
    EXPECT_EQ(v.Check(shown), QStringLiteral("Tak"));
    PanelData[10] = 0;
    EXPECT_EQ(v.Check(shown), QStringLiteral("Nie"));
    // With mask 0x03 and values {0, 1}, byte 0x01 selects item 1. The dash for a radio group ends
    // in a space, the check box's does not.
    const ControlRow rg{QStringLiteral("RG1"), MaskedChoice(FieldRef::Fixed(11), 0x03, {0, 1}), [&gate] { return gate; }};
    EXPECT_EQ(v.Radio(rg, true), QStringLiteral(" --- "));
    gate = true;
    PanelData[11] = 0x01;
    EXPECT_EQ(v.Radio(rg), QStringLiteral("Format LV&BY"));
    ControlRow spin{QStringLiteral("SE1"), ByteNumber(FieldRef::Fixed(12))};
    PanelData[12] = 200;
    EXPECT_EQ(v.Spin(spin), QStringLiteral("9"));
    // A range that follows the data keeps the value, not the window's range.
    PanelData[12] = 12;
    spin.range = [] { return std::pair{1, 15}; };
    EXPECT_EQ(v.Spin(spin), QStringLiteral("12"));
    PanelData[12] = 0;
    EXPECT_EQ(v.Spin(spin), QStringLiteral("1"));
    // Bringing 200 down to 9 or 0 up to 1 is normal clamping and does not count as a failure.
    EXPECT_EQ(v.Failures(), 0);

    // Grid cells from the rows; a greyed cell prints empty, the shown text
    // where the builder asks for it, the window's cells elsewhere.
    CellCodec cells = TextCells([](GridCell c) { return QStringLiteral("t%1").arg(c.row); });
    cells.display = [](GridCell c) { return QStringLiteral("s%1").arg(c.row); };
    cells.greyed = [](GridCell c) { return c.col == 2; };
    // The block covers columns 1 and 2 of row 1; the corner cell outside it keeps the window's
    // "Nr". Greyed column 2 prints empty although the window holds "stare" there.
    const GridRows rows{QStringLiteral("SG1"), {{1, 2, 1, 1, cells}}};
    PrintGrid g = v.Grid(rows);
    EXPECT_EQ(g.Cell(0, 0), QStringLiteral("Nr"));
    EXPECT_EQ(g.Cell(1, 1), QStringLiteral("t1"));
    EXPECT_EQ(g.Cell(2, 1), QString()) << "greyed";
    EXPECT_EQ(v.Grid(rows, PrintCellText::Shown).Cell(1, 1), QStringLiteral("s1"));
    // The last argument raises the row count from the window's 2 to 4.
    g = v.Grid(rows, PrintCellText::Stored, 4);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.colWidths[2], 0) << "the window's widths stay";

    // A field outside the image: the placeholder, counted once per field.
    const ControlRow outside{QStringLiteral("SE1"), ByteNumber(FieldRef::Fixed(1024))};
    EXPECT_EQ(v.Spin(outside), kFieldPlaceholder);
    EXPECT_EQ(v.Check(ControlRow{QStringLiteral("CheckBox1"), BitFlag(FieldRef::Fixed(2000), 1)}), kFieldPlaceholder);
    EXPECT_EQ(v.Failures(), 2);
}

TEST_F(PrintSectionTest, ThePrintFormHoldsTheSectionItIsGiven)
{
    TFormDrukSG form;
    // What an earlier section left: more columns, a hidden one, SGA shown.
    form.SG->setColumnCount(6);
    form.SG->setRowCount(6);
    form.SG->setColumnHidden(1, true);
    form.SG->setItem(5, 5, new QTableWidgetItem(QStringLiteral("stare")));
    form.PrintNotes << QStringLiteral("notatka");

    // The shell is not passed to BeginPrintSection, yet its status text opens the header line, so
    // it and DataFileName must be set up before that call. The title is the file name without its
    // extension.
    test::TestShellHost shell;
    shell.statusText = QStringLiteral("HalkV6");
    DataFileName = QStringLiteral("Sklep.C06");
    PrintSectionData s = BeginPrintSection(QStringLiteral("Opcje"), QStringLiteral(" (2)"));
    EXPECT_EQ(s.title, QStringLiteral("Sklep"));
    EXPECT_EQ(s.headerLine, QStringLiteral("HalkV6 :  Opcje (2)")) << "the status bar's version text first";
    s.grids[0] = EmptyPrintGrid(2, 3);
    SetPrintCell(s.grids[0], 1, 2, QStringLiteral("Tak"));
    // Column 5, row 5 lies outside the 2 by 3 grid: the write is dropped and the grid does not
    // grow, as the form's counts below confirm.
    SetPrintCell(s.grids[0], 5, 5, QStringLiteral("poza"));
    s.grids[2] = EmptyPrintGrid(1, 1);
    s.grids[2].visible = true;
    s.grids[2].colWidths[0] = 0;
    PrintGrid from = EmptyPrintGrid(2, 2);
    SetPrintCell(from, 1, 1, QStringLiteral("x"));
    // Columns and rows 0 to 1 of the source land at column 0, row 1, so its cell (1, 1) replaces
    // the "Tak" at column 1, row 2.
    CopyPrintCells(from, 0, 1, 0, 1, s.grids[0], 0, 1);
    form.FillSection(s);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Opcje"));
    EXPECT_EQ(form.PrintTitle, QStringLiteral("Sklep"));
    EXPECT_EQ(form.PrintHeaderLine, QStringLiteral("HalkV6 :  Opcje (2)"));
    EXPECT_TRUE(form.PrintNotes.isEmpty());
    EXPECT_EQ(form.SG->columnCount(), 2);
    EXPECT_EQ(form.SG->rowCount(), 3);
    EXPECT_FALSE(form.SG->isColumnHidden(1)) << "the section's widths, not the last ones";
    // QTableWidget takes the row first, the reverse of the print grid's order: item(2, 1) is the
    // cell written as column 1, row 2.
    EXPECT_EQ(form.SG->item(2, 1)->text(), QStringLiteral("x")) << "copied over the cell";
    // Blank cells need an item too, since item() returns null where none was set and this line
    // dereferences it.
    EXPECT_EQ(form.SG->item(0, 0)->text(), QString());
    // Reads the grids back from the form. Grid 0 counts as visible without being marked so above,
    // while 1 and 3, which the section left alone, do not.
    const PrintGridSet printed = form.GridData();
    EXPECT_TRUE(printed[0].visible);
    EXPECT_FALSE(printed[1].visible);
    EXPECT_TRUE(printed[2].visible);
    EXPECT_EQ(printed[2].colWidths[0], 0) << "a hidden column prints nothing";
    EXPECT_FALSE(printed[3].visible);
}
