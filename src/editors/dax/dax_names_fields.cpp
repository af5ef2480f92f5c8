/*
 * Builds the names page from one table of four grids, each row of which gives a grid's size, its
 * storage offset and its label and default texts. A cell's text and the exported name functions
 * both go through Shown, which reads the first keypad image at the moment of the call, so other
 * pages show the same name as this one. Rows count from 1 throughout, since row 0 of each grid is
 * its heading.
 */
#include "editors/dax/dax_names_fields.h"

#include "core/editor_services.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/panel_data_routines.h"
#include "editors/common/lcd_name_cells.h"

namespace zel {

namespace {

// count is the number of names without the heading row; base is where the names start in the
// keypad image.
struct NameTable {
    const char* grid;
    const char* heading;
    int count;
    uint16_t base;
    QString (*label)(int row);
    QString (*defaultName)(int row);
};

QString NumberLabel(int row) { return u' ' + QString::number(row); }
QString ZoneLabel(int row) { return u' ' + QString(QChar(u'A' + row - 1)); }

QString InputDefault(int row) { return QStringLiteral("Wejście") + NumberLabel(row); }
QString OutputDefault(int row) { return QStringLiteral("Wyjście") + NumberLabel(row); }
QString ZoneDefault(int row) { return QStringLiteral("Strefa ") + ZoneLabel(row); }
QString UserDefault(int row) { return QStringLiteral("Użytkownik") + u' ' + DaxUserLabel(row); }

// The order is fixed: the name functions pick their table by index, and DaxNamesPageDecl derives
// each grid's place from it.
const NameTable kTables[4] = {
    {"SGwe", "Nazwa wejścia", 8, LcdInputNamesOffset, NumberLabel, InputDefault},
    {"SGwy", "Nazwa wyjścia", 5, LcdOutputNamesOffset, NumberLabel, OutputDefault},
    {"SGstr", "Nazwa strefy", 2, LcdZoneNamesOffset, ZoneLabel, ZoneDefault},
    {"SGusr", "Nazwa użytkownika", 13, LcdUserNamesOffset, DaxUserLabel, UserDefault},
};

QString Shown(const NameTable& t, int row)
{
    const QString stored = LcdNameText(LcdData[0], t.base, row);
    return HasVisibleText(stored) ? stored : t.defaultName(row);
}

} // namespace

// Numbers lag the row by one because row 1 is " M": row 2 gives " 1" and row 11 gives "10".
QString DaxUserLabel(int row)
{
    if (row == 1) return QStringLiteral(" M");
    return row <= 10 ? u' ' + QString::number(row - 1) : QString::number(row - 1);
}

QString DaxInputName(int row) { return Shown(kTables[0], row); }
QString DaxOutputName(int row) { return Shown(kTables[1], row); }
QString DaxZoneName(int row) { return Shown(kTables[2], row); }
QString DaxUserName(int row) { return Shown(kTables[3], row); }

PageDecl DaxNamesPageDecl()
{
    PageDecl page{QStringLiteral("DaxNamesPage"), 620, {}, {}};
    int column = 0;
    for (const NameTable& t : kTables) {
        // The cell functions keep this pointer after the page is returned; it stays valid because
        // kTables has static storage.
        const NameTable* table = &t;
        CellCodec cells = NameCells(
            FieldImage::Keypad([] { return 1; }), [table](GridCell) { return int(table->base); },
            [](GridCell g) { return g.row; });
        // Replaces the text function from NameCells so that a blank name shows its default.
        cells.text = [table](GridCell g) { return Shown(*table, g.row); };
        page.grids.push_back({QString::fromLatin1(t.grid), {{1, 1, 1, t.count, cells}}});

        GridShape shape{2, t.count + 1, 1, 1, {30, 150}, {{1, 0, QString::fromUtf8(t.heading)}}, {}, false};
        for (int r = 1; r <= t.count; ++r) shape.texts.push_back({0, r, t.label(r)});
        // Inputs fill the left column and users the right, both two rows high; outputs stand above
        // zones in the middle, at rows 0 and 1 of column 1.
        page.controls.push_back({.kind = ControlKind::Grid, .name = QString::fromLatin1(t.grid),
                                 .gridRow = column == 1 || column == 2 ? column - 1 : 0,
                                 .gridColumn = column >= 2 ? column - 1 : column, .grid = shape,
                                 .rowSpan = column == 0 || column == 3 ? 2 : 1});
        ++column;
    }
    return page;
}

} // namespace zel
