#include "editors/halk/lcd_keypad_fields.h"

#include "core/field_codecs.h"
#include "core/my_tools.h"
#include "editors/halk/lcd_keypad_protocol.h"

namespace zel {

// ---- State messages -------------------------------------------------------------

namespace {

struct MessageRow {
    int offset;
    const char* name;
};

const MessageRow kMessages[kLcdMessageRows] = {
    {4, "System w stanie normalnym"},  {246, "Wyłączono czuwanie"},      {230, "Załączono czuwanie"},
    {36, "Strefa w czuwaniu"},         {68, "Jest czuwanie ciche"},      {196, "Załączono czuwanie ciche"},
    {20, "Płynie czas na wyjście"},    {180, "Napis w czasie na wyjście"}, {52, "Płynie czas na wejście"},
    {1158, "Skasowano alarm"},         {84, "Stan alarmu"},              {116, "Pamięć alarmu"},
    {100, "Stan alarmu pożarowego"},   {132, "Pamięć alarmu pożarowego"}, {1532, "Są zablokowane wejścia"},
    {148, "Stan awari"},               {164, "Czekanie na dane"},
};

const MessageRow& MessageOf(int row) { return kMessages[row >= 1 && row <= kLcdMessageRows ? row - 1 : 0]; }

} // namespace

int LcdMessageOffset(int row) { return MessageOf(row).offset; }
QString LcdMessageName(int row) { return QString::fromUtf8(MessageOf(row).name); }

// ---- Options ------------------------------------------------------------------------

const std::vector<LcdOptionBox>& LcdOptionBoxes()
{
    static const std::vector<LcdOptionBox> boxes = {
        {"CB1", LcdGotoZonesOffset, 0, "Strefa 1 (GOTO 1)"},
        {"CB2", LcdGotoZonesOffset, 1, "Strefa 2 (GOTO 2)"},
        {"CB3", LcdGotoZonesOffset, 2, "Strefa 3 (GOTO 3)"},
        {"CB4", LcdGotoZonesOffset, 3, "Strefa 4 (GOTO 4)"},
        {"CB8", LcdOptionsOffset, 2, "wyświetlaj czas na wyjście"},
        {"CB9", LcdOptionsOffset, 3, "sygnalizuj czas na wyjście"},
        {"CB10", LcdOptionsOffset, 4, "wyśw. kom. w/g priorytetów"},
        {"CB5", LcdOptionsOffset, 5, "dźwięki: załączone"},
        {"CB7", LcdBacklightOffset, 6, "dźwięki: wyższy ton"},
        {"CB6", LcdBacklightOffset, 7, "dźwięki: głośniej"},
    };
    return boxes;
}

QString LcdCb6Caption(bool version3)
{
    return version3 ? QStringLiteral("stałe podświetlenie")
                    : QStringLiteral("dźwięki") + QStringLiteral(": ") + QStringLiteral("głośniej");
}

QString LcdCb7Caption(bool version3)
{
    return version3 ? QStringLiteral("długi czas podświetlania")
                    : QStringLiteral("dźwięki") + QStringLiteral(": ") + QStringLiteral("wyższy ton");
}

int LcdBacklightItem(uint8_t b217)
{
    const int mode = (b217 >> 2) & 3;
    const int level = (b217 >> 4) & 3;
    if (mode == 1) {
        static const int items[4] = {3, 1, 4, 5};
        return items[level];
    }
    if (mode == 2) return (b217 & 0x20) ? 2 : 1;
    return 0;
}

uint8_t LcdBacklightBits(int item)
{
    static const uint8_t bits[6] = {0x00, 0x08, 0x28, 0x04, 0x24, 0x34};
    return item >= 0 && item < 6 ? bits[item] : 0;
}

std::vector<LcdRadioGroup> LcdRadioGroups()
{
    return {
        {"RG1", QStringLiteral("Komunikat stanu strefy"),
         {QStringLiteral("bez komunikatu"), QStringLiteral("komunikat tekstowy"), QStringLiteral("stan wejść - w/g Halk"),
          QStringLiteral("stan wejść - w/g LCD")}},
        {"RG2", QStringLiteral("Wyświetlanie zegara"),
         {QStringLiteral("bez daty i czasu"),
               QStringLiteral("format:                  12:00"),
               QStringLiteral("format:             12:00:00"),
               QStringLiteral("format:   1 Sty, 00 12:00"),
               QStringLiteral("format:    1 Sty 12:00:00"),
               QStringLiteral("format:     1.01.00 12:00"),
               QStringLiteral("format: 1.01.2000 12:00")}},
        {"RG3", QStringLiteral("Menu"), {QStringLiteral("typu A"), QStringLiteral("typu B")}},
        {"RG4", QStringLiteral("Podświetlenie klawiszy"),
         {QStringLiteral("Brak"), QStringLiteral("auto"), QStringLiteral("stałe")}},
        {"RG5", QStringLiteral("Podświetlenie  LCD:"),
         {QStringLiteral("Brak"), QStringLiteral("stałe") + QStringLiteral(" 1/2"), QStringLiteral("stałe") + QStringLiteral(" 1"),
          QStringLiteral("auto") + QStringLiteral(" 0-1/2"), QStringLiteral("auto") + QStringLiteral(" 0-1"),
          QStringLiteral("auto") + QStringLiteral(" 1/2-1")}},
    };
}

namespace {

bool NeverMarked() { return false; }

// A byte of the selected keypad's image, read and rewritten through a
// decode and an encode of the bits the control edits.
FieldCodecPtr ImageChoice(KeypadChoice keypad, uint16_t offset, std::function<int(uint8_t)> decode,
                          std::function<uint8_t(uint8_t, int)> encode)
{
    return CustomInt([=] { return decode(LcdImageByte(keypad(), offset)); },
                     [=](int item) {
                         uint8_t& b = LcdImageByte(keypad(), offset);
                         b = encode(b, item);
                     },
                     NeverMarked);
}

FieldCodecPtr ImageBit(KeypadChoice keypad, uint16_t offset, int bit)
{
    return ImageChoice(
        std::move(keypad), offset, [bit](uint8_t b) { return (b >> bit) & 1; },
        [bit](uint8_t b, int on) { return uint8_t(on ? b | (1u << bit) : b & ~(1u << bit)); });
}

} // namespace

std::vector<ControlRow> LcdOptionRows(KeypadChoice keypad)
{
    std::vector<ControlRow> rows;
    for (const LcdOptionBox& box : LcdOptionBoxes())
        rows.push_back({QString::fromLatin1(box.name), ImageBit(keypad, box.offset, box.bit)});
    const auto field = [&](const char* name, uint16_t offset, std::function<int(uint8_t)> decode,
                           std::function<uint8_t(uint8_t, int)> encode) {
        rows.push_back({QString::fromLatin1(name), ImageChoice(keypad, offset, std::move(decode), std::move(encode)), {},
                        kFillStores});
    };
    field("RG1", LcdOptionsOffset, [](uint8_t b) { return b & 3; },
          [](uint8_t b, int item) { return uint8_t((b & ~3) | (item & 3)); });
    // A clock format 7 has no item: it shows, and is stored, as the last one.
    field("RG2", LcdClockMenuOffset, [](uint8_t b) { return std::min(b & 7, 6); },
          [](uint8_t b, int item) { return uint8_t((b & ~7) | (item & 7)); });
    field("RG3", LcdClockMenuOffset, [](uint8_t b) { return (b >> 3) & 1; },
          [](uint8_t b, int item) { return uint8_t(item == 1 ? b | 0x08 : b & ~0x08); });
    field("RG4", LcdBacklightOffset, [](uint8_t b) { return (b & 3) % 3; },
          [](uint8_t b, int item) { return uint8_t((b & ~3) | (item & 3)); });
    field("RG5", LcdBacklightOffset, LcdBacklightItem,
          [](uint8_t b, int item) { return uint8_t((b & 0xC3) | LcdBacklightBits(item)); });
    return rows;
}

// ---- Names ------------------------------------------------------------------------

QString LcdNameEditMask() { return QStringLiteral("cccccccccccccccc;1; "); }

QString LcdUserRowLabel(int row)
{
    if (row == 1) return QStringLiteral(" M");
    const int n = row - 1;
    return n < 10 ? u' ' + QString::number(n) : QString::number(n);
}

namespace {

// Column 1 of rows 1..count: name `number(row)` of the table at `base(row)`.
GridRows NameGrid(const char* grid, int count, KeypadChoice keypad, std::function<int(int row)> base,
                  std::function<int(int row)> number)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [=](GridCell g) { return LcdNameText(LcdImage(keypad()), base(g.row), number(g.row)); };
    c.editMask = [](GridCell) { return LcdNameEditMask(); };
    c.store = [=](GridCell g, const QString& text) { WriteLcdName(LcdImage(keypad()), base(g.row), number(g.row), text); };
    return GridRows{QString::fromLatin1(grid), {{1, 1, 1, count, c}}};
}

int Same(int row) { return row; }

} // namespace

std::vector<GridRows> LcdNameGrids(KeypadChoice keypad)
{
    const auto table = [](uint16_t offset) { return [offset](int) { return int(offset); }; };
    return {
        NameGrid("SGwe", 16, keypad, table(LcdInputNamesOffset), Same),
        NameGrid("SGstr", 4, keypad, table(LcdZoneNamesOffset), Same),
        NameGrid("SGwy", 6, keypad, table(LcdOutputNamesOffset), Same),
        NameGrid("SGkom", kLcdMessageRows, keypad, LcdMessageOffset, [](int) { return 1; }),
    };
}

std::vector<GridRows> LcdUserGrids(KeypadChoice keypad)
{
    std::vector<GridRows> grids;
    static const char* const names[4] = {"SGU1", "SGU2", "SGU3", "SGU4"};
    for (int z = 1; z <= 4; ++z) {
        const int base = LcdUserNamesOffset + 16 * 13 * (z - 1);
        grids.push_back(NameGrid(names[z - 1], 13, keypad, [base](int) { return base; }, Same));
    }
    return grids;
}

// ---- Raw page -----------------------------------------------------------------------

GridRows LcdRawGrid(KeypadChoice keypad)
{
    const auto bytes = [keypad](GridCell g) {
        LcdImageByte(keypad(), 16 * g.row - 1); // the whole row lies inside
        return LcdImage(keypad()).data() + 16 * (g.row - 1);
    };
    CellCodec hex = TextCells([=](GridCell g) { return HexText(bytes(g)[g.col - 1]); });
    CellCodec text = TextCells([=](GridCell g) { return PrintableText(bytes(g), 16); });
    return GridRows{QStringLiteral("SG1"), {{1, 16, 1, 128, hex}, {17, 17, 1, 128, text}}};
}

// ---- Input display dialog -----------------------------------------------------------

QStringList LcdInputStateNames()
{
    return {QStringLiteral("Wejście ") + QStringLiteral("OK"), QStringLiteral("Zablokowane"), QStringLiteral("naruszone"),
            QStringLiteral("Sabotaż"), QStringLiteral("Pamięć alarmu"), QStringLiteral("pamięć sabotażu")};
}

namespace {

// One symbol character of the image: shown as itself (nothing for a
// control character); the first character typed is stored, an emptied
// cell stores nothing.
CellCodec SymbolCells(KeypadChoice keypad, std::function<int(GridCell)> offset)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [=](GridCell g) {
        const uint8_t b = LcdImageByte(keypad(), offset(g));
        return b < 32 ? QString() : QString(Cp1250ToChar(b));
    };
    // Without saved blanks, so that an emptied cell gives an empty text.
    c.editMask = [](GridCell) { return QStringLiteral("c;0;_"); };
    c.store = [=](GridCell g, const QString& text) {
        if (text.isEmpty()) return;
        LcdImageByte(keypad(), offset(g)) = CharToCp1250(text[0]);
    };
    return c;
}

// Bit n - 1 of zone z's input mask, for the cell (z, n).
struct MaskBit {
    int offset;
    int bit;
};
MaskBit InputMaskBit(GridCell g)
{
    const int n = g.row - 1;
    return {LcdInputMasksOffset + 2 * (g.col - 1) + n / 8, n % 8};
}

QString Numbered(int n, const QString& name) { return (n < 10 ? QStringLiteral(" ") : QString()) + QString::number(n) + QStringLiteral(": ") + name; }

} // namespace

std::vector<GridRows> LcdInputDisplayGrids(KeypadChoice keypad)
{
    // StringGrid1: the inputs named in column 0, a bit cell per zone.
    CellCodec inputNames = TextCells([keypad](GridCell g) {
        return Numbered(g.row, LcdNameText(LcdImage(keypad()), LcdInputNamesOffset, g.row));
    });
    CellCodec bits;
    bits.kind = CellKind::Bit;
    bits.text = [keypad](GridCell g) {
        const MaskBit m = InputMaskBit(g);
        return (LcdImageByte(keypad(), m.offset) >> m.bit) & 1 ? kFlagCellText : QString();
    };
    bits.toggle = [keypad](GridCell g) {
        const MaskBit m = InputMaskBit(g);
        LcdImageByte(keypad(), m.offset) ^= uint8_t(1u << m.bit);
    };

    // StringGrid3: the zones named in column 0, the count of inputs shown.
    CellCodec zoneNames = TextCells([keypad](GridCell g) {
        return u' ' + QString::number(g.row) + QStringLiteral(": ") + LcdNameText(LcdImage(keypad()), LcdZoneNamesOffset, g.row);
    });
    CellCodec count;
    count.kind = CellKind::Value;
    count.text = [keypad](GridCell g) { return QString::number(LcdImageByte(keypad(), LcdInputLimitsOffset + g.row - 1)); };
    count.editMask = [](GridCell) { return QStringLiteral("90"); };
    count.store = [keypad](GridCell g, const QString& text) {
        const uint32_t value = std::min<uint32_t>(NumberValue(text), kLcdInputCountLimit);
        LcdImageByte(keypad(), LcdInputLimitsOffset + g.row - 1) = uint8_t(value);
    };

    return {
        GridRows{QStringLiteral("StringGrid1"), {{0, 0, 1, 16, inputNames}, {1, 4, 1, 16, bits}}},
        GridRows{QStringLiteral("StringGrid2"),
                 {{1, 1, 1, 6, SymbolCells(keypad, [](GridCell g) { return LcdInputSymbolsOffset - 1 + g.row; })}}},
        GridRows{QStringLiteral("StringGrid3"), {{0, 0, 1, 4, zoneNames}, {1, 1, 1, 4, count}}},
        // Column " 0" holds the symbol of state 0 (byte 214), " 1" that of state 1 (213).
        GridRows{QStringLiteral("StringGrid4"),
                 {{0, 1, 1, 1, SymbolCells(keypad, [](GridCell g) { return LcdStateSymbolOffset + 1 - g.col; })}}},
    };
}

} // namespace zel
