/*
 * Declares the inputs and outputs page as data: its controls, the shape of the input grid and the
 * codecs that turn panel bytes into cell texts and typed values back into bytes. Each codec looks
 * its byte up at the moment of the call, compares it with the copy to tell whether it changed, and
 * writes straight into the panel data. The output type lists and unit texts are taken when the
 * declaration is built, while the reaction type limit and the gate of the delay spins read
 * ZolVersion each time they are called.
 */
#include "editors/zol/zol_inout_fields.h"

#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/value_texts.h"
#include "editors/zol/zol_options_fields.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Byte `index` of input r's record.
FieldRef InputByte(int row, int index) { return FieldRef::Param(TypCzWe0, 4 * (row - 1) + index); }

// A value cell over some bits of an input record's byte, typed as a number.
CellCodec InputValueCells(std::function<FieldRef(GridCell)> locate, uint8_t mask,
                          std::function<QString(uint8_t)> show, QString editMask,
                          std::function<uint8_t(uint8_t byte, uint32_t typed)> store)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [locate, show](GridCell g) { return show(locate(g).Byte()); };
    // Columns can share a byte, so only the masked bits count. With 0x23 in the copy and 0x25 now,
    // the reaction type (mask 0x0F) has changed and the line type (mask 0x70) has not.
    c.changed = [locate, mask](GridCell g) {
        const FieldRef f = locate(g);
        return (f.Byte() & mask) != (f.CopyByte() & mask);
    };
    c.editMask = [editMask](GridCell) { return editMask; };
    // Editing starts from the number NumberValue reads out of the shown text, not from the text
    // with its unit or description.
    c.editText = [](GridCell, const QString& cellText) { return QString::number(NumberValue(cellText)); };
    // The current byte goes into store along with the typed number, so that a column owning only
    // some of the bits can carry the others over.
    c.store = [locate, store](GridCell g, const QString& v) {
        const FieldRef f = locate(g);
        f.SetByte(0, store(f.Byte(), NumberValue(v)));
    };
    return c;
}

ControlDecl Label(const char* name, const QString& text, const QString& group)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = text, .group = group};
}

// An output time in seconds over its byte of 4-second units.
FieldCodecPtr OutputTime(const ParamDef& p)
{
    // The lambdas keep this pointer, so the ParamDef must outlive the page; a temporary must not
    // be passed.
    const ParamDef* param = &p;
    // The value shown is a multiple of 4, so a typed time can come back altered: 13 s is stored as
    // 3 and reads as 12 s.
    return CustomInt([param] { return FieldRef::Param(*param).Byte() * 4; },
                     [param](int v) { FieldRef::Param(*param).SetByte(0, ZolOutputTimeByte(v)); },
                     [param] {
                         const FieldRef f = FieldRef::Param(*param);
                         return f.Byte() != f.CopyByte();
                     });
}

ControlDecl TimeSpin(const char* name, const ParamDef& p, int tag, const QString& group,
                     std::function<bool()> gate = {})
{
    // The upper limit of 1020 s is 255 units of 4 s, the most one byte can hold.
    return {.kind = ControlKind::SpinEdit,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{}, OutputTime(p), std::move(gate)},
            .min = 0,
            .max = 1020,
            .tag = tag};
}

ControlDecl TypeList(const char* name, const ParamDef& p, int tag, const QString& group)
{
    const ParamDef* param = &p;
    return {.kind = ControlKind::ComboBox,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{},
                    CustomInt([param] { return int(FieldRef::Param(*param).Byte()); },
                              [param](int index) {
                                  // The list index is itself the stored byte. An empty selection
                                  // has index -1, which the cast would turn into 255, so it is not
                                  // written.
                                  if (index >= 0) FieldRef::Param(*param).SetByte(0, uint8_t(index));
                              },
                              [param] {
                                  const FieldRef f = FieldRef::Param(*param);
                                  return f.Byte() != f.CopyByte();
                              })},
            .items = ZolOutputTypeItems(),
            .tag = tag};
}

// Gates the signal delay spins of OUT2 and OUT3; OUT1's delay has no gate.
bool Above7() { return ZolVersion > 7; }

} // namespace

// Both the hint of column 4 and the store of its cells use this limit, so the types listed are the
// ones accepted.
int ZolHighestReactionType()
{
    if (ZolVersion <= 5) return 7;
    if (ZolVersion <= 7) return 8;
    return 10;
}

QStringList ZolOutputTypeItems()
{
    // The last number, not the count: version 0 gives 0..14, version 5 gives 0..15 and version 8
    // gives 0..16, which is 17 items.
    const int last = 14 + (ZolVersion > 0 ? 1 : 0) + (ZolVersion > 7 ? 1 : 0);
    return NumberedItems(0, last, OutputFunctionTextZol);
}

uint8_t ZolOutputTimeByte(int seconds)
{
    // Clamped before the division, so the result fits a byte: 1020 s gives 255.
    const int v = std::clamp(seconds, 0, 1020);
    const int b = int(std::nearbyint(v / 4.0)); // the default rounding: half to even
    // Half to even turns 6 s (1.5) into 2 and 10 s (2.5) also into 2. A time of 1 or 2 s would
    // round to 0 and so lose its difference from "no time"; it is stored as 1 instead.
    return uint8_t(v > 0 && b == 0 ? 1 : b);
}

QStringList ZolInputGridHeadings()
{
    const bool english = EditionCode() == QLatin1String("EN") || EditionCode() == QLatin1String("ENM");
    // The position in this list is the grid column, and ZolInOutPageDecl indexes it for columns
    // 0..15, so it must keep sixteen entries in column order.
    return {QStringLiteral("Nr"), QStringLiteral("Nazwa wejścia"), QStringLiteral("Typ linii"),
            QStringLiteral("Czułość"), QStringLiteral("Typ Reakcji"), QStringLiteral("Czas na We."),
            QStringLiteral("A3"), english ? QStringLiteral("AE") : QStringLiteral("AW"),
            english ? QStringLiteral("BE") : QStringLiteral("BW"), QStringLiteral("P"), QStringLiteral("PU"),
            QStringLiteral("RD"), QStringLiteral("RB"), QStringLiteral("AD"), QStringLiteral("CH"),
            QStringLiteral("ALM")};
}

QString ZolInputColumnHint(int column)
{
    // A line feed breaks the hint's lines (a tooltip breaks on nothing else).
    const auto hint = [](int id) { return LoadStr(id); };
    // The hint texts run from bit 7 down: bit 7 is the first text and bit 0 the eighth. This bit
    // only picks a text and is not the cell's position: column 9 asks for 7 here, while the
    // options codec uses 3 for it.
    const auto inputOption = [&hint](int bit) { return hint(kInputOptionHintText + 7 - bit); };
    switch (column) {
    case 2: return NumberedItems(0, 5, LineTypeText).join(u'\n');
    case 4: return NumberedItems(0, ZolHighestReactionType(), ReactionTypeTextZol).join(u'\n');
    case 6: return inputOption(4); // AUTORESET 3
    case 7: return hint(kZolExitAlarmHintText);
    case 8: return hint(kZolNoExitBlockHintText);
    case 9: return inputOption(7);  // PRIORITY
    case 10: return inputOption(2); // POWER UP DELAY
    case 11: return inputOption(0); // RESTORE AFTER DISARM
    case 12: return inputOption(1); // RESTORE AFTER BELL
    case 13: return inputOption(3); // ABORT DELAY
    case 14: return inputOption(6); // CHIME
    case 15: return hint(kZolOut1HintText);
    default: return QString();
    }
}

QString ZolInputGridHeading(int column)
{
    // value() yields an empty text for a column outside the list, where indexing would run past
    // its end.
    const QStringList own = ZolInputGridHeadings();
    return DeclaredHeading(QStringLiteral("ZolInOutPage"), QStringLiteral("SG_WeZol"), {column, 0},
                           QStringLiteral("FormZol"), own.value(column));
}

PageDecl ZolInOutPageDecl()
{
    PageDecl page{QStringLiteral("ZolInOutPage"), 530, {}, {}};
    std::vector<ControlDecl>& c = page.controls;

    // The inputs across the page, the three outputs side by side below.
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Panel1"), .caption = QStringLiteral("WEJŚCIA"),
                 .gridRow = 0, .style = kFramed, .columnSpan = 3});
    // Sixteen columns with one width each, and six rows: the headings and the five inputs.
    GridShape inputs{16, 6, 1, 1, {18, 120, 90, 55, 104, 65, 22, 22, 22, 22, 22, 22, 22, 22, 22, 19}, {}};
    // "Opcje" over the option columns, following them as the grid scrolls
    // and its columns are resized (by the user too).
    inputs.headings = {{QStringLiteral("StaticText6"), QStringLiteral("Opcje"), 6, 15}};
    inputs.columnSizing = true;
    const QStringList headings = ZolInputGridHeadings();
    for (int col = 0; col < 16; ++col) inputs.texts.push_back({col, 0, headings[col]});
    // Column 0 has no codec below the heading row, so the input numbers come from these fixed
    // texts.
    for (int r = 1; r <= 5; ++r) inputs.texts.push_back({0, r, QString::number(r)});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_WeZol"), .gridRow = 1, .grid = inputs,
                 .columnSpan = 3});

    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Panel2"), .caption = QStringLiteral("Wyjścia").toUpper(),
                 .gridRow = 2, .style = kFramed, .columnSpan = 3});
    const QString out1 = QStringLiteral("GroupBox1"), out2 = QStringLiteral("GroupBox2"), out3 = QStringLiteral("GroupBox3");
    c.push_back({.kind = ControlKind::Group, .name = out1, .caption = QStringLiteral("Wyjście alarmowe OUT1"),
                 .gridRow = 3, .gridColumn = 0});
    c.push_back(Label("Label1", QStringLiteral("Czas alarmowania:"), out1));
    c.push_back(TimeSpin("SE_TA1", iCzasAlSygn, 0, out1));
    c.push_back(Label("Label2", QStringLiteral("Opóźnienie sygn.:"), out1));
    c.push_back(TimeSpin("SE_TO1", iCzasOpSygn, 1, out1));
    for (const char* n : {"CB6_1", "CB6_2", "CB6_3"}) c.push_back(ZolOptionBoxDecl(n, out1));

    c.push_back({.kind = ControlKind::Group, .name = out2, .caption = QStringLiteral("Wyjście programowalne OUT2"),
                 .gridRow = 3, .gridColumn = 1});
    c.push_back(Label("Label3", QStringLiteral("Typ wyjścia:"), out2));
    c.push_back(TypeList("ComboBox_O2", TypOut2, 2, out2));
    c.push_back(Label("Label4", QStringLiteral("Czas działania:"), out2));
    c.push_back(TimeSpin("SE_TA2", CzasOut2, 2, out2));
    c.push_back(Label("Label5", QStringLiteral("Opóźnienie sygn.:"), out2));
    // Above7 is passed as a function and not as its result, so the gate can follow ZolVersion
    // after the page is built.
    c.push_back(TimeSpin("SE_TO2", OpznOut2, 4, out2, Above7));
    c.push_back(ZolOptionBoxDecl("CB7_3", out2));

    c.push_back({.kind = ControlKind::Group, .name = out3, .caption = QStringLiteral("Wyjście programowalne OUT3"),
                 .gridRow = 3, .gridColumn = 2});
    c.push_back(Label("Label6", QStringLiteral("Typ wyjścia:"), out3));
    c.push_back(TypeList("ComboBox_O3", TypOut3, 3, out3));
    c.push_back(Label("Label7", QStringLiteral("Czas działania:"), out3));
    c.push_back(TimeSpin("SE_TA3", CzasOut3, 3, out3));
    c.push_back(Label("Label8", QStringLiteral("Opóźnienie sygn.:"), out3));
    c.push_back(TimeSpin("SE_TO3", OpznOut3, 5, out3, Above7));
    c.push_back(ZolOptionBoxDecl("CB7_4", out3));

    // The input grid's cells.
    const QString ms = u' ' + LoadStr(kUnitMillisecondsText), sec = u' ' + ZolSeconds();
    // The headings show their column's hint too.
    CellCodec headingCells = TextCells([](GridCell g) { return ZolInputGridHeading(g.col); });
    CellCodec names = ZolNameCells([](GridCell g) { return ZolNameField(OpisWe0, g.row); });
    // The line type sits in bits 4..6 of the record's first byte; 0x8F keeps bit 7 and the
    // reaction type. Typing 2 over 0x93 gives 0xA3. A number above 5 is stored as type 0, not
    // refused.
    CellCodec line = InputValueCells(
        [](GridCell g) { return InputByte(g.row, 0); }, 0x70,
        [](uint8_t b) { return LineTypeText(uint8_t((b >> 4) & 0x07), true); }, QStringLiteral("0"),
        [](uint8_t b, uint32_t v) { return uint8_t((b & 0x8F) | ((v > 5 ? 0 : v) << 4)); });
    // One byte per input in units of 16 ms, kept outside the four-byte record. Adding 8 rounds to
    // the nearest unit: 100 ms becomes 108 / 16 = 6 and reads as 96 ms. The clamp to 16..4080
    // keeps the result within 1..255, and a byte of 0 already in the data is shown like 1, as 16
    // ms.
    CellCodec sensitivity = InputValueCells(
        [](GridCell g) { return FieldRef::Param(FltrWe0, g.row - 1); }, 0xFF,
        [ms](uint8_t b) { return QString::number(std::max<int>(b, 1) * 16) + ms; }, QStringLiteral("9990"),
        [](uint8_t, uint32_t v) { return uint8_t((std::clamp<uint32_t>(v, 16, 4080) + 8) / 16); });
    // Shares the first byte with the line type, so 0xF0 keeps the upper half. The limit is read at
    // each store: 9 is kept in version 8, but becomes 0 in version 5, where 7 is the highest.
    CellCodec reaction = InputValueCells(
        [](GridCell g) { return InputByte(g.row, 0); }, 0x0F,
        [](uint8_t b) { return ReactionTypeTextZol(uint8_t(b & 0x0F), true); }, QStringLiteral("09"),
        [](uint8_t b, uint32_t v) {
            return uint8_t((b & 0xF0) | (v > uint32_t(ZolHighestReactionType()) ? 0 : v));
        });
    // Whole seconds in the record's second byte. The limit comes before the cast, since 300 would
    // otherwise wrap to 44 instead of stopping at 255.
    CellCodec entry = InputValueCells(
        [](GridCell g) { return InputByte(g.row, 1); }, 0xFF, [sec](uint8_t b) { return QString::number(b) + sec; },
        QStringLiteral("990"), [](uint8_t, uint32_t v) { return uint8_t(std::min<uint32_t>(v, 255)); });
    // Ten option columns over two bytes: columns 6..10 take positions 0..4 of byte 2, and columns
    // 11..15 take positions 0..4 of byte 3. Column 13, for instance, is position 2 of byte 3.
    CellCodec options = BitCells([](GridCell g) {
        return g.col <= 10 ? BitRef{InputByte(g.row, 2), g.col - 6} : BitRef{InputByte(g.row, 3), g.col - 11};
    });
    // The hints must be set before the codecs go into page.grids, which receives copies; a later
    // change here would not reach the page.
    for (CellCodec* cell : {&headingCells, &names, &line, &sensitivity, &reaction, &entry, &options})
        cell->hint = [](GridCell g) { return ZolInputColumnHint(g.col); };
    // Each entry gives first and last column, first and last row, then the codec. Row 0 belongs to
    // the headings and rows 1..5 to the inputs, matching the row - 1 used to find an input's
    // bytes.
    page.grids.push_back({QStringLiteral("SG_WeZol"),
                          {{0, 15, 0, 0, headingCells},
                           {1, 1, 1, 5, names},
                           {2, 2, 1, 5, line},
                           {3, 3, 1, 5, sensitivity},
                           {4, 4, 1, 5, reaction},
                           {5, 5, 1, 5, entry},
                           {6, 15, 1, 5, options}}});
    return page;
}

} // namespace zel
