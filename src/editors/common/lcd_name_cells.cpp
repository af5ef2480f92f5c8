/*
 * Builds the codec of a 16-character name cell and wraps it into a one-column grid. NameTableGrid
 * passes a fixed table and the row to NameGrid, which turns row functions into cell functions for
 * NameCells. The callbacks read the image, table and number when called, not when built, while the
 * coding is chosen once for showing, comparing, typing and storing.
 */
#include "editors/common/lcd_name_cells.h"

#include "core/field_codecs.h"
#include "core/my_tools.h"

namespace zel {

QString LcdNameEditMask() { return QStringLiteral("cccccccccccccccc;1; "); }

QString NameLetters()
{
    // Built on the first call and kept. The counter is an int because a uint8_t would wrap after
    // 255 and never reach 256.
    static const QString letters = [] {
        QString s;
        for (int b = 32; b < 256; ++b)
            if (const QChar ch = Cp1250ToChar(uint8_t(b)); ch.isLetterOrNumber()) s += ch;
        return s;
    }();
    return letters;
}

CellCodec NameCells(FieldImage image, std::function<int(GridCell)> base, std::function<int(GridCell)> number,
                    NameCoding coding)
{
    const bool lcd = coding == NameCoding::Lcd;
    CellCodec c;
    c.kind = CellKind::Value;
    // A name of 16 letters, of the widest there are, fits its column.
    c.extent = [](GridCell) { return CellExtent{{}, kNameLength, NameLetters()}; };
    c.text = [=](GridCell g) {
        const std::span<const uint8_t> bytes = image.Data();
        return lcd ? LcdNameText(bytes, base(g), number(g)) : NameFieldText(bytes, base(g), number(g));
    };
    c.changed = [=](GridCell g) {
        // Without a reference copy there is nothing to compare with, so the cell is never marked.
        if (!image.HasCopy()) return false;
        const std::span<const uint8_t> now = image.Data();
        const std::span<const uint8_t> copy = image.Copy();
        const int b = base(g), n = number(g);
        // The decoded texts are compared, not the raw bytes.
        return lcd ? LcdNameText(now, b, n) != LcdNameText(copy, b, n)
                   : NameFieldText(now, b, n) != NameFieldText(copy, b, n);
    };
    c.editMask = [](GridCell) { return LcdNameEditMask(); };
    // Only what the name's bytes give back as typed: the keypad's character
    // set by the edition, or Windows-1250.
    c.chars = [lcd](GridCell) { return lcd ? TextChars([](QChar ch) { return LcdNameHolds(ch); }) : TextChars(Cp1250NameHolds); };
    c.store = [=](GridCell g, const QString& text) {
        const std::span<uint8_t> bytes = image.Data();
        if (lcd) WriteLcdName(bytes, base(g), number(g), text);
        else WriteNameField(bytes, base(g), number(g), text);
    };
    return c;
}

GridRows NameGrid(const QString& grid, int count, FieldImage image, std::function<int(int row)> base,
                  std::function<int(int row)> number, NameCoding coding)
{
    CellCodec c = NameCells(
        std::move(image), [base](GridCell g) { return base(g.row); }, [number](GridCell g) { return number(g.row); },
        coding);
    return GridRows{grid, {{1, 1, 1, count, std::move(c)}}};
}

GridRows NameTableGrid(const QString& grid, int count, FieldImage image, int table, NameCoding coding)
{
    // The row is the name's number, so row 3 edits name 3 of the table.
    return NameGrid(grid, count, std::move(image), [table](int) { return table; }, [](int row) { return row; },
                    coding);
}

} // namespace zel
