/*
 * Declares the Dax inputs page as data: a grid with one row per input, and two radio groups for
 * the control input. The cells carry callbacks that turn a grid position into a parameter byte or
 * bit when a cell is asked for. Row 0 holds the headings, so row r stands for input r and for
 * index r - 1 in the parameters. The grid's cell ranges and the page's controls meet through the
 * names SG_we and ChListBox, which must stay the same in both.
 */
#include "editors/dax/dax_inputs_fields.h"

#include "core/field_codecs.h"
#include "core/globals.h"
#include "editors/common/shared_input_rows.h"
#include "editors/common/shared_option_rows.h"
#include "editors/dax/dax_names_fields.h"

namespace zel {

namespace {

// Gives the accessor for parameters that keep one byte an input: grid row 3 leads to byte 2. The
// parameter is captured by reference and must outlive the grid, so pass a global such as
// czulosc_we and not a temporary.
std::function<FieldRef(GridCell)> PerInput(const ParamDef& p)
{
    return [&p](GridCell c) { return FieldRef::Param(p, c.row - 1); };
}

} // namespace

// One heading a column, in column order. DaxInputsPageDecl indexes the list up to kDaxSgWeCols -
// 1, so it needs at least 15 entries.
QStringList DaxInputsHeadings()
{
    return {QStringLiteral("Wejście"), QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("Czułość"),
            QStringLiteral("Typ linii"), QStringLiteral("Typ Reakcji"), QStringLiteral("Opóźnienie"),
            QStringLiteral("P"),  QStringLiteral("G"),  QStringLiteral("A1"), QStringLiteral("A3"),
            QStringLiteral("AD"), QStringLiteral("PU"), QStringLiteral("RB"), QStringLiteral("RD")};
}

// The position of an item is the value kept in bits 4 to 6 of fun_aux, hence eight items.
// Reordering them would give stored values another meaning.
QStringList DaxCtlFunctionItems()
{
    return {QStringLiteral("Niewykorzystane"), QStringLiteral("Załącza czuwanie"), QStringLiteral("Wyłącza czuwanie"),
            QStringLiteral("alarm POŻAR"),     QStringLiteral("alarm NAPAD"),      QStringLiteral("Alarm MED."),
            QStringLiteral("Zał./wył. czuwanie"), QStringLiteral("Kasuje alarm")};
}

QStringList DaxCtlRangeItems()
{
    const QString zone = QStringLiteral("Strefa");
    // The doubled ampersand shows as one in a Qt button caption, where a single one would mark a
    // shortcut key.
    return {QStringLiteral("Niewykorzystane"), zone + QStringLiteral(" A"), zone + QStringLiteral(" B"),
            zone + QStringLiteral(" A && B")};
}

GridRows DaxInputsGrid()
{
    GridRows g{QStringLiteral("SG_we"), {}, QStringLiteral("ChListBox")};
    // Each range gives first column, last column, first row, last row and the codec of those
    // cells.
    g.ranges.push_back({0, 0, 1, kDaxInputs, TextCells([](GridCell c) {
                            return QString::number(c.row) + QStringLiteral(": ") + DaxInputName(c.row);
                        })});
    // Zone A: bit r - 1 of we_strefy0; zone B: of we_strefy1 (each through
    // its own parameter).
    g.ranges.push_back({1, 2, 1, kDaxInputs, BitCells([](GridCell c) {
                            return BitRef{FieldRef::Param(c.col == 1 ? we_strefy0 : we_strefy1), c.row - 1};
                        })});
    g.ranges.push_back({3, 3, 1, kDaxInputs, ValueCells(PerInput(czulosc_we), SensitivityFormat())});

    const ByteFormat line = LineTypeFormat();
    CellCodec lineCells = ValueCells(PerInput(typ_czujnik), line);
    // The format is captured by value because this local is gone by the time a cell asks for its
    // hint.
    lineCells.hint = [line](GridCell) { return PickListHint(line.pickItems()); };
    g.ranges.push_back({4, 4, 1, kDaxInputs, lineCells});

    // The pick list offers the 20 reaction types of every Dax version.
    const ByteFormat reaction = ReactionFormat([] { return int(kDaxLastReaction); }, kDaxLastReaction);
    CellCodec reactionCells = ValueCells(PerInput(typ_wejscia), reaction);
    reactionCells.hint = [reaction](GridCell) { return PickListHint(reaction.pickItems()); };
    g.ranges.push_back({5, 5, 1, kDaxInputs, reactionCells});

    g.ranges.push_back({6, 6, 1, kDaxInputs, ValueCells(PerInput(czas_na_we), BcdFormat(QStringLiteral("90"), UnitSeconds()))});

    // Options: column 7 is bit 7 .. column 14 bit 0 of opcje_we.
    CellCodec options = BitCells([](GridCell c) { return BitRef{FieldRef::Param(opcje_we, c.row - 1), 14 - c.col}; });
    // Uses the same column-to-bit step as the codec above, and the two must change together:
    // column 9, headed A1, is bit 5 in both.
    options.hint = [](GridCell c) { return InputOptionHint(14 - c.col); };
    g.ranges.push_back({7, 14, 1, kDaxInputs, options});
    return g;
}

PageDecl DaxInputsPageDecl()
{
    PageDecl page{QStringLiteral("DaxInputsPage"), 630, {}, {DaxInputsGrid()}};
    GridShape shape{kDaxSgWeCols, kDaxInputs + 1, 1, 1, {120, 17, 17, 55, 65, 120, 59}, {}, {}, false};
    // Seven widths stand above; the eight narrow option columns bring them to the 15 of
    // kDaxSgWeCols.
    for (int c = 0; c < 8; ++c) shape.colWidths.push_back(20);
    const QStringList headings = DaxInputsHeadings();
    for (int c = 0; c < kDaxSgWeCols; ++c) shape.texts.push_back({c, 0, headings[c]});
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_we"), .grid = shape});
    page.controls.push_back({.kind = ControlKind::PickList, .name = QStringLiteral("ChListBox")});
    const QString ctl = QStringLiteral("GroupBox3");
    page.controls.push_back({.kind = ControlKind::Group, .name = ctl, .caption = QStringLiteral("Wejście sterujące CTL"),
                             .gridRow = 1});
    // Function and range share the byte fun_aux, each under its own mask. A stored 0x52 shows item
    // 5, "Alarm MED.", here and item 2, zone B, in RG_CTLz.
    page.controls.push_back({.kind = ControlKind::RadioGroup,
                             .name = QStringLiteral("RG_CTLf"),
                             .caption = QStringLiteral("Funkcja"),
                             .group = ctl,
                             .row = {{}, NumberBits(FieldRef::Param(fun_aux), 4, 0x70, 0x70, 0x70)},
                             .items = DaxCtlFunctionItems()});
    page.controls.push_back({.kind = ControlKind::RadioGroup,
                             .name = QStringLiteral("RG_CTLz"),
                             .caption = QStringLiteral("Zakres"),
                             .group = ctl,
                             .row = {{}, NumberBits(FieldRef::Param(fun_aux), 0, 0x03, 0x03, 0x03)},
                             .items = DaxCtlRangeItems()});
    return page;
}

} // namespace zel
