/*
 * Builds the printable grids of the Zol editor one section at a time: a Builder opens the section,
 * hands out its numbered grids to be filled cell by cell, and closes it. Captions come from a
 * Page, which pairs a page declaration with its rows, and control values are read through the
 * Builder's PrintValues. Because that one object does the reading, Done can hand its failures over
 * with the section, so Done has to be the last call. Cell positions are fixed numbers, so moving a
 * row also means adjusting the block headings and copied blocks that refer to it.
 */
#include "editors/zol/zol_printout.h"

#include "core/field_codecs.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"
#include "editors/common/print_values.h"
#include "editors/zol/zol_inout_fields.h"
#include "editors/zol/zol_monitoring_fields.h"
#include "editors/zol/zol_options_fields.h"

#include <algorithm>

namespace zel {

namespace {

QString Q(const char* latin1) { return QString::fromLatin1(latin1); }
QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

// One page's declaration with its rows, for the captions and values.
struct Page {
    explicit Page(PageDecl d) : decl(std::move(d)), rows(DeclaredRows(decl)) {}
    QString Caption(const char* name) const { return DeclaredCaption(decl, Q(name), QStringLiteral("FormZol")); }
    const ControlRow& Row(const char* name) const { return RowOf(rows, Q(name)); }
    const GridRows& GridRowsOf(const char* name) const { return GridOf(decl.grids, Q(name)); }
    // Has to stay declared before rows: members are initialised in declaration order, and rows is
    // built from this member after the constructor's argument has been moved into it.
    PageDecl decl;
    std::vector<ControlRow> rows;
};

struct Builder {
    Builder(const PrintFormSource& form, const QString& name) : values(form), section(BeginPrintSection(name)) {}
    // Replaces slot i by an empty grid and turns it on. The flag is set after the assignment
    // because that overwrites the whole grid. The reference points into section, so it is of no
    // use once Done has moved the section out.
    PrintGrid& Grid(int i, int cols, int rows)
    {
        PrintGrid& g = section.grids[size_t(i)];
        g = EmptyPrintGrid(cols, rows);
        g.visible = true;
        return g;
    }
    // Takes the failures before moving the section out. A value read after this call would go
    // unreported, and the builder cannot be used again.
    PrintSectionData Done()
    {
        section.boundFailures = values.Failures();
        return std::move(section);
    }
    PrintValues values;
    PrintSectionData section;
};

// Puts the unit behind the value, as in "30 sek."; Bracketed puts it behind the label instead, for
// cells that hold the bare number.
QString Unit(const QString& value, const QString& unit) { return value + u' ' + unit; }
QString Bracketed(const QString& label, const QString& unit) { return label + QStringLiteral(" (") + unit + u')'; }

// The item a combo box shows for its row's value (empty beyond the list).
QString Item(const QStringList& items, int index) { return index >= 0 && index < items.size() ? items[index] : QString(); }

// Only for rows whose codec is an IntCodec, such as those of the combo boxes: for another kind the
// cast yields null, and the result is not tested.
int IntOf(const ControlRow& row) { return dynamic_cast<const IntCodec*>(row.codec.get())->Read(); }

} // namespace

PrintSectionData ZolInfoSection(const PrintFormSource& form)
{
    Builder b(form, form.Caption(Q("TabSheet1")));
    const QStringList labels = form.Lines(Q("Memo2"));
    const QStringList text = form.Lines(Q("Memo1"));
    // The longer memo sets the height: 3 labels beside 5 lines of text give 5 rows, the last two
    // without a label.
    PrintGrid& sg = b.Grid(0, 2, int(std::max(labels.size(), text.size())));
    for (int r = 0; r < labels.size(); ++r) SetPrintCell(sg, 0, r, labels[r]);
    for (int r = 0; r < text.size(); ++r) SetPrintCell(sg, 1, r, text[r]);
    return b.Done();
}

PrintSectionData ZolOptionsSection(const PrintFormSource& form)
{
    Builder b(form, Slash(Slash(Slash(LoadStr(65073), LoadStr(64602)), LoadStr(65140)), LoadStr(65112)));
    // A reference, not a copy: Done reports the failures of b.values, so the reads have to go
    // through that same object.
    PrintValues& v = b.values;
    const Page options(ZolOptionsPageDecl());
    const Page inout(ZolInOutPageDecl());
    // Fills two neighbouring cells, the caption at col and the state at col + 1. The dash flag is
    // only passed on to PrintValues::Check.
    auto check = [&](const Page& p, PrintGrid& g, int col, int row, const char* name, bool dash = false) {
        SetPrintCell(g, col, row, p.Caption(name));
        SetPrintCell(g, col + 1, row, v.Check(p.Row(name), dash));
    };

    // Three blocks side by side: columns 0 and 1 keypad options, 3 and 4 dialer and service
    // options, 6 and 7 names. Columns 2 and 5 stay empty as gaps.
    PrintGrid& sg = b.Grid(0, 8, 21);
    SetPrintCell(sg, 0, 0, options.Caption("GroupBox1").toUpper());
    const char* const keypad[] = {"CB1_0", "CB1_4", "CB1_1", "CB1_2", "CB1_3", "CB2_0", "CB2_1", "CB2_2"};
    // Runs on through the three loops: 8 boxes take rows 1 to 8, the next 4 rows 9 to 12, the last
    // 4 rows 13 to 16. Row 17 stays empty before the fixed rows 18 to 20, so only one more box
    // fits here without overwriting them.
    int r = 1;
    for (const char* n : keypad) check(options, sg, 0, r++, n);
    for (const char* n : {"CB7_0", "CB7_2", "CB7_1n", "CB7_1"}) check(options, sg, 0, r++, n, true);
    for (const char* n : {"CB3_0", "CB3_1", "CB3_2", "CB3_3"}) check(options, sg, 0, r++, n);
    SetPrintCell(sg, 0, 18, Bracketed(options.Caption("Label3"), ZolSeconds()));
    SetPrintCell(sg, 1, 18, v.Spin(options.Row("SE_TWY")));
    SetPrintCell(sg, 0, 19, Bracketed(options.Caption("Label4"), ZolSeconds()));
    SetPrintCell(sg, 1, 19, v.Spin(options.Row("SE_TAL")));
    SetPrintCell(sg, 0, 20, Bracketed(options.Caption("GroupBox4"), options.Caption("Label5")));
    SetPrintCell(sg, 1, 20, v.Spin(options.Row("SpinEdit_kor")));

    SetPrintCell(sg, 3, 0, options.Caption("GroupBox2").toUpper());
    check(options, sg, 3, 1, "CB4_0");
    check(options, sg, 3, 2, "CB5_0");
    check(options, sg, 3, 3, "CB4_1");
    check(options, sg, 3, 4, "CB4_2");
    SetPrintCell(sg, 3, 5, options.Caption("RG_T1_4"));
    SetPrintCell(sg, 4, 5, v.Radio(options.Row("RG_T1_4")));
    SetPrintCell(sg, 3, 6, options.Caption("RG_T1_3"));
    SetPrintCell(sg, 4, 6, v.Radio(options.Row("RG_T1_3")));
    check(options, sg, 3, 7, "CB5_1");
    SetPrintCell(sg, 3, 8, options.Caption("Label1"));
    SetPrintCell(sg, 4, 8, v.Spin(options.Row("SE_dz")));
    SetPrintCell(sg, 3, 9, Bracketed(options.Caption("Label2"), ZolMinutes()));
    SetPrintCell(sg, 4, 9, v.Spin(options.Row("SE_tdel")));
    SetPrintCell(sg, 3, 11, options.Caption("GroupBox3").toUpper());
    check(options, sg, 3, 12, "CB6_0");
    check(options, sg, 3, 13, "CB5_3");
    SetPrintCell(sg, 3, 19, options.Caption("Label6"));
    SetPrintCell(sg, 4, 19, v.Text(options.Row("EditTelDwnl")));
    SetPrintCell(sg, 3, 20, options.Caption("Label7"));
    SetPrintCell(sg, 4, 20, v.Text(options.Row("TelDwnlPC")));

    // The name grids, both columns.
    const PrintGrid inputNames = v.Grid(options.GridRowsOf("SG_NazwyW"));
    // Columns 0 to 1 and rows 0 to 5 land at column 6, row 0. Row 6 stays empty, and the user
    // names follow from row 7, the row named in the block heading {7, 6, 7}.
    CopyPrintCells(inputNames, 0, 1, 0, 5, sg, 6, 0);
    const PrintGrid userNames = v.Grid(options.GridRowsOf("SG_NazwyU"));
    CopyPrintCells(userNames, 0, 1, 0, 6, sg, 6, 7);
    // Below row 0: the service options and the user names head blocks of their own.
    sg.blockHeadings = {{11, 3, 4}, {7, 6, 7}};

    // The input grid, and its option columns explained.
    PrintGrid& sga = b.section.grids[1];
    // The assignment replaces the whole grid, its visible flag included, so the flag is set
    // afterwards.
    sga = v.Grid(inout.GridRowsOf("SG_WeZol"));
    sga.visible = true;
    PrintGrid& sgb = b.Grid(2, 2, 11);
    SetPrintCell(sgb, 1, 0, LoadStr(65073));
    // Each option column of the input grid becomes a row here: column 6 goes to row 1 and column
    // 15 to row 10, which with the title row makes the 11 rows.
    for (int col = 6; col <= 15; ++col) {
        SetPrintCell(sgb, 0, col - 5, ZolInputGridHeading(col));
        QString hint = ZolInputColumnHint(col);
        // A hint may hold line breaks; as spaces they keep the text on one line of the cell.
        hint.replace(u'\n', u' ');
        SetPrintCell(sgb, 1, col - 5, hint);
    }

    // The three outputs one below the other, each under its own heading.
    PrintGrid& sgc = b.Grid(3, 4, 12);
    // Each triple is a row with its first and last column. Rows 0, 5 and 9 are where the three
    // group captions are written below; rows 4 and 8 stay empty between the outputs.
    sgc.blockHeadings = {{0, 0, 3}, {5, 0, 3}, {9, 0, 3}};
    const QString sec = ZolSeconds();
    auto time = [&](const char* spin, bool dash) {
        const QString s = v.Spin(inout.Row(spin), dash);
        // A dash stands for a missing value and gets no unit, while "12" becomes "12 sek.".
        return s.trimmed() == QStringLiteral("---") ? s : Unit(s, sec);
    };
    const QStringList types = ZolOutputTypeItems();
    auto type = [&](const char* list) {
        // The stored number is an index into the types of the open version; one beyond that list
        // prints as the label with nothing behind it.
        return inout.Caption("Label3") + u' ' + v.Value([&] { return Item(types, IntOf(inout.Row(list))); });
    };
    SetPrintCell(sgc, 0, 0, inout.Caption("GroupBox1").toUpper());
    check(inout, sgc, 0, 1, "CB6_1");
    SetPrintCell(sgc, 2, 1, inout.Caption("Label1"));
    SetPrintCell(sgc, 3, 1, time("SE_TA1", false));
    check(inout, sgc, 0, 2, "CB6_2");
    SetPrintCell(sgc, 2, 2, inout.Caption("Label2"));
    SetPrintCell(sgc, 3, 2, time("SE_TO1", false));
    check(inout, sgc, 0, 3, "CB6_3");
    SetPrintCell(sgc, 0, 5, inout.Caption("GroupBox2").toUpper());
    SetPrintCell(sgc, 0, 6, type("ComboBox_O2"));
    SetPrintCell(sgc, 2, 6, inout.Caption("Label4"));
    SetPrintCell(sgc, 3, 6, time("SE_TA2", false));
    check(inout, sgc, 0, 7, "CB7_3", true);
    SetPrintCell(sgc, 2, 7, inout.Caption("Label5"));
    SetPrintCell(sgc, 3, 7, time("SE_TO2", true));
    SetPrintCell(sgc, 0, 9, inout.Caption("GroupBox3").toUpper());
    SetPrintCell(sgc, 0, 10, type("ComboBox_O3"));
    SetPrintCell(sgc, 2, 10, inout.Caption("Label7"));
    SetPrintCell(sgc, 3, 10, time("SE_TA3", false));
    check(inout, sgc, 0, 11, "CB7_4", true);
    SetPrintCell(sgc, 2, 11, inout.Caption("Label8"));
    SetPrintCell(sgc, 3, 11, time("SE_TO3", true));
    return b.Done();
}

PrintSectionData ZolMonitoringSection(const PrintFormSource& form)
{
    Builder b(form, form.Caption(Q("TabSheet4")));
    PrintValues& v = b.values;
    const Page page(ZolMonitoringPageDecl());
    const QStringList formats = ZolFormatItems();
    auto format = [&](const char* list) { return v.Value([&] { return Item(formats, IntOf(page.Row(list))); }); };

    PrintGrid& sg = b.Grid(0, 3, 4);
    SetPrintCell(sg, 1, 0, page.Caption("CB4_0b") + QStringLiteral(": ") + v.Check(page.Row("CB4_0b")));
    QString idLabel = page.Caption("Label1");
    // The colon is added again with the value, so a label "X:" would otherwise print as "X:: ".
    if (idLabel.endsWith(u':')) idLabel.chop(1);
    SetPrintCell(sg, 2, 0, idLabel + QStringLiteral(": ") + v.Text(page.Row("PanelIdEdit")));
    SetPrintCell(sg, 1, 1, page.Caption("Label2"));
    SetPrintCell(sg, 2, 1, page.Caption("Label5"));
    SetPrintCell(sg, 0, 2, QStringLiteral(" 1:"));
    SetPrintCell(sg, 1, 2, v.Text(page.Row("TelS1")));
    SetPrintCell(sg, 2, 2, format("ComboBox_FS1"));
    SetPrintCell(sg, 0, 3, QStringLiteral(" 2:"));
    SetPrintCell(sg, 1, 3, v.Text(page.Row("TelS2")));
    SetPrintCell(sg, 2, 3, format("ComboBox_FS2"));

    PrintGrid& sga = b.Grid(1, 2, 5);
    // CB5_2 has no caption of its own; the panel beside it on the page carries the text.
    SetPrintCell(sga, 0, 0, page.Caption("Panel4"));
    SetPrintCell(sga, 1, 0, v.Check(page.Row("CB5_2")));
    SetPrintCell(sga, 0, 1, page.Caption("Label6"));
    SetPrintCell(sga, 1, 1, Unit(v.Spin(page.Row("SE_OkrZaw")), ZolMinutes()));
    SetPrintCell(sga, 0, 2, page.Caption("Label7"));
    SetPrintCell(sga, 1, 2, Unit(v.Spin(page.Row("SE_ACdel")), ZolMinutes()));
    const QString tests = page.Caption("GroupBox3");
    // The group caption goes in front because the printout has no group box to show what the label
    // belongs to.
    SetPrintCell(sga, 0, 3, tests + u' ' + page.Caption("Label8"));
    SetPrintCell(sga, 1, 3, v.Text(page.Row("ME_TMtest")));
    SetPrintCell(sga, 0, 4, tests + u' ' + page.Caption("Label9"));
    SetPrintCell(sga, 1, 4, v.Value(ZolTestPeriodShown));

    PrintGrid& sgb = b.section.grids[2];
    sgb = v.Grid(page.GridRowsOf("SG_KodyWe"));
    sgb.visible = true;

    PrintGrid& sgc = b.section.grids[3];
    sgc = v.Grid(page.GridRowsOf("SG_KodySTR"));
    // Widens the grid to 7 columns and 16 rows before the copy, so that the system codes fit into
    // columns 4 to 6, rows 0 to 15.
    ResizePrintGrid(sgc, 7, 16);
    const PrintGrid system = v.Grid(page.GridRowsOf("SG_KodySys"));
    CopyPrintCells(system, 0, 2, 0, 15, sgc, 4, 0);
    // The copied columns take their widths along, 0 to 2 becoming 4 to 6; if either grid has too
    // few widths, they are left as they are.
    if (sgc.colWidths.size() >= 7 && system.colWidths.size() >= 3)
        for (int col = 0; col < 3; ++col) sgc.colWidths[size_t(4 + col)] = system.colWidths[size_t(col)];
    const QString none = QStringLiteral(" ---");
    // Dashes go in after the copy, which would overwrite those in column 6. In column 2 row 9 is
    // left out and keeps its value; in column 1 only row 9 is dashed.
    for (int row = 8; row <= 14; ++row) SetPrintCell(sgc, 6, row, none);
    SetPrintCell(sgc, 1, 9, none);
    SetPrintCell(sgc, 2, 8, none);
    for (int row = 10; row <= 14; ++row) SetPrintCell(sgc, 2, row, none);
    sgc.visible = true;
    return b.Done();
}

} // namespace zel
