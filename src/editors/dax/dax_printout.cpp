/*
 * Turns the open panel data into Dax print sections, one function per section. Each function opens
 * a Builder, which holds the growing section and the PrintValues that reads the fields. Where page
 * controls are printed, a Page finds their captions and rows by control name, and the results are
 * set or block-copied into numbered grids. Failed reads add up in PrintValues, so Done comes last:
 * it stores their count and moves the section out.
 */
#include "editors/dax/dax_printout.h"

#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/common/print_values.h"
#include "editors/common/shared_input_rows.h"
#include "editors/common/shared_option_rows.h"
#include "editors/dax/dax_inputs_fields.h"
#include "editors/dax/dax_monitoring_fields.h"
#include "editors/dax/dax_names_fields.h"
#include "editors/dax/dax_notification_fields.h"
#include "editors/common/pager_block.h"
#include "editors/common/pager_fields.h"
#include "core/edition.h"
#include "editors/dax/dax_options_fields.h"
#include "editors/dax/dax_outputs_fields.h"
#include "editors/dax/dax_zones_fields.h"

#include <algorithm>

namespace zel {

namespace {

QString Q(const char* latin1) { return QString::fromLatin1(latin1); }
// Nests for longer titles: Slash(Slash(a, b), c) gives "a / b / c".
QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

// Collects one section. It keeps only a reference to the form, so the source must outlive the
// builder.
struct Builder {
    Builder(const PrintFormSource& form, const QString& name) : form(form), values(form), section(BeginPrintSection(name))
    {
    }
    // Replaces grid i with an empty visible one and returns a reference into the section, so later
    // writes through it land in the result. A second call with the same i would drop what was
    // filled before.
    PrintGrid& Grid(int i, int cols, int rows)
    {
        PrintGrid& g = section.grids[size_t(i)];
        g = EmptyPrintGrid(cols, rows);
        g.visible = true;
        return g;
    }
    // Takes two neighbouring cells, col for the caption and col + 1 for the value.
    void Pair(PrintGrid& g, int col, int row, const QString& caption, const QString& value)
    {
        SetPrintCell(g, col, row, caption);
        SetPrintCell(g, col + 1, row, value);
    }
    // Call it once, after the last field is read: failures counted later would not reach the
    // section, and the section is moved out here.
    PrintSectionData Done()
    {
        section.boundFailures = values.Failures();
        return std::move(section);
    }
    const PrintFormSource& form;
    PrintValues values;
    PrintSectionData section;
};

// A page's captions and rows from its declaration.
struct Page {
    // The rows are built from the member decl, not from d, which has been moved from. That works
    // because decl is declared before rows and so is initialised first.
    explicit Page(PageDecl d) : decl(std::move(d)), rows(DeclaredRows(decl)) {}
    QString Caption(const char* name) const { return DeclaredCaption(decl, Q(name), QStringLiteral("FormDax")); }
    const ControlRow& Row(const char* name) const { return RowOf(rows, Q(name)); }
    const GridRows& GridRowsOf(const char* name) const { return GridOf(decl.grids, Q(name)); }
    PageDecl decl;
    std::vector<ControlRow> rows;
};

} // namespace

PrintSectionData DaxInfoSection(const PrintFormSource& form)
{
    Builder b(form, form.Caption(Q("TabSheetInfo")));
    const QStringList labels = form.Lines(Q("Memo2"));
    const QStringList text = form.Lines(Q("Memo1"));
    // The longer memo sets the row count; the shorter one leaves its last cells blank.
    PrintGrid& sg = b.Grid(0, 2, int(std::max(labels.size(), text.size())));
    for (int r = 0; r < labels.size(); ++r) SetPrintCell(sg, 0, r, labels[r]);
    for (int r = 0; r < text.size(); ++r) SetPrintCell(sg, 1, r, text[r]);
    return b.Done();
}

PrintSectionData DaxOptionsSection(const PrintFormSource& form)
{
    Builder b(form, Slash(Slash(LoadStr(65073), LoadStr(65275)), LoadStr(64602)));
    PrintValues& v = b.values;
    const Page options(DaxOptionsPageDecl());
    auto check = [&](PrintGrid& g, int col, int r, const char* name, bool dash = false) {
        b.Pair(g, col, r, options.Caption(name), v.Check(options.Row(name), dash));
    };
    auto radio = [&](PrintGrid& g, int col, int r, const char* name, bool dash = false) {
        b.Pair(g, col, r, options.Caption(name), v.Radio(options.Row(name), dash));
    };

    // Copy ranges include both ends. SG_T fills columns 0..1, SG_L 3..6 and SG_TMR 8..11, which
    // leaves columns 2 and 7 as gaps. SG_TMR starts at row 0 and fills all five rows, while the
    // other two start at row 1, below the heading.
    PrintGrid& sg = b.Grid(0, 12, 5);
    SetPrintCell(sg, 0, 0, options.Caption("GroupBox5").toUpper());
    CopyPrintCells(v.Grid(options.GridRowsOf("SG_T")), 0, 1, 0, 3, sg, 0, 1);
    CopyPrintCells(v.Grid(options.GridRowsOf("SG_L")), 0, 3, 0, 2, sg, 3, 1);
    CopyPrintCells(v.Grid(options.GridRowsOf("SG_TMR")), 0, 3, 0, 4, sg, 8, 0);

    PrintGrid& a = b.Grid(1, 5, 15);
    SetPrintCell(a, 0, 0, options.Caption("GroupBox7").toUpper());
    // r runs down the left block: five boxes in rows 1..5, the radio groups in 6 and 7, five boxes
    // in 8..12 and the two spin values in 13 and 14. That uses up the 15 rows, so one more entry
    // needs a taller grid.
    int r = 1;
    for (const char* name : {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CB_4_4"}) check(a, 0, r++, name);
    radio(a, 0, r++, "RG_TP");
    radio(a, 0, r++, "RG_PRatio", true);
    for (const char* name : {"CheckBox8", "CheckBox9", "CheckBox10", "CheckBox7", "CheckBox11"}) check(a, 0, r++, name);
    b.Pair(a, 0, r++, options.Caption("Label1"), v.Spin(options.Row("SE_dz")));
    b.Pair(a, 0, r++, options.Caption("Label2") + QStringLiteral(" (") + UnitMinutes() + u')',
           v.Spin(options.Row("SE_tdel")));
    // The right block has fixed rows in columns 3 and 4. Row 7 stays blank, between the options
    // and the two telephone entries.
    SetPrintCell(a, 3, 0, options.Caption("GroupBox8").toUpper());
    check(a, 3, 1, "CheckBox1");
    check(a, 3, 2, "CheckBox31");
    check(a, 3, 3, "CheckBox13");
    check(a, 3, 4, "CheckBox12");
    radio(a, 3, 5, "RG_56");
    b.Pair(a, 3, 6, options.Caption("GroupBox9") + QStringLiteral(" (") + options.Caption("Lx") + u')',
           v.Spin(options.Row("SpinEdit_kor"), true));
    b.Pair(a, 3, 8, options.Caption("Label12"), v.Text(options.Row("EditTelDwnl")));
    b.Pair(a, 3, 9, options.Caption("Label13"), v.Text(options.Row("TelDwnlPC")));

    // Zones: membership " X", automatically blocked " a", blocked when no
    // exit follows " b".
    PrintGrid& z = b.Grid(2, 10, 7);
    SetPrintCell(z, 0, 0, LoadStr(kPrintZoneText));
    // Three rows for each zone, in the order of DaxZoneRowByte: 1..3 for A and 4..6 for B.
    for (int rr = 1; rr <= 6; ++rr) SetPrintCell(z, 0, rr, rr <= 3 ? QStringLiteral("    A ") : QStringLiteral("    B "));
    const Page zonesPage(DaxZonesPageDecl());
    // A copy that may be changed: the marks are rewritten in it before it goes into the section's
    // grid.
    PrintGrid zones = v.Grid(zonesPage.GridRowsOf("SG_Str"));
    for (int rr = 1; rr <= 6; ++rr)
        for (int c = 1; c <= 8; ++c) {
            // An empty cell stays empty, so a letter appears only where the input is marked. Rows
            // 1 and 4 keep the mark they came with.
            if (zones.Cell(c, rr).isEmpty()) continue;
            if (rr == 2 || rr == 5) SetPrintCell(zones, c, rr, QStringLiteral(" a"));
            if (rr == 3 || rr == 6) SetPrintCell(zones, c, rr, QStringLiteral(" b"));
        }
    // Moved one column right, because column 0 of z holds the zone letters: the source's columns
    // 0..8 become 1..9.
    CopyPrintCells(zones, 0, 8, 0, 6, z, 1, 0);

    // Zone and keypad options, and the names.
    PrintGrid& c = b.Grid(3, 11, 17);
    SetPrintCell(c, 0, 0, zonesPage.Caption("GroupBox1").toUpper());
    // Seven boxes fill rows 1..7, just above the second heading in row 8. A box added here would
    // run into that heading.
    r = 1;
    for (const char* name : {"CheckBox14", "CheckBox15", "CheckBox16", "CheckBox18", "CheckBox19", "CheckBox20",
                             "CheckBox21"})
        b.Pair(c, 0, r++, zonesPage.Caption(name), v.Check(zonesPage.Row(name)));
    SetPrintCell(c, 0, 8, zonesPage.Caption("GroupBox2").toUpper());
    // Eight boxes fill rows 9..16, the last rows of the grid.
    r = 9;
    for (const char* name : {"CheckBox22", "CheckBox23", "CheckBox24", "CheckBox25", "CheckBox26", "CheckBox27",
                             "CheckBox28", "CheckBox29"})
        b.Pair(c, 0, r++, zonesPage.Caption(name), v.Check(zonesPage.Row(name)));
    const Page names(DaxNamesPageDecl());
    // The name grids stand side by side, with columns 2, 5 and 8 left as gaps. SGstr takes rows
    // 0..2 of columns 6 and 7, so SGwy starts right below it in row 3.
    CopyPrintCells(v.Grid(names.GridRowsOf("SGwe")), 0, 1, 0, 8, c, 3, 0);
    CopyPrintCells(v.Grid(names.GridRowsOf("SGstr")), 0, 1, 0, 2, c, 6, 0);
    CopyPrintCells(v.Grid(names.GridRowsOf("SGwy")), 0, 1, 0, 5, c, 6, 3);
    CopyPrintCells(v.Grid(names.GridRowsOf("SGusr")), 0, 1, 0, 13, c, 9, 0);
    // Below row 0: the keypad options and the output names head blocks of their own.
    c.blockHeadings = {{8, 0, 1}, {3, 6, 7}};
    return b.Done();
}

PrintSectionData DaxInOutSection(const PrintFormSource& form)
{
    Builder b(form, LoadStr(65140) + QStringLiteral(" /") + LoadStr(65112));
    PrintValues& v = b.values;
    const Page inputsPage(DaxInputsPageDecl());
    const PrintGrid inputs = v.Grid(inputsPage.GridRowsOf("SG_we"));
    // Ten rows: rows 0..8 come from the inputs grid and row 9 is filled by hand below.
    PrintGrid& sg = b.Grid(0, kDaxSgWeCols, 10);
    CopyPrintCells(inputs, 0, kDaxSgWeCols - 1, 0, 8, sg, 0, 0);
    // Row 9: the control input.
    for (int c = 3; c <= 6; ++c) SetPrintCell(sg, c, 9, QStringLiteral(" ---"));
    for (int c = 7; c <= 14; ++c) SetPrintCell(sg, c, 9, QStringLiteral(" -"));
    SetPrintCell(sg, 0, 9, inputsPage.Caption("GroupBox3"));
    // The low two bits of fun_aux choose the marks: 1 marks column 1, 2 marks column 2, 3 marks
    // both and 0 none. Reading through v.Value keeps a failure in the section's count, and a text
    // that is no number becomes 0 in toInt, so no mark is set.
    const int item = v.Value([] { return QString::number(FieldRef::Param(fun_aux).Byte() & 0x03); }).toInt();
    if (item == 1 || item == 3) SetPrintCell(sg, 1, 9, QStringLiteral(" X"));
    if (item == 2 || item == 3) SetPrintCell(sg, 2, 9, QStringLiteral(" X"));
    // Must follow the loop that writes " ---" into columns 3..6, since it replaces the one in
    // column 5.
    SetPrintCell(sg, 5, 9, v.Radio(inputsPage.Row("RG_CTLf")));

    PrintGrid& a = b.Grid(1, 2, 9);
    SetPrintCell(a, 1, 0, LoadStr(65073));
    // Pairs the headings of the inputs grid's columns 7..14 with the hints in falling order: row 1
    // takes column 7 and hint 7, row 8 takes column 14 and hint 0.
    for (int r = 1; r <= 8; ++r) {
        SetPrintCell(a, 0, r, inputs.Cell(6 + r, 0));
        QString description = InputOptionHint(8 - r);
        // A hint may span several lines on screen; here it has to stay a single line of text.
        description.replace(u'\n', u' ');
        SetPrintCell(a, 1, r, description);
    }
    // The whole grid is assigned instead of being started with Grid(), so visible has to be set
    // after the assignment.
    b.section.grids[2] = v.Grid(OutputsGrid(DaxOutputLayout(), [] { return kDaxLastOutputFunction; }));
    b.section.grids[2].visible = true;
    return b.Done();
}

PrintSectionData DaxMonitoringSection(const PrintFormSource& form)
{
    Builder b(form, LoadStr(65166));
    PrintValues& v = b.values;
    const Page stations(DaxStationsPageDecl());

    // Column 0 holds the captions and columns 1 and 2 the two stations. From row 5 on, the same
    // grid carries two caption and value pairs side by side, in columns 0..1 and 2..3.
    PrintGrid& sg = b.Grid(0, 4, 8);
    SetPrintCell(sg, 1, 0, stations.Caption("GroupBox11"));
    SetPrintCell(sg, 2, 0, stations.Caption("GroupBox12"));
    SetPrintCell(sg, 0, 1, stations.Caption("Label3"));
    SetPrintCell(sg, 1, 1, v.Text(stations.Row("EditTS1")));
    SetPrintCell(sg, 2, 1, v.Text(stations.Row("EditTS2")));
    SetPrintCell(sg, 0, 2, stations.Caption("Label4"));
    const QStringList formats = DaxFormatItems();
    for (const auto& [col, param] : {std::pair{1, &format_s1}, std::pair{2, &format_s2}}) {
        // A plain pointer for the lambda to capture, in place of the structured binding.
        const ParamDef* p = param;
        SetPrintCell(sg, col, 2, v.Value([&formats, p] {
                         const int item = FieldRef::Param(*p).Byte();
                         // The stored byte is a zero-based index into the list. A byte at or
                         // beyond the list's size prints as blank instead of indexing past the
                         // end.
                         return item < formats.size() ? formats[item] : QString();
                     }));
    }
    // Only row 1 of SG_ID is taken, without its heading row; its columns 1 and 2 fall under the
    // station headings already set in row 0.
    CopyPrintCells(v.Grid(stations.GridRowsOf("SG_ID")), 0, 2, 1, 1, sg, 0, 3);
    b.Pair(sg, 0, 5, stations.Caption("RGStacje"), v.Radio(stations.Row("RGStacje")));
    b.Pair(sg, 0, 6, stations.Caption("CB_Mb4"), v.Check(stations.Row("CB_Mb4")));
    b.Pair(sg, 0, 7, stations.Caption("CB_Mb5"), v.Check(stations.Row("CB_Mb5")));
    b.Pair(sg, 2, 5, stations.Caption("CB_Mb6"), v.Check(stations.Row("CB_Mb6")));
    b.Pair(sg, 2, 6, stations.Caption("CB_Mb7"), v.Check(stations.Row("CB_Mb7")));
    b.Pair(sg, 2, 7, stations.Caption("CheckBox30"), v.Check(stations.Row("CheckBox30")));

    const Page codes(DaxCodesPageDecl());
    b.section.grids[1] = v.Grid(codes.GridRowsOf("SG_KodyWE"), PrintCellText::Shown);
    b.section.grids[1].visible = true;
    // Written after the assignment above, which would otherwise overwrite this corner text.
    SetPrintCell(b.section.grids[1], 0, 0, LoadStr(kPrintInputCodesText));

    // One heading row for the zone letters and twelve rows copied from the page's grid.
    PrintGrid& zc = b.Grid(2, 7, 13);
    SetPrintCell(zc, 0, 0, LoadStr(kPrintZoneCodesText));
    SetPrintCell(zc, 1, 0, QStringLiteral("  A"));
    SetPrintCell(zc, 4, 0, QStringLiteral("  B"));
    // The printout marks a one-digit code of every row of both zones with
    // "+" while the user's number is added (the page shows it in rows 1..6).
    PrintGrid zoneCodes = v.Grid(codes.GridRowsOf("SG_KodySTR"));
    // Stays false if the read below does not get through, and then no code is given a "+".
    bool userAdded = false;
    // Called for its side effect: the flag leaves through the capture, the returned text is
    // dropped, and a failed read still counts for the section.
    v.Value([&userAdded] {
        userAdded = FieldRef::Param(opcje_mon).Byte() & 0x10;
        return QString();
    });
    // With userAdded false the loop ends before its first row. Row 0, the heading, is skipped in
    // either case.
    for (int r = 1; userAdded && r < zoneCodes.RowCount(); ++r)
        for (int col : {1, 4}) {
            QString code = zoneCodes.Cell(col, r);
            TrimSpaces(code);
            // The length is taken after trimming, so "5" with spaces around it becomes "5+", while
            // "12" and an empty cell stay as they are.
            if (code.size() == 1) SetPrintCell(zoneCodes, col, r, code + u'+');
        }
    // Copied only now, so that the added "+" signs are included; rows 0..11 go to rows 1..12.
    CopyPrintCells(zoneCodes, 0, 6, 0, 11, zc, 0, 1);

    // System codes: both grids within their rows, the test transmissions
    // and the mains-failure delay beside the second.
    const Page system(DaxSystemCodesPageDecl());
    PrintGrid& sc = b.Grid(3, 7, 20);
    // SG_Sys1 needs all 20 rows. SG_sys2 ends at row 9 in columns 5 and 6, which leaves the rows
    // below it free for the values added further down.
    CopyPrintCells(v.Grid(system.GridRowsOf("SG_Sys1"), PrintCellText::Shown), 0, 3, 0, 19, sc, 0, 0);
    CopyPrintCells(v.Grid(system.GridRowsOf("SG_sys2"), PrintCellText::Shown), 0, 1, 0, 9, sc, 5, 0);
    // Both corner texts replace cells that the copies have just filled, so they must come after
    // them.
    SetPrintCell(sc, 0, 0, LoadStr(kPrintSystemCodesText));
    SetPrintCell(sc, 5, 0, LoadStr(kPrintSystemCodesText));
    const QString test = system.Caption("GroupBox4");
    b.Pair(sc, 5, 12, test + u' ' + system.Caption("Label19"), v.Text(system.Row("MaskEdit1")));
    const QString period = v.Text(system.Row("ME_OMtest"));
    const bool german = EditionCode() == QLatin1String("GE");
    // A six-character period is split into pairs for days, hours and minutes: "011230" prints 01,
    // 12 and 30, each followed by its unit. A text of another length is printed unchanged, since
    // it cannot be split this way.
    b.Pair(sc, 5, 13, test + u' ' + system.Caption("Label20"),
           period.size() == 6 ? period.mid(0, 2) + u' ' + (german ? QStringLiteral("tage") : LoadStr(kUnitDaysText)) +
                                    u' ' + period.mid(2, 2) + u' ' + LoadStr(kUnitHoursText) + u' ' + period.mid(4, 2) +
                                    u' ' + LoadStr(kUnitMinutesText)
                              : period);
    b.Pair(sc, 5, 15, system.Caption("Label7"), v.Spin(system.Row("SE_ACdel")) + UnitMinutes());
    return b.Done();
}

PrintSectionData DaxNotificationSection(const PrintFormSource& form)
{
    Builder b(form, form.Caption(Q("TabSheetTel")));
    PrintValues& v = b.values;
    // The pager messages in the mode the page shows them (text mode, as the
    // page is made, without the window).
    const bool textMode = form.ControlValue(Q("CB_txt")) != 0;
    const Page page(DaxNotificationPageDecl([textMode] { return textMode; }));

    PrintGrid& phones = b.section.grids[0] = v.Grid(page.GridRowsOf("SG_tel"));
    // Column 3 of the four phone rows is replaced in place by its spelled-out text, made from the
    // cell's own content.
    for (int r = 1; r <= 4; ++r) SetPrintCell(phones, 3, r, DaxPhoneMessagePrintText(phones.Cell(3, r)));

    PrintGrid& a = b.Grid(1, 2, 3);
    SetPrintCell(a, 0, 0, LoadStr(65073));
    b.Pair(a, 0, 1, page.Caption("Label10"), v.Spin(page.Row("SE_kol")));
    b.Pair(a, 0, 2, page.Caption("Label11"), v.Spin(page.Row("SE_powt")));

    b.section.grids[2] = v.Grid(page.GridRowsOf("SG_KomPg"));
    b.section.grids[2].visible = true;

    PrintGrid& c = b.Grid(3, 2, 2);
    const QString parameters = v.Value([] { return PagerBlockText(ee_spgr); });
    // Entry 0 stands for the user's own pager, and known operators count from 1, so entry 1 is
    // element 0 of the list. The placeholder of a failed read is caught first, so it is not looked
    // up as parameters, and is treated as entry 0.
    const int entry = parameters == kFieldPlaceholder ? 0 : PagerOperatorOf(parameters);
    const QString name = entry == 0 ? UserPagerName() : QString::fromUtf8(KnownPagerOperators()[size_t(entry - 1)].name);
    // Declares the dialog just for its captions; no pager window is opened.
    const PageDecl pager = PagerDialogDecl();
    b.Pair(c, 0, 0, DeclaredCaption(pager, Q("StaticText1"), QStringLiteral("FormPager")), name);
    b.Pair(c, 0, 1, DeclaredCaption(pager, Q("StaticText2"), QStringLiteral("FormPager")), parameters);
    return b.Done();
}

} // namespace zel
