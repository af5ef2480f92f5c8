/*
 * Declares the zones page as data: a grid of six rows by eight inputs over six parameter bytes,
 * and two groups of option boxes. DaxZoneRowByte ties a grid row to its byte, DaxZonesGrid turns
 * the bits of that byte into cells, and DaxZonesPageDecl puts the labels, the grid and the boxes
 * around them.
 */
#include "editors/dax/dax_zones_fields.h"

#include "core/field_codecs.h"
#include "editors/dax/dax_options_fields.h"

namespace zel {

QStringList DaxZoneRowTitles()
{
    return {QStringLiteral("Należące do strefy:"), QStringLiteral("Automatycznie blokowane:"),
            QStringLiteral("Blok. przy braku wyjścia:")};
}

FieldRef DaxZoneRowByte(int row)
{
    static const ParamDef* const kRows[6] = {&we_strefy0, &we_blkc_s0, &we_blks_s0,
                                             &we_strefy1, &we_blkc_s1, &we_blks_s1};
    if (row < 1 || row > 6) return FieldRef();
    return FieldRef::Param(*kRows[row - 1]);
}

GridRows DaxZonesGrid()
{
    // Columns 1..8 map to bits 0..7 of the row's byte.
    CellCodec bits = BitCells([](GridCell c) { return BitRef{DaxZoneRowByte(c.row), c.col - 1}; });
    bits.bold = [](GridCell c) { return c.row == 1 || c.row == 4; };
    // A clear bit shows as blank. A byte of 0x05, for example, marks columns 1 and 3.
    bits.display = [](GridCell c) -> QString {
        if (!((DaxZoneRowByte(c.row).Byte() >> (c.col - 1)) & 1)) return {};
        return c.row == 1 || c.row == 4 ? kFlagCellText : QStringLiteral(" x");
    };
    return GridRows{QStringLiteral("SG_Str"), {{1, 8, 1, 6, bits}}};
}

PageDecl DaxZonesPageDecl()
{
    PageDecl page{QStringLiteral("DaxZonesPage"), 640, {}, {DaxZonesGrid()}};
    // Gives StaticText7 with "Strefa A" in row 0 and StaticText8 with "Strefa B" in row 1.
    for (int z = 0; z < 2; ++z)
        page.controls.push_back({.kind = ControlKind::Label,
                                 .name = QStringLiteral("StaticText%1").arg(7 + z),
                                 .caption = QStringLiteral("Strefa") + QStringLiteral(" ") + QChar(u'A' + z),
                                 .gridRow = z,
                                 .style = kFramed});
    GridShape zones{9, 7, 1, 1, {150}, {{0, 0, QStringLiteral("Wejścia")}}, {3}, false};
    for (int c = 1; c <= 8; ++c) {
        zones.colWidths.push_back(17);
        zones.texts.push_back({c, 0, QString::number(c)});
    }
    const QStringList titles = DaxZoneRowTitles();
    // The three titles repeat for the second zone: rows 2 and 5 both take titles[1].
    for (int r = 1; r <= 6; ++r) zones.texts.push_back({0, r, titles[(r - 1) % 3]});
    // Spans two layout rows, so that the grid stands beside both zone labels.
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_Str"), .gridColumn = 1,
                             .grid = zones, .rowSpan = 2});

    const QString zoneOptions = QStringLiteral("GroupBox1"), keypad = QStringLiteral("GroupBox2");
    page.controls.push_back({.kind = ControlKind::Group, .name = zoneOptions, .caption = QStringLiteral("Opcje stref"),
                             .gridRow = 2, .gridColumn = 1});
    page.controls.push_back({.kind = ControlKind::Group, .name = keypad, .caption = QStringLiteral("Opcje manipulatora"),
                             .gridRow = 2, .gridColumn = 2});
    // The tag picks the group: 59 would go to the zone options, 60 to the keypad options.
    for (const DaxOptionBox& b : DaxZoneOptionBoxes())
        page.controls.push_back(DaxOptionBoxDecl(b.name, b.tag < 60 ? zoneOptions : keypad));
    return page;
}

} // namespace zel
