/*
 * Describes the selected keypad's image as pages and grids: each builder pairs a control or cell
 * with a byte offset, and often a bit or mask, through a shared codec, and holds no data of its
 * own. The keypad comes as a callable that is passed on into codecs and captions, so one
 * declaration can serve all the tabs. Several controls share one byte and must keep to disjoint
 * bits: byte 217 holds RG4 in bits 0..1, RG5 in bits 2..5, CB7 in bit 6 and CB6 in bit 7. Grid
 * rows count from 1, so offsets subtract one.
 */
#include "editors/halk/lcd_keypad_fields.h"

#include "core/field_codecs.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/common/lcd_image.h"
#include "editors/common/lcd_name_cells.h"

namespace zel {

// ---- State messages -------------------------------------------------------------

namespace {

// Offset and name sit in one row, so that the text of a message and its label cannot drift apart
// when rows are added or reordered.
struct MessageRow {
    int offset;
    const char* name;
};

// The position in this table is the grid row, not the order in the image: row 2 reads offset 246
// and row 4 reads offset 36. The size is fixed by kLcdMessageRows; with too few entries the
// remaining rows would have offset 0 and a null name.
const MessageRow kMessages[kLcdMessageRows] = {
    {4, "System w stanie normalnym"},  {246, "Wyłączono czuwanie"},      {230, "Załączono czuwanie"},
    {36, "Strefa w czuwaniu"},         {68, "Jest czuwanie ciche"},      {196, "Załączono czuwanie ciche"},
    {20, "Płynie czas na wyjście"},    {180, "Napis w czasie na wyjście"}, {52, "Płynie czas na wejście"},
    {1158, "Skasowano alarm"},         {84, "Stan alarmu"},              {116, "Pamięć alarmu"},
    {100, "Stan alarmu pożarowego"},   {132, "Pamięć alarmu pożarowego"}, {1532, "Są zablokowane wejścia"},
    {148, "Stan awari"},               {164, "Czekanie na dane"},
};

// Clamps instead of failing: row 1 gives entry 0 and row 17 entry 16, while 0 or 18 falls back to
// entry 0, so both lookups below can take a row unchecked.
const MessageRow& MessageOf(int row) { return kMessages[row >= 1 && row <= kLcdMessageRows ? row - 1 : 0]; }

} // namespace

int LcdMessageOffset(int row) { return MessageOf(row).offset; }
QString LcdMessageName(int row) { return QString::fromUtf8(MessageOf(row).name); }

// ---- Options ------------------------------------------------------------------------

const std::vector<LcdOptionBox>& LcdOptionBoxes()
{
    // Built on the first call and shared by reference afterwards. The order is the order in which
    // LcdOptionsPage adds the boxes. The captions given here for CB6 and CB7 are only their
    // initial ones, since the page attaches a version-dependent caption to both.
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

// The same stored bit has two meanings: a steady backlight on version 3, louder sounds otherwise.
// Only the caption changes with the version; the box keeps writing bit 7 of byte 217.
QString LcdCb6Caption(bool version3)
{
    return version3 ? LoadStr(kLcdSteadyBacklightText) : LoadStr(kLcdSoundsText) + QStringLiteral(": ") + LoadStr(kLcdLouderText);
}

QString LcdCb7Caption(bool version3)
{
    return version3 ? LoadStr(kLcdLongBacklightText)
                    : LoadStr(kLcdSoundsText) + QStringLiteral(": ") + LoadStr(kLcdHigherToneText);
}

// Bits 2..3 select the mode and bits 4..5 the level. For 0x24 the mode is 1 and the level 2, which
// gives item 4.
int LcdBacklightItem(uint8_t b217)
{
    const int mode = (b217 >> 2) & 3;
    const int level = (b217 >> 4) & 3;
    // Several bit patterns can share an item. Mode 1 with level 1 (0x14) shows as item 1, the item
    // that LcdBacklightBits writes as 0x08, so storing the shown item changes the byte to that
    // form.
    if (mode == 1) {
        static const int items[4] = {3, 1, 4, 5};
        return items[level];
    }
    // In mode 2 only the upper level bit counts: 0x28 and 0x38 both give item 2, 0x08 and 0x18
    // both give item 1. Modes 0 and 3 give item 0.
    if (mode == 2) return (b217 & 0x20) ? 2 : 1;
    return 0;
}

// Inverse of LcdBacklightItem for the six items: item 5 gives 0x34, which decodes as mode 1, level
// 3 and so item 5 again. An item outside 0..5, such as -1 for no choice, gives 0. The entries must
// stay inside mask 0x3C, as the other bits of the byte belong to other controls.
uint8_t LcdBacklightBits(int item)
{
    static const uint8_t bits[6] = {0x00, 0x08, 0x28, 0x04, 0x24, 0x34};
    return item >= 0 && item < 6 ? bits[item] : 0;
}

// The position of a caption in its list is the item index that the codecs in LcdOptionsPage
// translate to bits, so inserting or reordering captions changes what is stored unless the value
// lists there change too.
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

PageDecl LcdOptionsPage(KeypadChoice keypad, std::function<void()> messageModeEdited)
{
    // Captures the callable itself, not a number, so the references made from it can follow the
    // keypad tab.
    const auto at = [keypad](uint16_t offset) { return FieldRef::Keypad(keypad, offset); };
    PageDecl page{QStringLiteral("TabSheet6"), 0, {}};
    auto& c = page.controls;
    c.push_back({ControlKind::Group, QStringLiteral("GroupBoxLcdGoto"), QStringLiteral("Obsługa innych stref"), {}, {}, 0, 2});
    c.push_back({ControlKind::Group, QStringLiteral("GroupBoxLcdOpcje"), QStringLiteral("Opcje"), {}, {}, 1, 2});
    // The offset alone decides the group box: the boxes of LcdGotoZonesOffset go to "Obsługa
    // innych stref", the others to "Opcje". The box name is used for both the control and its row,
    // and the bit number also becomes the tag.
    for (const LcdOptionBox& box : LcdOptionBoxes()) {
        const QString name = QString::fromLatin1(box.name);
        c.push_back({ControlKind::CheckBox, name, QString::fromUtf8(box.caption),
                     box.offset == LcdGotoZonesOffset ? QStringLiteral("GroupBoxLcdGoto") : QStringLiteral("GroupBoxLcdOpcje"),
                     {name, BitFlag(at(box.offset), box.bit)}, 0, 0, {}, 0, 0, box.bit});
        // The bits of byte 217 name the backlight on a keypad of version 3,
        // the sounds on any other.
        if (name == QLatin1String("CB6"))
            c.back().row.caption = [keypad] { return LcdCb6Caption(LcdIsVersion3(keypad())); };
        // As for CB6, the caption is attached to the control just pushed, so this must stay ahead
        // of the next push_back.
        if (name == QLatin1String("CB7"))
            c.back().row.caption = [keypad] { return LcdCb7Caption(LcdIsVersion3(keypad())); };
    }
    // The radio groups store the item they show when the page is filled.
    const std::vector<LcdRadioGroup> groups = LcdRadioGroups();
    // Adds group i of LcdRadioGroups() under one name for control and row. kFillStores is what
    // makes a fill write the shown item back; `after` stays empty except for RG1.
    const auto group = [&](int i, FieldCodecPtr codec, int gridRow, int gridColumn, std::function<void()> after = {}) {
        const LcdRadioGroup& g = groups[size_t(i)];
        const QString name = QString::fromLatin1(g.name);
        c.push_back({ControlKind::RadioGroup, name, g.caption, {}, {name, std::move(codec), {}, kFillStores, std::move(after)},
                     gridRow, gridColumn, g.items});
    };
    // RG1 takes bits 0..1 of the byte whose bits 2..5 belong to CB8, CB9, CB10 and CB5.
    group(0, MaskedChoice(at(LcdOptionsOffset), 0x03, {0, 1, 2, 3}), 0, 0, std::move(messageModeEdited));
    // A clock format 7 has no item: it shows, and is stored, as the last one.
    group(1, MaskedChoice(at(LcdClockMenuOffset), 0x07, {0, 1, 2, 3, 4, 5, 6}, 6), 0, 1);
    // Item 0 stands for a clear bit 3 and item 1 for 0x08. RG2 above uses bits 0..2 of the same
    // byte, so neither choice disturbs the other.
    group(2, MaskedChoice(at(LcdClockMenuOffset), 0x08, {0x00, 0x08}), 2, 0);
    // Key backlight 3 shows, and is stored, as "Brak".
    group(3, MaskedChoice(at(LcdBacklightOffset), 0x03, {0, 1, 2}, 0), 2, 1);
    // Mode and level do not map to the items one to one, so this group needs a pair of functions
    // in place of a value list. Mask 0x3C leaves bits 0..1 to RG4 and bits 6..7 to CB7 and CB6.
    group(4, DecodedChoice(at(LcdBacklightOffset), 0x3C, LcdBacklightItem, LcdBacklightBits), 2, 2);
    c.push_back({ControlKind::Button, QStringLiteral("BitBtn5"), QStringLiteral("Wyświetlanie wejść"), {}, {}, 1, 0});
    return page;
}

// Derives the rows from the page declaration, so there is no second list to keep in step.
std::vector<ControlRow> LcdOptionRows(KeypadChoice keypad) { return DeclaredRows(LcdOptionsPage(std::move(keypad))); }

// ---- Names ------------------------------------------------------------------------

QString LcdUserRowLabel(int row)
{
    // Row 1 is the "M" entry, which shifts the numbers by one: row 2 is " 1", row 11 is "10" and
    // row 13 is "12". The leading space lines single digits up with double ones.
    if (row == 1) return QStringLiteral(" M");
    const int n = row - 1;
    return n < 10 ? u' ' + QString::number(n) : QString::number(n);
}

std::vector<GridRows> LcdNameGrids(KeypadChoice keypad)
{
    // Inputs, zones and outputs are tables with a single start offset. The message texts are
    // scattered, so SGkom asks LcdMessageOffset for the place of each row.
    const FieldImage image = FieldImage::Keypad(keypad);
    return {
        NameTableGrid(QStringLiteral("SGwe"), 16, image, LcdInputNamesOffset),
        NameTableGrid(QStringLiteral("SGstr"), 4, image, LcdZoneNamesOffset),
        NameTableGrid(QStringLiteral("SGwy"), 6, image, LcdOutputNamesOffset),
        NameGrid(QStringLiteral("SGkom"), kLcdMessageRows, image, LcdMessageOffset, [](int) { return 1; }),
    };
}

std::vector<GridRows> LcdUserGrids(KeypadChoice keypad)
{
    std::vector<GridRows> grids;
    // A zone takes 13 names of 16 bytes, 208 bytes in all: SGU1 starts at LcdUserNamesOffset, SGU2
    // 208 bytes later and SGU4 624 bytes later.
    for (int z = 1; z <= 4; ++z)
        grids.push_back(NameTableGrid(QStringLiteral("SGU%1").arg(z), 13, FieldImage::Keypad(keypad),
                                      LcdUserNamesOffset + 16 * 13 * (z - 1)));
    return grids;
}

namespace {

constexpr int kNameColumnWidth = 140;
constexpr int kLabelColumnWidth = 28;

// A two-column name grid: the labels in column 0 below the headings of row 0.
ControlDecl NameGridDecl(const char* name, int rows, const QString& heading0, const QString& heading1, int labelWidth,
                         const std::function<QString(int row)>& label)
{
    // The heading row comes on top of `rows`, so 16 names make a grid of 17 rows, and name r
    // stands in grid row r, the same numbering as in the rows of LcdNameGrids and LcdUserGrids.
    GridShape shape{2, rows + 1, 1, 1, {labelWidth, kNameColumnWidth}, {{0, 0, heading0}, {1, 0, heading1}}};
    for (int r = 1; r <= rows; ++r) shape.texts.push_back({0, r, label(r)});
    return {.kind = ControlKind::Grid, .name = QString::fromLatin1(name), .grid = shape};
}

QString NumberLabel(int row) { return row < 10 ? u' ' + QString::number(row) : QString::number(row); }

} // namespace

PageDecl LcdNamesPage(KeypadChoice keypad)
{
    // The cell rows and the grids declared below share nothing but the grid name, so a renamed
    // grid must be renamed in LcdNameGrids as well.
    PageDecl page{QStringLiteral("TabSheet4"), 0, {}, LcdNameGrids(std::move(keypad))};
    std::vector<ControlDecl>& c = page.controls;
    ControlDecl inputs = NameGridDecl("SGwe", 16, {}, QStringLiteral("Nazwa wejścia"), kLabelColumnWidth, NumberLabel);
    // The input grid fills the height of both layout rows, beside the zones in row 0 and the
    // outputs in row 1 of the next column.
    inputs.rowSpan = 2;
    c.push_back(inputs);
    ControlDecl zones = NameGridDecl("SGstr", 4, {}, QStringLiteral("Nazwa strefy"), kLabelColumnWidth,
                                     [](int r) { return u' ' + QString(QChar(u'A' + r - 1)); });
    zones.gridColumn = 1;
    c.push_back(zones);
    ControlDecl outputs = NameGridDecl("SGwy", 6, {}, QStringLiteral("Nazwa wyjścia"), kLabelColumnWidth, NumberLabel);
    outputs.gridRow = 1;
    outputs.gridColumn = 1;
    c.push_back(outputs);
    ControlDecl messages = NameGridDecl("SGkom", kLcdMessageRows, QStringLiteral("Stan systemu"),
                                        QStringLiteral("Komunikat"), 190, LcdMessageName);
    messages.gridColumn = 2;
    messages.rowSpan = 2;
    c.push_back(messages);
    return page;
}

PageDecl LcdUsersPage(KeypadChoice keypad)
{
    PageDecl page{QStringLiteral("TabSheet5"), 0, {}, LcdUserGrids(std::move(keypad))};
    std::vector<ControlDecl>& c = page.controls;
    // Zone z takes layout column z - 1, with its heading in row 0 and its grid in row 1.
    for (int z = 1; z <= 4; ++z) {
        c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("StaticText%1").arg(z),
                     .caption = QStringLiteral("Strefa") + QStringLiteral(" %1").arg(z), .gridColumn = z - 1,
                     .style = kFramed});
        // The temporary string behind qPrintable lives until the end of this statement, long
        // enough because NameGridDecl copies the name into a QString.
        ControlDecl users = NameGridDecl(qPrintable(QStringLiteral("SGU%1").arg(z)), 13, {},
                                         QStringLiteral("Nazwa użytkownika"), kLabelColumnWidth, LcdUserRowLabel);
        users.gridRow = 1;
        users.gridColumn = z - 1;
        c.push_back(users);
    }
    return page;
}

// ---- Raw page -----------------------------------------------------------------------

GridRows LcdRawGrid(KeypadChoice keypad)
{
    // Works out the row's address on each call, so a change of keypad needs no new grid. Row 1
    // covers bytes 0..15 and row 128 bytes 2032..2047; the last byte of the row is touched first
    // to check the range.
    const auto bytes = [keypad](GridCell g) {
        LcdImageByte(keypad(), 16 * g.row - 1); // the whole row lies inside
        return LcdImage(keypad()).data() + 16 * (g.row - 1);
    };
    // Columns count from 1: row 3, column 5 shows byte 32 + 4 = 36.
    CellCodec hex = TextCells([=](GridCell g) { return HexText(bytes(g)[g.col - 1]); });
    CellCodec text = TextCells([=](GridCell g) { return PrintableText(bytes(g), 16); });
    return GridRows{QStringLiteral("SG1"), {{1, 16, 1, 128, hex}, {17, 17, 1, 128, text}}};
}

PageDecl LcdRawPage(KeypadChoice keypad)
{
    PageDecl page{QStringLiteral("HalkLcdRawPage"), 0, {}, {LcdRawGrid(std::move(keypad))}};
    QStringList tabs;
    for (int k = 1; k <= 4; ++k) tabs << QStringLiteral(" LCD %1 ").arg(k);
    page.controls.push_back({.kind = ControlKind::TabBar, .name = QStringLiteral("TC1"), .items = tabs});
    // 18 columns are the row label, 16 bytes and the text; 129 rows are the heading and 128 lines.
    // The widths pushed below must add up to the same 18 columns: one of 12, sixteen of 26 and one
    // of 160.
    GridShape bytes{18, 129, 1, 1, {12}};
    for (int col = 1; col <= 16; ++col) bytes.colWidths.push_back(26);
    bytes.colWidths.push_back(160);
    bytes.fills = true;
    bytes.fontFamily = QStringLiteral("Courier");
    bytes.boldFont = true;
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG1"), .gridRow = 1, .grid = bytes});
    return page;
}

// ---- Input display dialog -----------------------------------------------------------

QStringList LcdInputStateNames()
{
    // Entry i labels the symbol stored at LcdInputSymbolsOffset + i, so the order must follow the
    // image.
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
        const uint8_t b = FieldRef::Keypad(keypad, offset(g)).Byte();
        return b < 32 ? QString() : QString(Cp1250ToChar(b));
    };
    // Without saved blanks, so that an emptied cell gives an empty text.
    c.editMask = [](GridCell) { return QStringLiteral("c;0;_"); };
    c.chars = [](GridCell) { return TextChars(Cp1250NameHolds); };
    c.store = [=](GridCell g, const QString& text) {
        // Also guards text[0] below, which needs at least one character.
        if (text.isEmpty()) return;
        FieldRef::Keypad(keypad, offset(g)).SetByte(0, CharToCp1250(text[0]));
    };
    return c;
}

// Pads to two digits, so 7 gives " 7: " and 12 gives "12: " before the name.
QString Numbered(int n, const QString& name) { return (n < 10 ? QStringLiteral(" ") : QString()) + QString::number(n) + QStringLiteral(": ") + name; }

} // namespace

std::vector<GridRows> LcdInputDisplayGrids(KeypadChoice keypad)
{
    // StringGrid1: the inputs named in column 0, a bit cell per zone.
    CellCodec inputNames = TextCells([keypad](GridCell g) {
        return Numbered(g.row, LcdNameText(LcdImage(keypad()), LcdInputNamesOffset, g.row));
    });
    // Each zone has a 16-bit mask in two bytes, the low inputs first. Row 11 in column 3 has n =
    // 10 and lies at LcdInputMasksOffset + 4 + 1, bit 2.
    CellCodec bits = BitCells([keypad](GridCell g) {
        const int n = g.row - 1;
        return BitRef{FieldRef::Keypad(keypad, LcdInputMasksOffset + 2 * (g.col - 1) + n / 8), n % 8};
    });

    // StringGrid3: the zones named in column 0, the count of inputs shown.
    CellCodec zoneNames = TextCells([keypad](GridCell g) {
        return u' ' + QString::number(g.row) + QStringLiteral(": ") + LcdNameText(LcdImage(keypad()), LcdZoneNamesOffset, g.row);
    });
    // One byte per zone: row 3 uses LcdInputLimitsOffset + 2. The upper bound of an entry is
    // kLcdInputCountLimit.
    CellCodec count = ValueCells([keypad](GridCell g) { return FieldRef::Keypad(keypad, LcdInputLimitsOffset + g.row - 1); },
                                 DecimalFormat(QStringLiteral("90"), kLcdInputCountLimit));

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
