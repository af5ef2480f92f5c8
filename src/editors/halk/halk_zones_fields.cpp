/*
 * Maps the cells of two grids to single bits of 16-bit parameter words and declares the page
 * around them. In SG_Str the row picks the word and the column the bit; in SG_SO it is the other
 * way round. Each grid's codec binds a cell to its bit and replaces the text shown for it, and the
 * page declaration adds headings, titles and zone labels. Cell rows and columns count from 1, as
 * row 0 and column 0 hold the headings.
 */
#include "editors/halk/halk_zones_fields.h"

#include "core/field_codecs.h"
#include "editors/halk/halk_versions.h"

#include <bit>

namespace zel {

// Counts the set bits from bit 0 up to bit n - 1. With mask 0x0016 (inputs 2, 3 and 5), n = 5
// keeps 0x16 and gives " 3", while n = 4 is not set and gives an empty text.
QString LedPosition(uint16_t mask, int n)
{
    // The range test must stand before the shift, which is undefined for a negative count.
    if (n < 1 || n > 16 || mask == 0 || !((mask >> (n - 1)) & 1)) return {};
    const int position = std::popcount(unsigned(mask & ((1u << n) - 1)));
    if (position > 12) return QStringLiteral(" ?");
    return position < 10 ? u' ' + QString::number(position) : QString::number(position);
}

// The cast relies on the enumerators standing in the row order of a zone's block: row 7 gives 6 %
// 4 = 2, NoExitBlocked.
ZoneRowGroup ZoneRowGroupOf(int row) { return ZoneRowGroup((row - 1) % 4); }

// Steps over the column's own zone. In column 2 (zone B, index 1) rows 1, 2 and 3 give A, C and D,
// as indexes from 1 up are moved by one.
QChar OtherZoneLetter(int zoneColumn, int k)
{
    const int zone = zoneColumn - 1;
    const int index = k - 1 + (k - 1 >= zone ? 1 : 0);
    return QChar(u'A' + index);
}

// Same order as ZoneRowGroup, since the page picks a title by (r - 1) % 4.
QStringList HalkZoneRowTitles()
{
    return {QStringLiteral("Należące do strefy:"), QStringLiteral("Automatycznie blokowane:"),
            QStringLiteral("Blok. przy braku wyjścia:"), QStringLiteral("Wyświetlane w manip. LED:")};
}

// Entry i names bit i of the option word. The first three read alike because the cell itself shows
// the letter of the zone meant, which differs by column.
QStringList HalkZoneOptionTitles()
{
    return {QStringLiteral("Blokada GOTO:"),          QStringLiteral("Blokada GOTO:"),
            QStringLiteral("Blokada GOTO:"),          QStringLiteral("Bez szybkiego uzbrajania"),
            QStringLiteral("Nie licz błędnych haseł"), QStringLiteral("Zablok. alarm NAPAD"),
            QStringLiteral("Zablok. alarm MEDYCZNY"),  QStringLiteral("Zablok. alarm POŻAR"),
            QStringLiteral("Alarm do skasowania"),     QStringLiteral("Alarm na czas"),
            QStringLiteral("Sygn. wejść cicha/głośna"), QStringLiteral("Sygn. GONGU"),
            QStringLiteral("Sygn. AWARII"),            QStringLiteral("Sygn. WYJŚCIA"),
            QStringLiteral("Sygn. WEJŚCIA"),           QStringLiteral("Potwierdzanie klawiszy")};
}

namespace {

// The word behind row r of SG_Str. The blocked-when-no-exit words are
// parameters of their own (42 bytes apart in the built-in layout); the
// page shows and stores each through its own parameter.
FieldRef ZoneRowWord(int row)
{
    // The other three groups reach a zone's word by an offset of 2 bytes per zone from the first
    // one. Row 10 is zone 2, group 1, so it reads we_blkc_s0 at offset 4.
    static const ParamDef* const kNoExit[4] = {&we_blks_s0, &we_blks_s1, &we_blks_s2, &we_blks_s3};
    const int zone = (row - 1) / 4;
    switch (ZoneRowGroupOf(row)) {
    case ZoneRowGroup::Member: return FieldRef::Param(we_strefy0, 2 * zone);
    case ZoneRowGroup::AutoBlocked: return FieldRef::Param(we_blkc_s0, 2 * zone);
    case ZoneRowGroup::NoExitBlocked: return FieldRef::Param(*kNoExit[zone]);
    case ZoneRowGroup::LedShown: break;
    }
    return FieldRef::Param(we_wysw_s0, 2 * zone);
}

bool RowUsable(int row) { return ZoneRowGroupOf(row) != ZoneRowGroup::NoExitBlocked || HalkHasNoExitBlocking(); }

} // namespace

GridRows HalkZonesGrid()
{
    CellCodec bits = BitCells([](GridCell c) { return BitRef{ZoneRowWord(c.row), c.col - 1, true}; });
    // Both tests ask for the version when they are called, so a grid built earlier still follows
    // the version now open.
    bits.usable = [](GridCell c) { return RowUsable(c.row); };
    bits.greyed = [](GridCell c) { return !RowUsable(c.row); };
    bits.bold = [](GridCell c) { return ZoneRowGroupOf(c.row) == ZoneRowGroup::Member; };
    // An LED row shows positions instead of a fixed mark, so changing one bit can renumber the
    // later cells of that row.
    bits.display = [](GridCell c) -> QString {
        const FieldRef word = ZoneRowWord(c.row);
        const uint16_t w = word.Word();
        if (!((w >> (c.col - 1)) & 1)) return {};
        switch (ZoneRowGroupOf(c.row)) {
        case ZoneRowGroup::Member: return kFlagCellText;
        case ZoneRowGroup::AutoBlocked: return QStringLiteral(" a");
        case ZoneRowGroup::NoExitBlocked: return QStringLiteral(" b");
        case ZoneRowGroup::LedShown: break;
        }
        return LedPosition(w, c.col);
    };
    return GridRows{QStringLiteral("SG_Str"), {{1, 16, 1, 16, bits}}};
}

GridRows HalkZoneOptionsGrid()
{
    // Column 3, row 5 is bit 4 of the word at offset 4 from opc_str0.
    CellCodec bits = BitCells([](GridCell c) { return BitRef{FieldRef::Param(opc_str0, 2 * (c.col - 1)), c.row - 1, true}; });
    bits.display = [](GridCell c) -> QString {
        const uint16_t w = FieldRef::Param(opc_str0, 2 * (c.col - 1)).Word();
        if (!((w >> (c.row - 1)) & 1)) return {};
        return c.row <= 3 ? u' ' + QString(OtherZoneLetter(c.col, c.row)) : kFlagCellText;
    };
    // The range gives the columns 1..4 first, then the rows 1..16.
    return GridRows{QStringLiteral("SG_SO"), {{1, 4, 1, 16, bits}}};
}

PageDecl HalkZonesPageDecl()
{
    PageDecl page{QStringLiteral("HalkZonesPage"), 1040, {}, {HalkZonesGrid(), HalkZoneOptionsGrid()}};
    // The zone labels beside SG_Str's four row groups.
    for (int z = 0; z < 4; ++z)
        page.controls.push_back({.kind = ControlKind::Label,
                                 .name = QStringLiteral("StaticText%1").arg(7 + z),
                                 .caption = QStringLiteral("Strefa") + QStringLiteral(" ") + QChar(u'A' + z),
                                 .gridRow = z,
                                 .style = kFramed});
    // Rows 4, 8 and 12 are the last ones of the first three zones' blocks.
    GridShape zones{17, 17, 1, 1, {150}, {{0, 0, QStringLiteral("Wejścia:")}}, {4, 8, 12}, false};
    for (int c = 1; c <= 16; ++c) {
        zones.colWidths.push_back(17);
        zones.texts.push_back({c, 0, QString::number(c)});
    }
    const QStringList rowTitles = HalkZoneRowTitles();
    for (int r = 1; r <= 16; ++r) zones.texts.push_back({0, r, rowTitles[(r - 1) % 4]});
    // Spans the four layout rows of the zone labels, so that each label stands beside its zone's
    // four rows.
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_Str"), .gridColumn = 1, .grid = zones,
                             .rowSpan = 4});

    GridShape options{5, 17, 1, 1, {174, 17, 17, 17, 17}, {{0, 0, QStringLiteral("Opcje strefy/manipulatora")}}, {}, false};
    for (int c = 1; c <= 4; ++c) options.texts.push_back({c, 0, QString(QChar(u'A' + c - 1))});
    const QStringList titles = HalkZoneOptionTitles();
    for (int r = 1; r <= 16; ++r) options.texts.push_back({0, r, titles[r - 1]});
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_SO"), .gridColumn = 2, .tag = 1,
                             .grid = options, .rowSpan = 4});
    return page;
}

} // namespace zel
