#include "editors/dax/dax_printout.h"

#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"
#include "editors/common/print_values.h"
#include "editors/common/shared_input_rows.h"
#include "editors/common/shared_option_rows.h"
#include "editors/dax/dax_inputs_fields.h"
#include "editors/dax/dax_names_fields.h"
#include "editors/dax/dax_options_fields.h"
#include "editors/dax/dax_outputs_fields.h"
#include "editors/dax/dax_zones_fields.h"

#include <algorithm>

namespace zel {

namespace {

QString Q(const char* latin1) { return QString::fromLatin1(latin1); }
QString Slash(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

struct Builder {
    Builder(const PrintFormSource& form, const QString& name) : form(form), values(form), section(BeginPrintSection(name))
    {
    }
    PrintGrid& Grid(int i, int cols, int rows)
    {
        PrintGrid& g = section.grids[size_t(i)];
        g = EmptyPrintGrid(cols, rows);
        g.visible = true;
        return g;
    }
    void Pair(PrintGrid& g, int col, int row, const QString& caption, const QString& value)
    {
        SetPrintCell(g, col, row, caption);
        SetPrintCell(g, col + 1, row, value);
    }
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

    PrintGrid& sg = b.Grid(0, 12, 5);
    SetPrintCell(sg, 0, 0, options.Caption("GroupBox5").toUpper());
    CopyPrintCells(v.Grid(options.GridRowsOf("SG_T")), 0, 1, 0, 3, sg, 0, 1);
    CopyPrintCells(v.Grid(options.GridRowsOf("SG_L")), 0, 3, 0, 2, sg, 3, 1);
    CopyPrintCells(v.Grid(options.GridRowsOf("SG_TMR")), 0, 3, 0, 4, sg, 8, 0);

    PrintGrid& a = b.Grid(1, 5, 15);
    SetPrintCell(a, 0, 0, options.Caption("GroupBox7").toUpper());
    int r = 1;
    for (const char* name : {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CB_4_4"}) check(a, 0, r++, name);
    radio(a, 0, r++, "RG_TP");
    radio(a, 0, r++, "RG_PRatio", true);
    for (const char* name : {"CheckBox8", "CheckBox9", "CheckBox10", "CheckBox7", "CheckBox11"}) check(a, 0, r++, name);
    b.Pair(a, 0, r++, options.Caption("Label1"), v.Spin(options.Row("SE_dz")));
    b.Pair(a, 0, r++, options.Caption("Label2") + QStringLiteral(" (") + UnitMinutes() + u')',
           v.Spin(options.Row("SE_tdel")));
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
    SetPrintCell(z, 0, 0, QStringLiteral("Strefa"));
    for (int rr = 1; rr <= 6; ++rr) SetPrintCell(z, 0, rr, rr <= 3 ? QStringLiteral("    A ") : QStringLiteral("    B "));
    const Page zonesPage(DaxZonesPageDecl());
    PrintGrid zones = v.Grid(zonesPage.GridRowsOf("SG_Str"));
    for (int rr = 1; rr <= 6; ++rr)
        for (int c = 1; c <= 8; ++c) {
            if (zones.Cell(c, rr).isEmpty()) continue;
            if (rr == 2 || rr == 5) SetPrintCell(zones, c, rr, QStringLiteral(" a"));
            if (rr == 3 || rr == 6) SetPrintCell(zones, c, rr, QStringLiteral(" b"));
        }
    CopyPrintCells(zones, 0, 8, 0, 6, z, 1, 0);

    // Zone and keypad options, and the names.
    PrintGrid& c = b.Grid(3, 11, 17);
    SetPrintCell(c, 0, 0, zonesPage.Caption("GroupBox1").toUpper());
    r = 1;
    for (const char* name : {"CheckBox14", "CheckBox15", "CheckBox16", "CheckBox18", "CheckBox19", "CheckBox20",
                             "CheckBox21"})
        b.Pair(c, 0, r++, zonesPage.Caption(name), v.Check(zonesPage.Row(name)));
    SetPrintCell(c, 0, 8, zonesPage.Caption("GroupBox2").toUpper());
    r = 9;
    for (const char* name : {"CheckBox22", "CheckBox23", "CheckBox24", "CheckBox25", "CheckBox26", "CheckBox27",
                             "CheckBox28", "CheckBox29"})
        b.Pair(c, 0, r++, zonesPage.Caption(name), v.Check(zonesPage.Row(name)));
    const Page names(DaxNamesPageDecl());
    CopyPrintCells(v.Grid(names.GridRowsOf("SGwe")), 0, 1, 0, 8, c, 3, 0);
    CopyPrintCells(v.Grid(names.GridRowsOf("SGstr")), 0, 1, 0, 2, c, 6, 0);
    CopyPrintCells(v.Grid(names.GridRowsOf("SGwy")), 0, 1, 0, 5, c, 6, 3);
    CopyPrintCells(v.Grid(names.GridRowsOf("SGusr")), 0, 1, 0, 13, c, 9, 0);
    return b.Done();
}

PrintSectionData DaxInOutSection(const PrintFormSource& form)
{
    Builder b(form, LoadStr(65140) + QStringLiteral(" /") + LoadStr(65112));
    PrintValues& v = b.values;
    const Page inputsPage(DaxInputsPageDecl());
    const PrintGrid inputs = v.Grid(inputsPage.GridRowsOf("SG_we"));
    PrintGrid& sg = b.Grid(0, kDaxSgWeCols, 10);
    CopyPrintCells(inputs, 0, kDaxSgWeCols - 1, 0, 8, sg, 0, 0);
    // Row 9: the control input.
    for (int c = 3; c <= 6; ++c) SetPrintCell(sg, c, 9, QStringLiteral(" ---"));
    for (int c = 7; c <= 14; ++c) SetPrintCell(sg, c, 9, QStringLiteral(" -"));
    SetPrintCell(sg, 0, 9, inputsPage.Caption("GroupBox3"));
    const int item = v.Value([] { return QString::number(FieldRef::Param(fun_aux).Byte() & 0x03); }).toInt();
    if (item == 1 || item == 3) SetPrintCell(sg, 1, 9, QStringLiteral(" X"));
    if (item == 2 || item == 3) SetPrintCell(sg, 2, 9, QStringLiteral(" X"));
    SetPrintCell(sg, 5, 9, v.Radio(inputsPage.Row("RG_CTLf")));

    PrintGrid& a = b.Grid(1, 2, 9);
    SetPrintCell(a, 1, 0, LoadStr(65073));
    for (int r = 1; r <= 8; ++r) {
        SetPrintCell(a, 0, r, inputs.Cell(6 + r, 0));
        QString description = InputOptionHint(8 - r);
        description.replace(u'\n', u' ');
        SetPrintCell(a, 1, r, description);
    }
    b.section.grids[2] = v.Grid(OutputsGrid(DaxOutputLayout(), [] { return kDaxLastOutputFunction; }));
    b.section.grids[2].visible = true;
    return b.Done();
}

} // namespace zel
