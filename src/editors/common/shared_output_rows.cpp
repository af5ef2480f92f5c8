/*
 * Builds the rows of the outputs list SG_wy and of the trigger grid SG_wzw over an OutputLayout,
 * which tells where a family keeps each output's fields. Cell callbacks read and write those
 * fields directly, so the two grids share state only through the data. The function code leads: a
 * table lookup turns it into a mode byte that decides which columns are dimmed and which trigger
 * buttons are allowed. The kind of trigger is not stored as such but derived, first from the input
 * list and then from the zone bits, so changing it means clearing fields.
 */
#include "editors/common/shared_output_rows.h"

#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/value_texts.h"
#include "editors/common/shared_option_rows.h"

#include <array>

namespace zel {

namespace {

// Indexed by function code. The table's length is also the range check in OutputTriggerModes, and
// the limit 41 in OutputsGrid is its last index, so a new function needs both changed.
constexpr std::array<uint8_t, 42> kTriggerModes = {
    0,   255, 239, 255, 127, 127, 127, 127, 127, 255, 127, 255, 107, 98,  226, 226, 226, 226, 2,   2,   31,
    226, 226, 255, 2,   2,   2,   2,   235, 99,  2,   226, 226, 98,  127, 98,  255, 255, 255, 255, 2,   2,
};

constexpr uint8_t kMinutesBit = 0x20;
// The zones share the options byte with the four option columns, which use bits 4 to 7. Code that
// writes one half must keep the other.
constexpr uint8_t kZoneBits = 0x0F;
// The colour of a trigger that is marked in SG_wzw.
const QColor kTriggerColour{255, 157, 15};

QString TriggerWord(OutputTrigger t)
{
    switch (t) {
    case OutputTrigger::Everything: return LoadStr(kTriggerEverythingText);
    case OutputTrigger::Zones: return LoadStr(65275);
    case OutputTrigger::Inputs: break;
    }
    return LoadStr(65140);
}

// Column 2 tests bit 0 of the modes and column 6 bit 4; it is meant for those five columns only,
// as a smaller column would give a negative shift.
bool ColumnApplies(const OutputLayout& l, int n, int col) { return (OutputTriggerModes(OutputFunction(l, n)) >> (col - 2)) & 1; }

// The input list bit behind cell (c, r) of SG_wzw: byte r div 2, bit
// c (+ 4 in rows 1 and 3).
BitRef TriggerInputBit(const OutputLayout& l, int n, GridCell g)
{
    // Cell (2, 3) gives byte 1, bit 6, which is input 15, the number TriggerGrid prints in that
    // cell. Two rows use up one byte, so the layout's triggerRows must not exceed twice its
    // inputBytes.
    return BitRef{l.inputs(n).At(g.row / 2), g.col + 4 * (g.row % 2)};
}

// Under "Strefy" cell (c, 0) of SG_wzw stands for zone c, as far as the
// panel has zones.
bool IsZoneCell(const OutputLayout& l, GridCell g) { return g.row == 0 && g.col < l.zones; }

// The name of output, input or zone n: the family's, else the keypad's.
QString NameOf(const std::function<QString(int)>& family, uint16_t table, int n)
{
    return family ? family(n) : LcdNameText(LcdData[0], table, n);
}

// The input list of output n: 8 bits a byte, input 1 first.
bool InputListSet(const OutputLayout& l, int n)
{
    const FieldRef list = l.inputs(n);
    for (int i = 0; i < l.inputBytes; ++i)
        if (list.Byte(i)) return true;
    return false;
}

} // namespace

// A code outside the table, negative ones included, gets all bits set: every column applies and
// TriggerButtonsFor enables all three buttons.
uint8_t OutputTriggerModes(int function)
{
    return function >= 0 && function < int(kTriggerModes.size()) ? kTriggerModes[size_t(function)] : 255;
}

// Only the top three bits count. Class 0 enables no button yet still selects Everything, while
// classes from 4 up leave select at -1, so the caller keeps the present choice.
TriggerButtons TriggerButtonsFor(uint8_t modes)
{
    TriggerButtons b;
    switch (modes >> 5) {
    case 0: b.select = int(OutputTrigger::Everything); break;
    case 1:
        b.everything = true;
        b.select = int(OutputTrigger::Everything);
        break;
    case 2:
    case 3:
        b.everything = b.zones = true;
        b.select = int(OutputTrigger::Zones);
        break;
    case 4:
    case 5: b.everything = b.inputs = true; break;
    default: b.everything = b.zones = b.inputs = true; break;
    }
    return b;
}

// The byte 0x25 is turned into the text "25" and read as decimal 25, the reverse of
// OutputFunctionByte.
int OutputFunction(const OutputLayout& l, int n) { return int(NumberValue(HexText(l.function(n).Byte()))); }

uint8_t OutputFunctionByte(int code) { return uint8_t(HexValue(QString::number(code))); }

// The order of the tests is the rule: one set input outweighs any zone bits, which may still be
// stored beneath it.
OutputTrigger StoredOutputTrigger(const OutputLayout& l, int n)
{
    if (InputListSet(l, n)) return OutputTrigger::Inputs;
    if (l.options(n).Byte() & kZoneBits) return OutputTrigger::Zones;
    return OutputTrigger::Everything;
}

QString OutputTriggerText(const OutputLayout& l, int n)
{
    switch (StoredOutputTrigger(l, n)) {
    case OutputTrigger::Inputs: {
        const FieldRef list = l.inputs(n);
        // The buffer has room for two bytes, the most this text takes from an input list; the
        // second stays 0 for a family with a single byte.
        uint8_t bytes[2] = {list.Byte(0), 0};
        if (l.inputBytes > 1) bytes[1] = list.Byte(1);
        return TriggerWord(OutputTrigger::Inputs) + u':' + BitListTextOneBased(bytes, l.inputBytes);
    }
    case OutputTrigger::Zones: {
        const uint8_t zones = l.options(n).Byte() & kZoneBits;
        return TriggerWord(OutputTrigger::Zones) + u':' + BitListTextOneBased(&zones, 1);
    }
    case OutputTrigger::Everything: break;
    }
    return TriggerWord(OutputTrigger::Everything);
}

// Choosing Zones must empty the input list, or StoredOutputTrigger would go on answering Inputs.
// Choosing Inputs clears nothing, so the output still reads as Zones or Everything until a first
// input is set.
void ClearOutputTrigger(const OutputLayout& l, int n, OutputTrigger chosen)
{
    if (chosen == OutputTrigger::Inputs) return;
    const FieldRef options = l.options(n);
    const FieldRef list = l.inputs(n);
    for (int i = 0; i < l.inputBytes; ++i) list.SetByte(i, 0);
    // Only the zone bits go; the option columns in the upper half of the byte keep their values.
    if (chosen == OutputTrigger::Everything) options.SetByte(0, options.Byte() & ~kZoneBits);
}

QStringList OutputsHeadings()
{
    return {QStringLiteral("Nazwa wyjścia"), QStringLiteral("Funkcja"), QStringLiteral("Czas"),
            QStringLiteral("Pol."),          QStringLiteral("Zatrz."),  QStringLiteral("min."),
            QStringLiteral("Pulsujące"),     QStringLiteral("Wyzwalanie")};
}

PageDecl OutputsGridDecl(const OutputLayout& l)
{
    // The extra row holds the headings, so that grid row n is output n and the callbacks can pass
    // the row straight to the layout.
    GridShape shape{8, l.count + 1, 1, 1, {150, 200, 60, 35, 40, 35, 60, 150}};
    const QStringList headings = OutputsHeadings();
    for (int c = 0; c < 8; ++c) shape.texts.push_back({c, 0, headings[c]});
    return {QStringLiteral("TabSheetWy"), 0, {{.kind = ControlKind::Grid, .name = QStringLiteral("SG_wy"), .grid = shape}}};
}

GridRows OutputsGrid(const OutputLayout& l, std::function<int()> lastFunction)
{
    // The callbacks capture the layout by value, so the caller's copy may go away while the grid
    // is in use.
    GridRows g{QStringLiteral("SG_wy"), {}, QStringLiteral("ListBox2")};
    const int count = l.count;

    g.ranges.push_back({0, 0, 1, count, TextCells([l](GridCell c) {
                            return QString::number(c.row) + QStringLiteral(": ") +
                                   NameOf(l.outputName, LcdOutputNamesOffset, c.row);
                        })});

    // Function: two BCD digits; a code beyond the version's list may be
    // typed, a number that is no function (above 41) stores 0.
    CellCodec function;
    function.kind = CellKind::Value;
    // The code is limited to 255 before it is narrowed to a byte, as a larger number would wrap
    // round to another function's text.
    function.text = [l](GridCell c) { return OutputFunctionText(uint8_t(std::min(OutputFunction(l, c.row), 255)), true); };
    function.changed = [l](GridCell c) { return l.function(c.row).BytesChanged(1); };
    function.editMask = [](GridCell) { return QStringLiteral("90"); };
    function.editText = [](GridCell, const QString& cellText) { return QString::number(NumberValue(cellText)); };
    function.store = [l](GridCell c, const QString& v) {
        const uint32_t code = NumberValue(v);
        l.function(c.row).SetByte(0, OutputFunctionByte(code > 41 ? 0 : int(code)));
    };
    function.pickItems = [lastFunction](GridCell) { return NumberedItems(0, lastFunction(), OutputFunctionText); };
    // The pick list starts at code 0, so the chosen index is the function code itself. A list
    // starting elsewhere would need an offset here.
    function.pickStore = [l](GridCell c, int index) { l.function(c.row).SetByte(0, OutputFunctionByte(index)); };
    g.ranges.push_back({1, 1, 1, count, function});

    // Time: two BCD digits, in minutes while option bit 5 is set.
    CellCodec time;
    time.kind = CellKind::Value;
    time.text = [l](GridCell c) {
        // The unit comes from the options byte of the same output, so setting "min." changes the
        // word shown here but not the stored digits.
        const bool minutes = l.options(c.row).Byte() & kMinutesBit;
        return HexText(l.time(c.row).Byte()) + u' ' + (minutes ? UnitMinutes() : UnitSeconds());
    };
    time.changed = [l](GridCell c) { return l.time(c.row).BytesChanged(1); };
    time.dimmed = [l](GridCell c) { return !ColumnApplies(l, c.row, c.col); };
    time.editMask = [](GridCell) { return QStringLiteral("90"); };
    time.editText = [](GridCell, const QString& cellText) { return QString::number(NumberValue(cellText)); };
    time.store = [l](GridCell c, const QString& v) {
        // The typed decimal digits are read as hexadecimal, which yields BCD at once: "45" is
        // stored as 0x45. The cap 0x99 is the largest two-digit value.
        l.time(c.row).SetByte(0, uint8_t(std::min(HexValue(v), uint32_t(0x99))));
    };
    g.ranges.push_back({2, 2, 1, count, time});

    // Options: column 3 bit 7 .. column 6 bit 4.
    CellCodec options = BitCells([l](GridCell c) { return BitRef{l.options(c.row), 10 - c.col}; });
    options.dimmed = [l](GridCell c) { return !ColumnApplies(l, c.row, c.col); };
    // The column's heading as the window shows it.
    options.hint = [form = l.form](GridCell c) {
        return DeclaredHeading(QStringLiteral("TabSheetWy"), QStringLiteral("SG_wy"), {c.col, 0}, form,
                               OutputsHeadings().value(c.col));
    };
    g.ranges.push_back({3, 6, 1, count, options});

    CellCodec trigger = TextCells([l](GridCell c) { return OutputTriggerText(l, c.row); },
                                  [l](GridCell c) {
                                      // The comparison masks out the upper option bits, which have
                                      // columns of their own; without the mask a changed "Pol."
                                      // would mark the triggering as changed too.
                                      const FieldRef o = l.options(c.row);
                                      return (o.Byte() & kZoneBits) != (o.CopyByte() & kZoneBits) ||
                                             l.inputs(c.row).BytesChanged(l.inputBytes);
                                  });
    trigger.shade = [](GridCell) { return CellShade{CellShade::ButtonFace, {}}; };
    trigger.usable = [](GridCell) { return false; };
    g.ranges.push_back({7, 7, 1, count, trigger});
    return g;
}

// `row` and `mode` are called afresh in the callbacks that need them, so one set of cells follows
// the output in view and the selected button without being rebuilt. `row` must give an output
// number the layout accepts.
GridRows TriggerGrid(const OutputLayout& l, std::function<int()> row, std::function<OutputTrigger()> mode)
{
    CellCodec cells;
    cells.kind = CellKind::Bit;
    cells.text = [](GridCell c) { return QString::number(c.col + 4 * c.row + 1); };
    cells.shade = [l, row, mode](GridCell c) {
        const int n = row();
        bool marked = false;
        switch (mode()) {
        case OutputTrigger::Everything: return CellShade{CellShade::ButtonFace, {}};
        case OutputTrigger::Zones:
            if (!IsZoneCell(l, c)) return CellShade{CellShade::ButtonFace, {}};
            marked = (l.options(n).Byte() >> c.col) & 1;
            break;
        case OutputTrigger::Inputs: marked = TriggerInputBit(l, n, c).Set(); break;
        }
        return marked ? CellShade{CellShade::Colour, kTriggerColour} : CellShade{};
    };
    // Under Everything the cells count as usable here, and it is toggle that leaves the data
    // alone.
    cells.usable = [l, mode](GridCell c) { return mode() != OutputTrigger::Zones || IsZoneCell(l, c); };
    cells.toggle = [l, row, mode](GridCell c) {
        const int n = row();
        switch (mode()) {
        case OutputTrigger::Everything: return;
        case OutputTrigger::Zones: {
            if (!IsZoneCell(l, c)) return;
            // Zone c is bit c of the options byte, so writing through a BitRef changes that one
            // zone and leaves the option columns as they are.
            const BitRef zone{l.options(n), c.col};
            zone.Write(!zone.Set());
            return;
        }
        case OutputTrigger::Inputs: {
            const BitRef input = TriggerInputBit(l, n, c);
            input.Write(!input.Set());
            return;
        }
        }
    };
    cells.hint = [l, mode](GridCell c) -> QString {
        switch (mode()) {
        case OutputTrigger::Everything: return {};
        case OutputTrigger::Zones:
            return IsZoneCell(l, c) ? NameOf(l.zoneName, LcdZoneNamesOffset, c.col + 1) : QString();
        case OutputTrigger::Inputs: break;
        }
        // The name is looked up by the same number the cell shows, counted from 1 along the rows.
        return NameOf(l.inputName, LcdInputNamesOffset, c.col + 4 * c.row + 1);
    };
    return GridRows{QStringLiteral("SG_wzw"), {{0, 3, 0, l.triggerRows - 1, cells}}};
}

} // namespace zel
