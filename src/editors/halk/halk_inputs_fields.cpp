#include "editors/halk/halk_inputs_fields.h"

#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/value_texts.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

#include <algorithm>

namespace zel {

QStringList HalkInputsHeadings()
{
    return {QStringLiteral("Wejście"),      QStringLiteral("A"),          QStringLiteral("B"),
            QStringLiteral("C"),            QStringLiteral("D"),          QStringLiteral("Czułość"),
            QStringLiteral("Typ linii"),    QStringLiteral("Typ Reakcji"), QStringLiteral("Opóźnienie"),
            QStringLiteral("Maks. czas nar."), QStringLiteral("Maks. czas braku nar."),
            QStringLiteral("P"),            QStringLiteral("CH"),         QStringLiteral("A1"),
            QStringLiteral("A3"),           QStringLiteral("AD"),         QStringLiteral("PU"),
            QStringLiteral("RB"),           QStringLiteral("RD")};
}

QString HalkInputOptionHint(int col) { return col < 11 || col > 18 ? QString() : InputOptionHint(18 - col); }

namespace {

// The highest reaction type a typed number stores.
constexpr uint32_t kHalkMaxReaction = 20;

// Element `row - 1` of a per-input parameter.
std::function<FieldRef(GridCell)> PerInput(const ParamDef& p)
{
    return [&p](GridCell c) { return FieldRef::Param(p, c.row - 1); };
}

QString JoinedHint(const QStringList& items) { return items.join(u'\n'); }

QStringList LineTypeItems() { return NumberedItems(0, 5, LineTypeText); }
QStringList ReactionItems() { return NumberedItems(0, HalkLastReactionType(), ReactionTypeText); }

} // namespace

GridRows HalkInputsGrid()
{
    GridRows g{QStringLiteral("SG_we"), {}, QStringLiteral("ChListBox")};

    g.ranges.push_back({0, 0, 1, kHalkInputs, TextCells([](GridCell c) {
                            return QString::number(c.row) + QStringLiteral(": ") +
                                   LcdNameText(LcdData[0], LcdInputNamesOffset, c.row);
                        })});

    // Zones A..D: bit r - 1 of the zone's membership word.
    g.ranges.push_back({1, 4, 1, kHalkInputs, BitCells([](GridCell c) {
                            return BitRef{FieldRef::Param(we_strefy0, 2 * (c.col - 1)), c.row - 1, true};
                        })});

    g.ranges.push_back({5, 5, 1, kHalkInputs, ValueCells(PerInput(czulosc_we), SensitivityFormat())});

    CellCodec lineCells = ValueCells(PerInput(typ_czujnik), LineTypeFormat());
    lineCells.hint = [](GridCell) { return JoinedHint(LineTypeItems()); };
    g.ranges.push_back({6, 6, 1, kHalkInputs, lineCells});

    // Reaction types as packed BCD; a typed number above 20 stores 20 (the
    // whole number typed counts, whatever the version's list offers).
    CellCodec reactionCells = ValueCells(PerInput(typ_wejscia), ReactionFormat(HalkLastReactionType, kHalkMaxReaction));
    reactionCells.hint = [](GridCell) { return JoinedHint(ReactionItems()); };
    g.ranges.push_back({7, 7, 1, kHalkInputs, reactionCells});

    g.ranges.push_back({8, 8, 1, kHalkInputs, ValueCells(PerInput(czas_na_we), BcdFormat(QStringLiteral("90"),
                                                                                        HalkUnitSeconds()))});
    g.ranges.push_back({9, 9, 1, kHalkInputs,
                        ValueCells(PerInput(t_nar_max), DecimalFormat(QStringLiteral("990"), 255, HalkUnitSeconds()))});
    g.ranges.push_back({10, 10, 1, kHalkInputs,
                        ValueCells(PerInput(t_braku_max), DecimalFormat(QStringLiteral("990"), 255, HalkUnitHours()))});

    // Options: column 11 is bit 7 .. column 18 bit 0 of opcje_we.
    CellCodec options = BitCells([](GridCell c) { return BitRef{FieldRef::Param(opcje_we, c.row - 1), 18 - c.col}; });
    options.hint = [](GridCell c) { return HalkInputOptionHint(c.col); };
    g.ranges.push_back({11, 18, 1, kHalkInputs, options});
    return g;
}

PageDecl HalkInputsPageDecl()
{
    PageDecl page{QStringLiteral("HalkInputsPage"), 0, {}, {HalkInputsGrid()}};
    GridShape shape{kSgWeCols, kHalkInputs + 1, 1, 1, {120, 17, 17, 17, 17, 55, 82, 120, 58, 50, 50}};
    for (int c = 11; c < kSgWeCols; ++c) shape.colWidths.push_back(20);
    const QStringList headings = HalkInputsHeadings();
    for (int c = 0; c < kSgWeCols; ++c) shape.texts.push_back({c, 0, headings[c]});
    shape.headings = {{QStringLiteral("StaticText5"), QStringLiteral("Strefy"), 1, 4},
                      {QStringLiteral("StaticText6"), QStringLiteral("Opcje"), 11, 18}};
    shape.columnSizing = true;
    // The grid takes the room of the page and scrolls what it cannot show:
    // with long value texts (a value out of its list says so at length, in
    // some languages at more than the page's width) its last columns stay
    // within reach, the headings over them following them.
    shape.fills = true;
    page.controls.push_back(
        {.kind = ControlKind::Grid, .name = QStringLiteral("SG_we"), .grid = shape, .helpContext = 1030});
    page.controls.push_back({.kind = ControlKind::PickList, .name = QStringLiteral("ChListBox"), .helpContext = 635});
    return page;
}

} // namespace zel
