#include "editors/halk/halk_outputs_fields.h"

#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/value_texts.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

#include <array>

namespace zel {

namespace {

constexpr std::array<uint8_t, 42> kTriggerModes = {
    0,   255, 239, 255, 127, 127, 127, 127, 127, 255, 127, 255, 107, 98,  226, 226, 226, 226, 2,   2,   31,
    226, 226, 255, 2,   2,   2,   2,   235, 99,  2,   226, 226, 98,  127, 98,  255, 255, 255, 255, 2,   2,
};

constexpr uint8_t kMinutesBit = 0x20;
constexpr uint8_t kZoneBits = 0x0F;
// The colour of a trigger that is marked in SG_wzw.
const QColor kTriggerColour{255, 157, 15};

QString TriggerWord(OutputTrigger t)
{
    switch (t) {
    case OutputTrigger::Everything: return QStringLiteral("Wszystko");
    case OutputTrigger::Zones: return QStringLiteral("Strefy");
    case OutputTrigger::Inputs: break;
    }
    return QStringLiteral("Wejścia");
}

bool ColumnApplies(int n, int col) { return (OutputTriggerModes(OutputFunction(n)) >> (col - 2)) & 1; }

// The input list bit behind cell (c, r) of SG_wzw: byte r div 2, bit
// c (+ 4 in rows 1 and 3).
BitRef TriggerInputBit(int n, GridCell g) { return BitRef{OutputInputsField(n).At(g.row / 2), g.col + 4 * (g.row % 2)}; }

} // namespace

uint8_t OutputTriggerModes(int function)
{
    return function >= 0 && function < int(kTriggerModes.size()) ? kTriggerModes[size_t(function)] : 255;
}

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

FieldRef OutputFunctionField(int n) { return FieldRef::Param(typ_wy1, kHalkOutputRecord * (n - 1)); }
FieldRef OutputInputsField(int n) { return FieldRef::Param(lista_lwy1, kHalkOutputRecord * (n - 1)); }
FieldRef OutputTimeField(int n) { return FieldRef::Param(czas_wy1, kHalkOutputRecord * (n - 1)); }
FieldRef OutputOptionsField(int n) { return FieldRef::Param(opcje_wy1, kHalkOutputRecord * (n - 1)); }

int OutputFunction(int n) { return int(NumberValue(HexText(OutputFunctionField(n).Byte()))); }

uint8_t OutputFunctionByte(int code) { return uint8_t(HexValue(QString::number(code))); }

OutputTrigger StoredOutputTrigger(int n)
{
    if (OutputInputsField(n).Word() != 0) return OutputTrigger::Inputs;
    if (OutputOptionsField(n).Byte() & kZoneBits) return OutputTrigger::Zones;
    return OutputTrigger::Everything;
}

QString OutputTriggerText(int n)
{
    switch (StoredOutputTrigger(n)) {
    case OutputTrigger::Inputs: {
        const FieldRef list = OutputInputsField(n);
        const uint8_t bytes[2] = {list.Byte(0), list.Byte(1)};
        return TriggerWord(OutputTrigger::Inputs) + u':' + BitListTextOneBased(bytes, 2);
    }
    case OutputTrigger::Zones: {
        const uint8_t zones = OutputOptionsField(n).Byte() & kZoneBits;
        return TriggerWord(OutputTrigger::Zones) + u':' + BitListTextOneBased(&zones, 1);
    }
    case OutputTrigger::Everything: break;
    }
    return TriggerWord(OutputTrigger::Everything);
}

void ClearOutputTrigger(int n, OutputTrigger chosen)
{
    if (chosen == OutputTrigger::Inputs) return;
    const FieldRef options = OutputOptionsField(n);
    OutputInputsField(n).SetWord(0, 0);
    if (chosen == OutputTrigger::Everything) options.SetByte(0, options.Byte() & ~kZoneBits);
}

QStringList HalkOutputsHeadings()
{
    return {QStringLiteral("Nazwa wyjścia"), QStringLiteral("Funkcja"), QStringLiteral("Czas"),
            QStringLiteral("Pol."),          QStringLiteral("Zatrz."),  QStringLiteral("min."),
            QStringLiteral("Pulsujące"),     QStringLiteral("Wyzwalanie")};
}

GridRows HalkOutputsGrid()
{
    GridRows g{QStringLiteral("SG_wy"), {}, QStringLiteral("ListBox2")};

    g.ranges.push_back({0, 0, 1, kHalkOutputs, TextCells([](GridCell c) {
                            return QString::number(c.row) + QStringLiteral(": ") +
                                   LcdNameText(LcdData[0], LcdOutputNamesOffset, c.row);
                        })});

    // Function: two BCD digits; a code beyond the version's list may be
    // typed, a number that is no function (above 41) stores 0.
    CellCodec function;
    function.kind = CellKind::Value;
    function.text = [](GridCell c) { return OutputFunctionText(uint8_t(std::min(OutputFunction(c.row), 255)), true); };
    function.changed = [](GridCell c) { return OutputFunctionField(c.row).BytesChanged(1); };
    function.editMask = [](GridCell) { return QStringLiteral("90"); };
    function.editText = [](GridCell, const QString& cellText) { return QString::number(NumberValue(cellText)); };
    function.store = [](GridCell c, const QString& v) {
        const uint32_t code = NumberValue(v);
        OutputFunctionField(c.row).SetByte(0, OutputFunctionByte(code > 41 ? 0 : int(code)));
    };
    function.pickItems = [](GridCell) { return NumberedItems(0, HalkLastOutputFunction(), OutputFunctionText); };
    function.pickStore = [](GridCell c, int index) { OutputFunctionField(c.row).SetByte(0, OutputFunctionByte(index)); };
    g.ranges.push_back({1, 1, 1, kHalkOutputs, function});

    // Time: two BCD digits, in minutes while option bit 5 is set.
    CellCodec time;
    time.kind = CellKind::Value;
    time.text = [](GridCell c) {
        const bool minutes = OutputOptionsField(c.row).Byte() & kMinutesBit;
        return HexText(OutputTimeField(c.row).Byte()) + u' ' + (minutes ? HalkUnitMinutes() : HalkUnitSeconds());
    };
    time.changed = [](GridCell c) { return OutputTimeField(c.row).BytesChanged(1); };
    time.dimmed = [](GridCell c) { return !ColumnApplies(c.row, c.col); };
    time.editMask = [](GridCell) { return QStringLiteral("90"); };
    time.editText = [](GridCell, const QString& cellText) { return QString::number(NumberValue(cellText)); };
    time.store = [](GridCell c, const QString& v) {
        OutputTimeField(c.row).SetByte(0, uint8_t(std::min(HexValue(v), uint32_t(0x99))));
    };
    g.ranges.push_back({2, 2, 1, kHalkOutputs, time});

    // Options: column 3 bit 7 .. column 6 bit 4.
    CellCodec options = BitCells([](GridCell c) { return BitRef{OutputOptionsField(c.row), 10 - c.col}; });
    options.dimmed = [](GridCell c) { return !ColumnApplies(c.row, c.col); };
    options.hint = [](GridCell c) { return HalkOutputsHeadings().value(c.col); };
    g.ranges.push_back({3, 6, 1, kHalkOutputs, options});

    CellCodec trigger = TextCells([](GridCell c) { return OutputTriggerText(c.row); },
                                  [](GridCell c) {
                                      const FieldRef o = OutputOptionsField(c.row);
                                      return (o.Byte() & kZoneBits) != (o.CopyByte() & kZoneBits) ||
                                             OutputInputsField(c.row).BytesChanged(2);
                                  });
    trigger.shade = [](GridCell) { return CellShade{CellShade::ButtonFace, {}}; };
    trigger.usable = [](GridCell) { return false; };
    g.ranges.push_back({7, 7, 1, kHalkOutputs, trigger});
    return g;
}

GridRows HalkTriggerGrid(std::function<int()> row, std::function<OutputTrigger()> mode)
{
    CellCodec cells;
    cells.kind = CellKind::Bit;
    cells.text = [](GridCell c) { return QString::number(c.col + 4 * c.row + 1); };
    cells.shade = [row, mode](GridCell c) {
        const int n = row();
        bool marked = false;
        switch (mode()) {
        case OutputTrigger::Everything: return CellShade{CellShade::ButtonFace, {}};
        case OutputTrigger::Zones:
            if (c.row > 0) return CellShade{CellShade::ButtonFace, {}};
            marked = (OutputOptionsField(n).Byte() >> c.col) & 1;
            break;
        case OutputTrigger::Inputs: marked = TriggerInputBit(n, c).Set(); break;
        }
        return marked ? CellShade{CellShade::Colour, kTriggerColour} : CellShade{};
    };
    cells.usable = [mode](GridCell c) { return mode() != OutputTrigger::Zones || c.row == 0; };
    cells.toggle = [row, mode](GridCell c) {
        const int n = row();
        switch (mode()) {
        case OutputTrigger::Everything: return;
        case OutputTrigger::Zones: {
            if (c.row != 0) return;
            const BitRef zone{OutputOptionsField(n), c.col};
            zone.Write(!zone.Set());
            return;
        }
        case OutputTrigger::Inputs: {
            const BitRef input = TriggerInputBit(n, c);
            input.Write(!input.Set());
            return;
        }
        }
    };
    cells.hint = [mode](GridCell c) -> QString {
        switch (mode()) {
        case OutputTrigger::Everything: return {};
        case OutputTrigger::Zones:
            return c.row == 0 ? LcdNameText(LcdData[0], LcdZoneNamesOffset, c.col + 1) : QString();
        case OutputTrigger::Inputs: break;
        }
        return LcdNameText(LcdData[0], LcdInputNamesOffset, c.col + 4 * c.row + 1);
    };
    return GridRows{QStringLiteral("SG_wzw"), {{0, 3, 0, 3, cells}}};
}

} // namespace zel
