/*
 * Turns the global panel image, its as-read copy and the state held by the link into cell
 * descriptions for four grids, and paints two device columns by hand. A builder moves its source
 * into a shared constant object that the cell functions capture, so they stay valid after the
 * builder returns and read the image afresh when called. The link itself is held only as a pointer
 * and must outlive the rows. Device cells ask Used first, so a free slot stays blank; the live
 * columns also require a connected link. Edits go into the image through the store functions and
 * ToggleInputPolarity, and the changed marks come from comparing it with the copy.
 */
#include "modules/radio_base_grids.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include "comm/radio_base_link.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "editors/common/lcd_name_cells.h"
#include "modules/radio_device_table.h"

#include <algorithm>

namespace zel {

namespace {

const QColor kLime(0, 255, 0);
const QColor kGreen(0, 128, 0);
const QColor kMaroon(128, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

QString S(const char* text) { return QString::fromUtf8(text); }

// Link() dereferences without a test, so cell functions that may run without a link ask
// Connected() first. The other two test the pointer: a source with no link counts as disconnected
// and not read-only.
struct Source {
    RadioBaseGridSource s;
    const RadioBaseLink& Link() const { return *s.link; }
    bool Connected() const { return s.link && s.link->Connected(); }
    bool ReadOnlyMode() const { return s.link && s.link->BusMode == 10; }
};

// The range is tested before SlotUsed, so heading row 0 and rows past the last slot never reach
// the image.
bool Used(int slot) { return slot >= 1 && slot <= kRadioSlots && SlotUsed(PanelData, slot); }
// Has no range test of its own; callers establish Used(slot) first.
bool Silent(int slot) { return PanelData[DeviceRecordOffset(slot) + 5] & 0x20; }
CellShade Shade(const QColor& c) { return {CellShade::Colour, c}; }
// The violation mark of the mode's cell: its width and its distance from
// the cell's right edge.
constexpr int kViolationMark = 10;
constexpr int kViolationMarkInset = 3;
CellShade InfoShade(int slot) { return Shade(Silent(slot) ? kSilver : kRadioCream); }

// A byte of the image behind a cell of a used slot, typed as "99".
CellCodec ByteCell(std::shared_ptr<const Source> src, std::function<int(int slot)> offset,
                   std::function<QString(uint8_t)> show, std::function<uint8_t(uint32_t typed)> parse)
{
    // The functions passed in are captured by value, because the cell outlives this call. Used is
    // tested before offset is called, since the offsets are computed from a slot number that
    // starts at 1.
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [=](GridCell g) { return Used(g.row) ? show(PanelData[offset(g.row)]) : QString(); };
    c.changed = [=](GridCell g) { return Used(g.row) && PanelData[offset(g.row)] != PanelDataCopy[offset(g.row)]; };
    c.usable = [=](GridCell g) { return Used(g.row) && !src->ReadOnlyMode(); };
    c.editMask = [](GridCell) { return QStringLiteral("99"); };
    c.editText = [](GridCell, const QString& text) { return QString::number(NumberValue(text)); };
    // Does not test the slot or the bus mode itself; usable above is the gate for both.
    c.store = [=](GridCell g, const QString& value) { PanelData[offset(g.row)] = parse(NumberValue(value)); };
    return c;
}

// A live state cell of a used slot, filled while the base is connected.
CellCodec StatusCell(std::shared_ptr<const Source> src, std::function<QString(int slot, uint8_t status)> text,
                     std::function<QColor(int slot, uint8_t status)> back,
                     std::function<QColor(int slot, uint8_t status)> fore = {})
{
    const auto status = [](int slot) { return PanelData[DeviceRecordOffset(slot) + 5]; };
    // This gate runs before the callbacks below, so they may use Link() and index by slot without
    // testing again.
    const auto live = [src](int slot) { return src->Connected() && Used(slot); };
    CellCodec c = TextCells([=](GridCell g) { return live(g.row) ? text(g.row, status(g.row)) : QString(); });
    c.shade = [=](GridCell g) { return live(g.row) ? Shade(back(g.row, status(g.row))) : CellShade{}; };
    // Without a fore function textColour stays unset, rather than becoming a function that returns
    // no colour.
    if (fore)
        c.textColour = [=](GridCell g) { return live(g.row) ? fore(g.row, status(g.row)) : QColor(); };
    return c;
}

QString TypeText(const Source& src, int slot)
{
    // Slots count from 1 and the type table from 0, hence the - 1 here and the - 2 for the slot
    // above.
    const int typeByte = PanelData[RadioBaseMap::Types + slot - 1];
    QString type = RadioDeviceTypeName(SlotType(PanelData, slot) == 10 && typeByte == 0 ? 0 : typeByte);
    // A zero type byte is read as a continuation of the slot above; slot 1 has none, so it is
    // excluded. With type 3 in slot 4 and 0 in slot 5, slot 5 shows the caret padded to the width
    // of "Magreta" and then the NC input text. Below a type other than 3 or 6 the plain type name
    // stays.
    if (typeByte == 0 && slot > 1) {
        // The continuing slot's "^" lines its note up under the model name above.
        const int above = PanelData[RadioBaseMap::Types + slot - 2];
        const QString model = above == 3 ? S("Magreta") : above == 6 ? S("Sirvane") : QString();
        if (!model.isEmpty()) {
            const QString caret = src.s.padToWidth ? src.s.padToWidth(QStringLiteral("^"), model) : S("^      ");
            type = caret + LoadStr(above == 3 ? kDeviceNcInputText : kDeviceOpticalText);
        }
    }
    return type;
}

// Needs a link and a slot of at least 1; the status cell callbacks that use it run only once both
// are established.
int Percent(const Source& s, int slot) { return LevelToPercent(s.Link().DeviceLevels[slot - 1]); }

} // namespace

// The text ids are reached by adding the column number, so the 13 heading texts must stay
// consecutive and in column order.
QString DeviceGridHeading(int col)
{
    // The last column (the service counters) has no heading.
    return col >= 0 && col < kDeviceGridCols - 1 ? LoadStr(kDeviceGridHeadingText + col) : QString();
}

int DeviceGridHeadingWidth(int col, const QFontMetrics& metrics)
{
    if (col < 0 || col >= kDeviceGridCols) return 0;
    // The grid draws a text 2 pixels in from its cell's left and 1 from its
    // right, and the cell ends in a grid line.
    constexpr int kCellTextMargin = 8;
    const QString heading = DeviceGridHeading(col);
    // An empty heading must give 0 and not the bare margin, so that it never widens its column. A
    // heading 60 pixels wide gives 68.
    return heading.isEmpty() ? 0 : metrics.horizontalAdvance(heading) + kCellTextMargin;
}

int DeviceGridColumnWidth(int col, const QFontMetrics& metrics)
{
    if (col < 0 || col >= kDeviceGridCols) return 0;
    // Column 3 is designed 52 wide: a heading that needs 68 widens it to 68, one that needs 40
    // leaves it at 52. The range test above protects the array index.
    return std::max(kDeviceGridWidths[col], DeviceGridHeadingWidth(col, metrics));
}

GridRows RadioDeviceGridRows(RadioBaseGridSource source)
{
    auto src = std::make_shared<const Source>(Source{std::move(source)});
    GridRows rows{QStringLiteral("SG_cz"), {}};
    auto& r = rows.ranges;
    const int last = kRadioSlots;

    // A range gives the first and last column, then the first and last row, all inclusive; this
    // one is the heading row over columns 0 to 12.
    r.push_back({0, kDeviceGridCols - 2, 0, 0, TextCells([](GridCell g) { return DeviceGridHeading(g.col); })});
    // TFormRbz::RowHoldsDevice takes a non-empty text in this column as the sign of a device, so
    // free slots must stay empty here.
    r.push_back({0, 0, 1, last, TextCells([](GridCell g) { return Used(g.row) ? QString::number(g.row) : QString(); })});

    // Names: the first name table, marked against the as-read copy.
    CellCodec name = NameCells(FieldImage::Keypad([] { return 1; }, [] { return 1 + kBaseNameCopyImage; }),
                               [](GridCell) { return 0; }, [](GridCell g) { return g.row; }, NameCoding::Plain);
    {
        // The original functions are copied out before being replaced, because the replacements
        // call them; a replacement that looked up name.text itself would call itself without end.
        const auto text = name.text;
        const auto changed = name.changed;
        name.text = [text](GridCell g) { return Used(g.row) ? text(g) : QString(); };
        name.changed = [changed](GridCell g) { return Used(g.row) && changed(g); };
        name.usable = [src](GridCell g) { return Used(g.row) && !src->ReadOnlyMode(); };
    }
    r.push_back({1, 1, 1, last, std::move(name)});

    CellCodec type = TextCells([src](GridCell g) { return Used(g.row) ? TypeText(*src, g.row) : QString(); });
    // Takes the silent bit from the image without asking for a connection, unlike the live columns
    // from 8 on.
    type.shade = [](GridCell g) { return Used(g.row) ? InfoShade(g.row) : CellShade{}; };
    // The window's padToWidth measures in a bold font, so the caret in TypeText lines up only
    // while this cell is drawn bold.
    type.bold = [](GridCell g) { return Used(g.row); };
    r.push_back({2, 2, 1, last, std::move(type)});

    CellCodec serial = TextCells([](GridCell g) {
        // Padded with zeros to seven decimal digits: 1234 shows as 0001234.
        return Used(g.row) ? QStringLiteral("%1").arg(Serial20(SlotSerial(PanelData, g.row)), 7, 10, QLatin1Char('0'))
                           : QString();
    });
    serial.shade = [](GridCell g) { return Used(g.row) ? InfoShade(g.row) : CellShade{}; };
    r.push_back({3, 3, 1, last, std::move(serial)});

    // The configuration byte by the slot's type.
    CellCodec config;
    // The kind of configuration is looked up at each call and not stored, so text, mask and
    // parsing follow the slot's current type.
    config.kind = CellKind::Value;
    const auto configAt = [](int slot) { return RadioBaseMap::Config + slot - 1; };
    config.text = [=](GridCell g) {
        return Used(g.row) ? ConfigCellText(SlotConfigKind(PanelData, g.row), PanelData[configAt(g.row)]) : QString();
    };
    // The drawn form is separate from the text above and has its own conversion.
    config.display = [=](GridCell g) {
        return Used(g.row) ? ConfigDrawnText(SlotConfigKind(PanelData, g.row), PanelData[configAt(g.row)]) : QString();
    };
    config.changed = [=](GridCell g) { return Used(g.row) && PanelData[configAt(g.row)] != PanelDataCopy[configAt(g.row)]; };
    config.usable = [=](GridCell g) {
        if (!Used(g.row) || src->ReadOnlyMode()) return false;
        const ConfigKind kind = SlotConfigKind(PanelData, g.row);
        // Slots of these two kinds show their configuration but refuse editing.
        return kind != ConfigKind::None && kind != ConfigKind::Plain;
    };
    config.editMask = [](GridCell g) { return ConfigEditMask(SlotConfigKind(PanelData, g.row)); };
    config.store = [=](GridCell g, const QString& value) {
        uint8_t& b = PanelData[configAt(g.row)];
        // The present byte goes in with the typed text, and the result replaces the whole byte.
        b = ConfigFromText(SlotConfigKind(PanelData, g.row), value, b);
    };
    // Copies the function as it is now, so this must come after display is assigned.
    config.hint = config.display;
    r.push_back({4, 4, 1, last, std::move(config)});

    // The byte counts from 0 and the cell from 1: typing 12 stores 11. Typing 0 or 1 stores 0, and
    // 60 is clamped to 47, which shows as 48. A byte above 47 already in the image shows as 1.
    r.push_back({5, 5, 1, last,
                 ByteCell(
                     src, [](int slot) { return DeviceRecordOffset(slot) + 3; },
                     [](uint8_t b) { return QString::number((b > 47 ? 0 : b) + 1); },
                     [](uint32_t v) { return uint8_t(std::clamp<int>(v > 0 ? int(v) - 1 : 0, 0, 47)); })});
    // Bytes 0 to 23 show as inputs 1 to 24, and anything from 24 up as the always-active text.
    // Typing 24 stores 23, while 25 or more stores 255; 0 is taken as 1.
    r.push_back({6, 6, 1, last,
                 ByteCell(
                     src, [](int slot) { return DeviceRecordOffset(slot) + 4; },
                     [](uint8_t b) { return b >= 24 ? LoadStr(kDeviceAlwaysActiveText) : QString::number(b + 1); },
                     [](uint32_t v) {
                         const int in = v > 0 ? int(v) - 1 : 0;
                         return in > 23 ? uint8_t(255) : uint8_t(in);
                     })});
    // The limit of 50 applies to what is shown, not to what is stored: typing 70 stores 70 and
    // shows 50. The changed mark compares the stored bytes.
    r.push_back({7, 7, 1, last,
                 ByteCell(
                     src, [](int slot) { return RadioBaseMap::Filters + slot - 1; },
                     [](uint8_t b) { return QString::number(std::min<int>(b, 50)); },
                     [](uint32_t v) { return uint8_t(std::min<uint32_t>(v, 255)); })});

    // The live state, while the base is connected; the mode's cell draws
    // the violation mark right of its text.
    CellCodec mode = StatusCell(
        src, [](int, uint8_t st) { return (st & 0x10) ? LoadStr(kDeviceActiveText) : LoadStr(kDevicePassiveText); },
        [](int, uint8_t st) { return (st & 0x10) ? kGreen : kGrey; },
        [](int, uint8_t st) { return (st & 0x10) ? kYellow : QColor(); });
    // Names both possible texts and adds 3 + 10 = 13 pixels for the square that PaintDeviceCell
    // draws, which the cell's text does not account for.
    mode.extent = [](GridCell) {
        return CellExtent{{LoadStr(kDeviceActiveText), LoadStr(kDevicePassiveText)}, 0, {}, kViolationMarkInset + kViolationMark};
    };
    r.push_back({8, 8, 1, last, std::move(mode)});
    r.push_back({9, 9, 1, last,
                 StatusCell(
                     src,
                     [](int, uint8_t st) {
                         // A present tamper hides a remembered one: status 0x44 shows the current
                         // text on red, 0x04 alone the remembered text on maroon. The colour
                         // function below tests the bits in the same order and must keep doing so.
                         return (st & 0x40) ? LoadStr(kDeviceTamperText) : (st & 0x04) ? LoadStr(kDeviceTamperWasText) : S("OK");
                     },
                     [](int, uint8_t st) { return (st & 0x40) ? kRed : (st & 0x04) ? kMaroon : kGreen; },
                     [](int, uint8_t) { return kYellow; })});
    r.push_back({10, 10, 1, last,
                 StatusCell(
                     src,
                     [](int, uint8_t st) {
                         // Same precedence as the tamper column, with 0x80 for the present state
                         // and 0x08 for the remembered one.
                         return (st & 0x80) ? LoadStr(kDeviceLowBatteryText) : (st & 0x08) ? LoadStr(kDeviceLowSupplyWasText) : S("OK");
                     },
                     [](int, uint8_t st) { return (st & 0x80) ? kRed : (st & 0x08) ? kMaroon : kGreen; },
                     [](int, uint8_t) { return kYellow; })});
    r.push_back({11, 11, 1, last,
                 StatusCell(
                     src,
                     [src](int slot, uint8_t st) {
                         // This text is what remains visible in rows too low for the bar; in
                         // taller ones PaintDeviceCell paints over it.
                         return (st & 0x20) ? LoadStr(kDeviceNoCommunicationText) : QStringLiteral("%1%").arg(Percent(*src, slot));
                     },
                     [](int slot, uint8_t) { return Silent(slot) ? kSilver : kRadioCream; })});
    r.push_back({12, 12, 1, last,
                 StatusCell(
                     src,
                     [src](int slot, uint8_t st) {
                         const QString presence = (st & 0x20)   ? LoadStr(kDeviceAbsentText)
                                                  : (st & 0x02) ? LoadStr(kDeviceAbsentWasText)
                                                                : QString();
                         // The period is in seconds: bytes 0, 1 and 2 give 12, 24 and 36. It comes
                         // from the as-read copy, so an unsaved change of the setting does not
                         // distort the figure, while the test's start comes from the edited image,
                         // where BitBtn3Click puts it.
                         const int q = LinkQuality(src->Link().DeviceCounters[slot - 1],
                                                   12 * (PanelDataCopy[RadioBaseMap::PollPeriod] + 1),
                                                   LinkTestStart(PanelData), src->s.now());
                         // A figure outside 1 to 100, or a device with no level, shows no
                         // percentage. With 95 and a remembered absence the cell reads "  95%, "
                         // followed by the absence text; without a figure the absence text stands
                         // alone.
                         QString cell = (q >= 1 && q <= 100 && Percent(*src, slot) > 0) ? QStringLiteral("  %1%").arg(q)
                                                                                       : QString();
                         if (!cell.isEmpty() && !presence.isEmpty()) cell += QStringLiteral(", ") + presence;
                         else if (cell.isEmpty()) cell = presence;
                         return cell;
                     },
                     [](int slot, uint8_t) { return Silent(slot) ? kSilver : kRadioCream; })});
    r.push_back({13, 13, 1, last,
                 StatusCell(
                     src,
                     [src](int slot, uint8_t) {
                         // Outside service mode the cell is blank, and the window hides the column
                         // as well.
                         return ServiceMode ? QString::number(src->Link().DeviceCounters[slot - 1]) : QString();
                     },
                     [](int slot, uint8_t) { return Silent(slot) ? kSilver : kRadioCream; })});
    return rows;
}

GridRows RadioOutputGridRows(RadioBaseGridSource source)
{
    auto src = std::make_shared<const Source>(Source{std::move(source)});
    const auto usable = [src](GridCell g) {
        // Outputs run on through both rows: row 1, column 3 is index 27, labelled 28, and its
        // state is bit 3 of byte 3.
        const int k = g.row * 24 + g.col;
        return src->Connected() && OutputUsable(src->Link().BusMode, k);
    };
    const auto on = [src](GridCell g) {
        const int k = g.row * 24 + g.col;
        return (src->Link().OutputStates[k / 8] >> (k % 8)) & 1;
    };
    CellCodec c = TextCells([](GridCell g) { return QString::number(g.row * 24 + g.col + 1); });
    // Bars the cells from selection and editing. The local usable is a different question, whether
    // the output exists in this bus mode, and serves only the colours.
    c.usable = [](GridCell) { return false; };
    // The usable test must come first, because on reads the link without checking it.
    c.shade = [=](GridCell g) { return Shade(usable(g) ? (on(g) ? kRed : kGreen) : kSilver); };
    c.textColour = [=](GridCell g) { return usable(g) ? kYellow : kGrey; };
    return GridRows{QStringLiteral("SG_WY"), {{0, 23, 0, 1, std::move(c)}}};
}

void PaintDeviceCell(QPainter& p, const QRect& cell, int col, int row, const RadioBaseGridSource& source)
{
    const RadioBaseLink* link = source.link;
    // Everything below relies on this test: a connected link and a slot number that is valid for
    // the bit and level arrays.
    if ((col != 8 && col != 11) || !link || !link->Connected() || !Used(row)) return;
    const bool silent = Silent(row);
    if (col == 8) {
        // One bit per slot, counted from 0: row 10 is bit 1 of byte 1.
        const bool violated = (link->ViolationBits[(row - 1) / 8] >> ((row - 1) % 8)) & 1;
        // A silent device gets no mark, even if its violation bit is still set.
        if (silent || !violated) return;
        const bool active = PanelData[DeviceRecordOffset(row) + 5] & 0x10;
        // QRect::right() is the last pixel inside the cell, hence the - 1: with right() at 162 the
        // square covers 150 to 159 and leaves three pixels free. The height leaves three above and
        // below and never goes negative.
        p.fillRect(QRect(cell.right() - kViolationMarkInset - (kViolationMark - 1), cell.top() + 3, kViolationMark,
                         std::max(0, cell.height() - 6)),
                   active ? kRed : kLime);
        return;
    }
    // A row lower than the default (18 pixels with its grid line) keeps its plain text.
    if (cell.height() < 17) return;
    const QRect text(cell.left(), cell.top(), cell.width(), cell.height() - 5);
    // Covers the text the grid has already drawn in the cell, which would otherwise show through
    // the one drawn higher up.
    p.fillRect(text, silent ? kSilver : kRadioCream);
    p.setPen(kBlack);
    const int percent = LevelToPercent(link->DeviceLevels[row - 1]);
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
               silent ? LoadStr(kDeviceNoCommunicationText) : QStringLiteral("%1%").arg(percent));
    const QRect bar(cell.left(), cell.bottom() - 4, cell.width(), 5);
    // Silence or a zero level fills the whole bar, so it cannot be mistaken for an empty one.
    if (silent || percent <= 0) {
        p.fillRect(bar, kRed);
        return;
    }
    // Limiting the percentage to 100 keeps the part inside the cell. At 45% of a 42 pixel cell it
    // is 18 pixels, and the grey rest takes the other 24.
    const int part = std::min(percent, 100) * cell.width() / 100;
    // Tested from the lowest limit up, so a limit belongs to the next colour: 19 is orange, 20
    // yellow, 30 yellow-green and 50 lime.
    const QColor level = percent < 20 ? QColor(255, 128, 0) : percent < 30 ? kYellow : percent < 50 ? QColor(128, 255, 0) : kLime;
    p.fillRect(QRect(bar.left(), bar.top(), part, bar.height()), level);
    p.fillRect(QRect(bar.left() + part, bar.top(), bar.width() - part, bar.height()), kGrey);
}

void ToggleInputPolarity(int column)
{
    if (column < 0 || column >= 24) return;
    // Column 10 flips bit 2 of the second polarity byte; a second call restores it. The bus mode
    // is not tested here, the cell's usable does that.
    PanelData[RadioBaseMap::InputPolarity + column / 8] ^= uint8_t(1 << (column % 8));
}

GridRows RadioInputGridRows(RadioBaseGridSource source)
{
    auto src = std::make_shared<const Source>(Source{std::move(source)});
    // Row 0: the inputs' live state, never selected.
    const auto usable = [src](GridCell g) {
        // Connected() comes first so that the bus mode is read only from an existing link; columns
        // past the mode's input count show silver.
        return src->Connected() && !src->ReadOnlyMode() && g.col < InputCount(src->Link().BusMode);
    };
    const auto active = [src](GridCell g) { return (src->Link().InputStates[g.col / 8] >> (g.col % 8)) & 1; };
    CellCodec state = TextCells([](GridCell g) { return QStringLiteral(" %1").arg(g.col + 1); });
    state.usable = [](GridCell) { return false; };
    state.shade = [=](GridCell g) { return Shade(usable(g) ? (active(g) ? kLime : kGrey) : kSilver); };
    state.textColour = [=](GridCell g) { return usable(g) ? (active(g) ? kYellow : kBlack) : kGrey; };

    // Row 1: the polarity, stepped NC <-> NO with space or a double click.
    const auto bit = [](GridCell g) {
        // Must address the same byte and bit as ToggleInputPolarity, or the cell would show one
        // input and switch another.
        return BitRef{FieldRef::Fixed(RadioBaseMap::InputPolarity + g.col / 8), g.col % 8};
    };
    CellCodec polarity;
    polarity.kind = CellKind::Bit;
    polarity.text = [=](GridCell g) { return bit(g).Set() ? QStringLiteral("NC") : QStringLiteral("NO"); };
    polarity.changed = [=](GridCell g) { return bit(g).Changed(); };
    // Needs no connection, as the polarity belongs to the image and not to the live state.
    polarity.usable = [src](GridCell) { return !src->ReadOnlyMode(); };
    polarity.greyed = {};
    polarity.shade = [src](GridCell) { return src->ReadOnlyMode() ? Shade(kSilver) : CellShade{}; };
    polarity.toggle = [](GridCell g) { ToggleInputPolarity(g.col); };
    return GridRows{QStringLiteral("SG_WE"), {{0, 23, 0, 0, std::move(state)}, {0, 23, 1, 1, std::move(polarity)}}};
}

GridRows RadioTamperGridRows(RadioBaseGridSource source)
{
    auto src = std::make_shared<const Source>(Source{std::move(source)});
    CellCodec c = TextCells([](GridCell g) { return QStringLiteral("   %1").arg(g.col); });
    c.usable = [](GridCell) { return false; };
    c.shade = [src](GridCell g) {
        // A present tamper wins over the remembered one: a module whose bit is set only in the
        // memory byte shows maroon. The link is read without asking whether it is connected, so
        // this grid's source must hold one.
        if ((src->Link().ExpanderTamper >> g.col) & 1) return Shade(kRed);
        if ((PanelData[RadioBaseMap::ModuleTamperMemory] >> g.col) & 1) return Shade(kMaroon);
        return Shade(kGreen);
    };
    c.textColour = [](GridCell) { return kYellow; };
    return GridRows{QStringLiteral("SG_EX"), {{0, 5, 0, 0, std::move(c)}}};
}

} // namespace zel
