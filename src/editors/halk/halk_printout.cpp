/*
 * Builds the sections of the editor's printout, one function for a section, along a common path. A
 * function wraps the window in a declared source for the pages it needs, makes a Builder over that
 * source, fills numbered print grids through the builder's PrintValues and hands the section over
 * with Done(). Captions come from the page declarations or the table of tabs. Grid sizes and copy
 * ranges are written out by hand, with empty columns as gaps between blocks, so a block that grows
 * on its page has to be resized here too.
 */
#include "editors/halk/halk_printout.h"

#include "core/my_tools.h"
#include "editors/common/print_values.h"
#include "editors/common/pager_block.h"
#include "editors/common/pager_fields.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/halk/halk_event_codes_fields.h"
#include "editors/halk/halk_inputs_fields.h"
#include "editors/halk/halk_notification_fields.h"
#include "editors/halk/halk_options_fields.h"
#include "editors/halk/halk_pages.h"
#include "editors/halk/halk_outputs_fields.h"
#include "editors/halk/halk_stations_fields.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_zones_fields.h"
#include "editors/halk/lcd_keypad_fields.h"
#include "editors/halk/lcd_keypad_protocol.h"

#include <algorithm>

namespace zel {

namespace {

// For control names and other plain ASCII words: read as Latin-1, a Polish letter in UTF-8 would
// come out as two wrong characters.
QString Q(const char* latin1) { return QString::fromLatin1(latin1); }

// One section under construction: its grids and the values of the page.
struct Builder {
    // The form is kept as a reference, so the source must outlive the builder; the section
    // functions hold it in a local declared before the builder.
    Builder(const PrintFormSource& form, const QString& name, const QString& tail = {})
        : form(form), values(form), section(BeginPrintSection(name, tail))
    {
    }

    // Replaces grid i of the section with an empty one, so it must be called before the cells are
    // set; a second call for the same i would drop what was written. The returned reference points
    // into the section and must not be used after Done().
    PrintGrid& Grid(int i, int cols, int rows)
    {
        PrintGrid& g = section.grids[size_t(i)];
        g = EmptyPrintGrid(cols, rows);
        g.visible = true;
        return g;
    }
    // A caption in column `col` and the control's printed value beside it.
    void Pair(PrintGrid& g, int col, int row, const QString& caption, const QString& value)
    {
        SetPrintCell(g, col, row, caption);
        SetPrintCell(g, col + 1, row, value);
    }
    QString Caption(const char* control) const { return form.Caption(Q(control)); }

    PrintSectionData Done()
    {
        // The failures are read when the last value has been taken, as a later one would be
        // missing from them. The next line moves the section out, which leaves the builder spent.
        section.boundFailures = values.Failures();
        return std::move(section);
    }

    const PrintFormSource& form;
    PrintValues values;
    PrintSectionData section;
};

QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

// The print form's own word for the option headings ("Opcje").
QString OptionsWord() { return LoadStr(65073); }

// The editor window as its declarations give it: the pages' captions,
// items and grids, and the tabs of its table of pages; the window itself
// (when it exists) for the user's choices.
DeclaredPrintSource Declared(const PrintFormSource& window, std::vector<PageDecl> pages)
{
    // The tabs go along with the pages, so a tab's caption can be asked for even when no page is
    // declared, as the information section does.
    return DeclaredPrintSource(window, QStringLiteral("FormDn"), std::move(pages), HalkPageTabs());
}

} // namespace

// ---------------------------------------------------------------------------

PrintSectionData HalkOptionsZonesSection(const PrintFormSource& window)
{
    const DeclaredPrintSource form = Declared(window, {HalkOptionsPageDecl(), HalkZonesPageDecl()});
    Builder b(form, Slash(LoadStr(65073), LoadStr(65275)));
    PrintValues& v = b.values;
    // The options page's captions come from its declaration.
    const PageDecl decl = HalkOptionsPageDecl();
    const std::vector<ControlRow> rows = DeclaredRows(decl);
    auto caption = [&decl](const char* name) { return DeclaredCaption(decl, Q(name), QStringLiteral("FormDn")); };
    const std::vector<GridRows> grids = HalkOptionGrids();
    // The written return type matters: without it the lambda would return a copy of the row
    // instead of a reference into rows.
    auto row = [&rows](const char* name) -> const ControlRow& { return RowOf(rows, Q(name)); };
    auto check = [&](PrintGrid& g, int col, int r, const char* name, bool dash = false) {
        b.Pair(g, col, r, caption(name), v.Check(row(name), dash));
    };
    auto radio = [&](PrintGrid& g, int col, int r, const char* name, bool dash = false) {
        b.Pair(g, col, r, caption(name), v.Radio(row(name), dash));
    };

    // Global times, counting inputs and timers.
    PrintGrid& sg = b.Grid(0, 13, 5);
    SetPrintCell(sg, 0, 0, caption("GroupBox5").toUpper());
    // The ranges are first and last column, then first and last row, both ends included, followed
    // by the target column and row. SG_T lands in columns 0 to 1 and rows 1 to 4, SG_L in columns
    // 3 to 6 and rows 1 to 3, SG_TMR in columns 8 to 12 and rows 0 to 4; columns 2 and 7 stay
    // empty as gaps.
    CopyPrintCells(v.Grid(GridOf(grids, Q("SG_T"))), 0, 1, 0, 3, sg, 0, 1);
    CopyPrintCells(v.Grid(GridOf(grids, Q("SG_L"))), 0, 3, 0, 2, sg, 3, 1);
    CopyPrintCells(v.Grid(GridOf(grids, Q("SG_TMR"))), 0, 4, 0, 4, sg, 8, 0);

    PrintGrid& a = b.Grid(1, 8, 17);
    // Panel options: the boxes that come with later versions print " ---"
    // while the open version has them disabled.
    SetPrintCell(a, 0, 0, caption("GroupBox8").toUpper());
    // r walks down the column: one box here, then six, then eight fill rows 1 to 15 of the 17.
    int r = 1;
    check(a, 0, r++, "CheckBox17", true);
    for (const char* name : {"CheckBox19", "CheckBox12", "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16"})
        check(a, 0, r++, name);
    for (const char* name : {"CheckBox18", "CheckBox21", "CheckBox22", "CheckBox23", "CheckBox24", "CheckBox25",
                             "CheckBox26", "CheckBox27"})
        check(a, 0, r++, name, true);

    // Dialer options.
    SetPrintCell(a, 3, 0, caption("GroupBox7").toUpper());
    // The second block starts again at row 1. Four boxes, two radio groups, five boxes and four
    // fields end at row 15 as well. The lists give the printed order, which is not the order of
    // the numbers: CheckBox7 comes after CheckBox10.
    r = 1;
    for (const char* name : {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"}) check(a, 3, r++, name);
    radio(a, 3, r++, "RG_TP");
    radio(a, 3, r++, "RG_PRatio", true);
    for (const char* name : {"CheckBox8", "CheckBox9", "CheckBox10", "CheckBox7", "CheckBox11"}) check(a, 3, r++, name);
    b.Pair(a, 3, r++, caption("Label1"), v.Spin(row("SE_dz")));
    b.Pair(a, 3, r++, caption("Label2") + QStringLiteral(" (") + HalkUnitMinutes() + u')', v.Spin(row("SE_tdel")));
    b.Pair(a, 3, r++, caption("Label12"), v.Text(row("EditTelDwnl")));
    b.Pair(a, 3, r++, caption("Label13"), v.Text(row("TelDwnlPC")));

    // Printing options, the transmission on OUT5/6 and the clock correction.
    SetPrintCell(a, 6, 0, caption("GroupBox6").toUpper());
    check(a, 6, 1, "CheckBox1");
    radio(a, 6, 2, "RG_BPS");
    check(a, 6, 3, "CheckBox2");
    radio(a, 6, 4, "RG_PA");
    // Row 5 stays empty, so this block stands apart from the rows above it.
    radio(a, 6, 6, "RG_56");
    b.Pair(a, 6, 7, caption("GroupBox9") + QStringLiteral(" (") + caption("Lx") + u')',
           v.Spin(row("SpinEdit_kor"), true));

    // Zones: the zone grid with its marks of a kind printed as letters,
    // and the zone options.
    PrintGrid& z = b.Grid(2, 24, 17);
    SetPrintCell(z, 0, 0, LoadStr(kPrintZoneText));
    // Rows 1 to 16 are four zones of four rows: zone C (index 2) with k = 1 is labelled in row 9.
    for (int zone = 0; zone < 4; ++zone)
        for (int k = 1; k <= 4; ++k)
            SetPrintCell(z, 0, 4 * zone + k, QStringLiteral("    ") + QChar(u'A' + zone) + u' ');
    PrintGrid zones = v.Grid(HalkZonesGrid());
    for (int rr = 1; rr <= 16; ++rr)
        for (int c = 1; c <= 16; ++c) {
            // An empty cell has no mark to replace. The letters go into this local copy of the
            // printed cells, so the panel data stay as they are, and member rows keep the mark the
            // page shows.
            if (zones.Cell(c, rr).isEmpty()) continue;
            switch (ZoneRowGroupOf(rr)) {
            case ZoneRowGroup::Member: break;
            case ZoneRowGroup::AutoBlocked: SetPrintCell(zones, c, rr, QStringLiteral(" a")); break;
            case ZoneRowGroup::NoExitBlocked: SetPrintCell(zones, c, rr, QStringLiteral(" b")); break;
            case ZoneRowGroup::LedShown: SetPrintCell(zones, c, rr, QStringLiteral(" o")); break;
            }
        }
    // The 17 columns of the zone grid land in columns 1 to 17, beside the labels, and the five of
    // the zone options in 19 to 23. Column 18 is the gap, which uses up the 24 columns.
    CopyPrintCells(zones, 0, 16, 0, 16, z, 1, 0);
    CopyPrintCells(v.Grid(HalkZoneOptionsGrid()), 0, 4, 0, 16, z, 19, 0);
    return b.Done();
}

// ---------------------------------------------------------------------------

PrintSectionData HalkInputsOutputsSection(const PrintFormSource& window)
{
    const DeclaredPrintSource form = Declared(window, {HalkInputsPageDecl(), OutputsGridDecl(HalkOutputLayout())});
    Builder b(form, LoadStr(65140) + QStringLiteral(" /") + LoadStr(65112));
    PrintValues& v = b.values;
    b.section.grids[0] = v.Grid(HalkInputsGrid());
    // The option headings below are read from the grid just stored in the section, so that grid
    // must be filled before this table is built.
    const PrintGrid& inputs = b.section.grids[0];

    // The eight option columns explained.
    PrintGrid& a = b.Grid(1, 2, 9);
    SetPrintCell(a, 1, 0, OptionsWord());
    // Option r stands in column 10 + r of the inputs grid: r = 1 takes the heading of column 11, r
    // = 8 that of column 18. The hint is looked up by the same column number.
    for (int r = 1; r <= 8; ++r) {
        SetPrintCell(a, 0, r, inputs.Cell(10 + r, 0));
        QString description = HalkInputOptionHint(10 + r);
        // The hints break their lines with line feeds while the helper works on carriage returns,
        // so the breaks are converted before it is called.
        description.replace(u'\n', u'\r');
        SetPrintCell(a, 1, r, ReplaceCrWithSpace(description));
    }

    b.section.grids[2] = v.Grid(HalkOutputsGrid());
    b.section.grids[2].visible = true;
    return b.Done();
}

// ---------------------------------------------------------------------------

PrintSectionData HalkMonitoringSection(const PrintFormSource& window)
{
    const DeclaredPrintSource form = Declared(window, {HalkStationsPageDecl(), HalkInputCodesPageDecl(),
                                                       HalkZoneCodesPageDecl(), HalkSystemCodesPageDecl()});
    Builder b(form, LoadStr(65166));
    PrintValues& v = b.values;
    // The sub-pages' captions come from their declarations.
    const PageDecl stationsPage = HalkStationsPageDecl(), systemPage = HalkSystemCodesPageDecl();
    const std::vector<ControlRow> stations = DeclaredRows(stationsPage);
    auto row = [&stations](const char* name) -> const ControlRow& { return RowOf(stations, Q(name)); };
    auto caption = [](const PageDecl& page, const QString& name) {
        return DeclaredCaption(page, name, QStringLiteral("FormDn"));
    };

    // Stations: numbers, formats, identifiers, station mode and options.
    PrintGrid& sg = b.Grid(0, 4, 16);
    // Read once and used twice: its heading row names the two stations in row 0, and the whole
    // grid is copied to rows 4 to 10 further down.
    const PrintGrid ids = v.Grid(HalkIdentifierGrid());
    SetPrintCell(sg, 0, 0, LoadStr(kPrintZoneText));
    SetPrintCell(sg, 1, 0, ids.Cell(1, 0));
    SetPrintCell(sg, 2, 0, ids.Cell(2, 0));
    SetPrintCell(sg, 0, 1, caption(stationsPage, Q("Label3")));
    SetPrintCell(sg, 1, 1, v.Text(row("EditTS1")));
    SetPrintCell(sg, 2, 1, v.Text(row("EditTS2")));
    SetPrintCell(sg, 0, 2, caption(stationsPage, Q("Label4")));
    const QStringList formats = HalkFormatItems();
    for (const auto& [col, param] : {std::pair{1, &format_s1}, std::pair{2, &format_s2}}) {
        // A plain pointer can be captured by the lambda even where a compiler does not accept the
        // capture of a structured binding.
        const ParamDef* p = param;
        SetPrintCell(sg, col, 2, v.Value([&formats, p] {
                         const int item = HalkFormatItem(FieldRef::Param(*p).Byte());
                         // HalkFormatItem gives -1 for a byte outside its range, such as 200, and
                         // the cell then prints empty instead of reading past the list.
                         return item >= 0 && item < formats.size() ? formats[item] : QString();
                     }));
    }
    CopyPrintCells(ids, 0, 2, 0, 6, sg, 0, 4);
    b.Pair(sg, 0, 12, caption(stationsPage, Q("RGStacje")), v.Radio(row("RGStacje")));
    // Boxes 2 to 4 go down the left pair of columns and 5 to 7 down the right pair: k = 1 puts
    // CB_Mb3 and CB_Mb6 in row 14.
    for (int k = 0; k < 3; ++k) {
        const QString left = QStringLiteral("CB_Mb%1").arg(2 + k), right = QStringLiteral("CB_Mb%1").arg(5 + k);
        b.Pair(sg, 0, 13 + k, caption(stationsPage, left), v.Check(RowOf(stations, left)));
        b.Pair(sg, 2, 13 + k, caption(stationsPage, right), v.Check(RowOf(stations, right)));
    }

    // Input codes: every row the version has (with the line block and
    // unblock rows above version 5), one-digit codes with "+" as the page
    // shows them.
    b.section.grids[1] = v.Grid(HalkInputCodesGrid(), PrintCellText::Shown, HalkInputCodeGridRows());
    b.section.grids[1].visible = true;
    // Set after the grid has been assigned, since the assignment would overwrite the caption.
    SetPrintCell(b.section.grids[1], 0, 0, b.Caption("TabSheet14"));

    // Zone codes below a heading row of the zones.
    PrintGrid& zc = b.Grid(2, 13, 20);
    SetPrintCell(zc, 0, 0, b.Caption("TabSheet15"));
    // A zone has three code columns after the title column, so the letters stand in columns 1, 4,
    // 7 and 10. The copied grid starts one row lower, which turns its rows 0 to 18 into 1 to 19.
    for (int zone = 0; zone < 4; ++zone) SetPrintCell(zc, 1 + 3 * zone, 0, QStringLiteral("  ") + QChar(u'A' + zone));
    CopyPrintCells(v.Grid(HalkZoneCodesGrid(), PrintCellText::Shown), 0, 12, 0, 18, zc, 0, 1);

    // System codes, the test transmission time and the mains-failure delay.
    const std::vector<ControlRow> system = DeclaredRows(systemPage);
    PrintGrid& sc = b.Grid(3, 7, 17);
    // The first grid fills columns 0 to 3, the second columns 5 and 6 down to row 10. Row 11 stays
    // empty, and the two single values follow in rows 12 and 13 of the same pair.
    CopyPrintCells(v.Grid(HalkSystemCodesGrid(), PrintCellText::Shown), 0, 3, 0, 16, sc, 0, 0);
    CopyPrintCells(v.Grid(HalkSystemCodes2Grid(), PrintCellText::Shown), 0, 1, 0, 10, sc, 5, 0);
    b.Pair(sc, 5, 12, caption(systemPage, Q("GroupBox13")) + u' ' + caption(systemPage, Q("Label8")),
           v.Text(RowOf(system, Q("MaskEdit1"))));
    b.Pair(sc, 5, 13, caption(systemPage, Q("Label7")), v.Spin(RowOf(system, Q("SE_ACdel"))));
    return b.Done();
}

// ---------------------------------------------------------------------------

PrintSectionData HalkNotificationSection(const PrintFormSource& window)
{
    // The page's declaration, with the pager messages in the mode the page
    // shows them (text mode, as the page is made, without the window); the
    // captions come from it.
    const bool textMode = window.ControlValue(Q("CB_txt")) != 0;
    // The mode is captured by value, so the declaration and the copy of it given to the source
    // keep the mode read here.
    const PageDecl page = HalkNotificationPageDecl([textMode] { return textMode; });
    const DeclaredPrintSource form = Declared(window, {page});
    Builder b(form, form.Caption(Q("TabSheetTel")));
    PrintValues& v = b.values;
    const std::vector<ControlRow> rows = DeclaredRows(page);
    auto caption = [&page](const char* name) { return DeclaredCaption(page, Q(name), QStringLiteral("FormDn")); };

    // The chained assignment makes phones refer to the section's own grid, so the message texts
    // rewritten in column 5 reach the print. A reference to a separate copy would lose them.
    PrintGrid& phones = b.section.grids[0] = v.Grid(GridOf(page.grids, Q("SG_tel")));
    for (int r = 1; r <= 8; ++r) SetPrintCell(phones, 5, r, PhoneMessagePrintText(phones.Cell(5, r)));

    PrintGrid& a = b.Grid(1, 2, 3);
    SetPrintCell(a, 0, 0, OptionsWord());
    b.Pair(a, 0, 1, caption("Label10"), v.Spin(RowOf(rows, Q("SE_kol"))));
    b.Pair(a, 0, 2, caption("Label11"), v.Spin(RowOf(rows, Q("SE_powt"))));

    b.section.grids[2] = v.Grid(GridOf(page.grids, Q("SG_KomPg")));
    b.section.grids[2].visible = true;

    // The pager dialog as it shows the pager block.
    PrintGrid& c = b.Grid(3, 2, 2);
    const QString parameters = v.Value([] { return PagerBlockText(ee_spgr); });
    // The operator is worked out from the parameter text, which is why the text is read first.
    // Entry 0 is the user's own pager and also stands in when the text is the placeholder; entry 1
    // is index 0 in the table of known operators.
    const int entry = parameters == kFieldPlaceholder ? 0 : PagerOperatorOf(parameters);
    const QString name = entry == 0 ? UserPagerName() : QString::fromUtf8(KnownPagerOperators()[size_t(entry - 1)].name);
    const PageDecl pager = PagerDialogDecl();
    b.Pair(c, 0, 0, DeclaredCaption(pager, Q("StaticText1"), QStringLiteral("FormPager")), name);
    b.Pair(c, 0, 1, DeclaredCaption(pager, Q("StaticText2"), QStringLiteral("FormPager")), parameters);
    return b.Done();
}

// ---------------------------------------------------------------------------

int HalkPrintedKeypad(const PrintFormSource& form) { return std::clamp(form.TabIndex(Q("TCNrLcd")) + 1, 1, 4); }

// Prints one keypad. Its number is read once and captured by value in the choices given to the
// page declarations, so options, names and users belong to the same keypad; it also appears in
// brackets after the section's name.
PrintSectionData HalkLcdSection(const PrintFormSource& window)
{
    // The number is clamped to 1 to 4: tab index 2 gives keypad 3, and an index of -1, nothing
    // selected, gives keypad 1.
    const int keypad = HalkPrintedKeypad(window);
    const KeypadChoice printed = [keypad] { return keypad; };
    const DeclaredPrintSource form =
        Declared(window, {LcdOptionsPage(printed), LcdNamesPage(printed), LcdUsersPage(printed)});
    Builder b(form, form.Caption(Q("TabSheetLCD")), QStringLiteral(" (") + QString::number(keypad) + u')');
    PrintValues& v = b.values;
    const KeypadChoice choice = [keypad] { return keypad; };
    const PageDecl options = LcdOptionsPage(choice);
    const std::vector<ControlRow> rows = DeclaredRows(options);
    auto row = [&rows](const char* name) -> const ControlRow& { return RowOf(rows, Q(name)); };
    auto caption = [&options](const char* name) { return DeclaredCaption(options, Q(name), QStringLiteral("FormDn")); };

    // Options. The captions of CB6 and CB7 follow the keypad's version as
    // the page gives them.
    PrintGrid& sg = b.Grid(0, 5, 9);
    SetPrintCell(sg, 0, 0, OptionsWord());
    int r = 1;
    // Eight boxes fill rows 1 to 8, CB5 last. The right pair of columns holds CB6 and CB7 in rows
    // 1 and 2 and then five radio groups in rows 3 to 7.
    for (const char* name : {"CB1", "CB2", "CB3", "CB4", "CB8", "CB9", "CB10", "CB5"})
        b.Pair(sg, 0, r++, caption(name), v.Check(row(name)));
    b.Pair(sg, 3, 1, row("CB6").caption(), v.Check(row("CB6")));
    b.Pair(sg, 3, 2, row("CB7").caption(), v.Check(row("CB7")));
    r = 3;
    for (const char* name : {"RG1", "RG4", "RG3", "RG2", "RG5"}) b.Pair(sg, 3, r++, caption(name), v.Radio(row(name)));

    // Names and messages.
    const std::vector<GridRows> names = LcdNamesPage(choice).grids;
    PrintGrid& a = b.Grid(1, 8, 18);
    // The zone names end in row 4, which leaves room for the output names in the same pair of
    // columns, rows 10 to 16. The messages reach row 17 and so decide the grid's height of 18.
    CopyPrintCells(v.Grid(GridOf(names, Q("SGwe"))), 0, 1, 0, 16, a, 0, 0);
    CopyPrintCells(v.Grid(GridOf(names, Q("SGstr"))), 0, 1, 0, 4, a, 3, 0);
    CopyPrintCells(v.Grid(GridOf(names, Q("SGwy"))), 0, 1, 0, 6, a, 3, 10);
    CopyPrintCells(v.Grid(GridOf(names, Q("SGkom"))), 0, 1, 0, 17, a, 6, 0);
    // The output names below the zone names, under their own heading.
    a.blockHeadings = {{10, 3, 4}};

    // User names, a column pair for each zone.
    const PageDecl usersPage = LcdUsersPage(choice);
    const std::vector<GridRows>& users = usersPage.grids;
    PrintGrid& u = b.Grid(2, 11, 15);
    // Zone 3 has its pair in columns 6 and 7, with the caption above the second of them. The names
    // start one row lower, so rows 0 to 13 of the page's grid become rows 1 to 14 here.
    for (int zone = 1; zone <= 4; ++zone) {
        SetPrintCell(u, 3 * (zone - 1) + 1, 0,
                     DeclaredCaption(usersPage, QStringLiteral("StaticText%1").arg(zone), QStringLiteral("FormDn")));
        CopyPrintCells(v.Grid(GridOf(users, QStringLiteral("SGU%1").arg(zone))), 0, 1, 0, 13, u, 3 * (zone - 1), 1);
    }
    return b.Done();
}

// ---------------------------------------------------------------------------

PrintSectionData HalkInfoSection(const PrintFormSource& window)
{
    // No page is declared: the heading comes from the table of tabs, and the text from the two
    // memos asked for by name.
    const DeclaredPrintSource form = Declared(window, {});
    Builder b(form, form.Caption(Q("TabSheetInfo")));
    const QStringList labels = form.Lines(Q("Memo2"));
    const QStringList text = form.Lines(Q("Memo1"));
    // The longer memo sets the height; the cells beside the end of the shorter one stay blank.
    PrintGrid& sg = b.Grid(0, 2, int(std::max(labels.size(), text.size())));
    for (int r = 0; r < labels.size(); ++r) SetPrintCell(sg, 0, r, labels[r]);
    for (int r = 0; r < text.size(); ++r) SetPrintCell(sg, 1, r, text[r]);
    return b.Done();
}

} // namespace zel
