/*
 * Reads and writes the settings of the two monitoring stations and declares the controls of the
 * stations page and of the Telim page. Small routines turn stored bytes into the text or item the
 * user sees and back again; the declarations wrap them in codecs, so the controls work on the
 * panel data directly. Several fields store the two hexadecimal digits of a byte exchanged, and
 * their reading and writing sides must swap alike. Fields of the fixed block are tied to versions
 * above 5. Where a change affects other controls, the row names them for refilling.
 */
#include "editors/halk/halk_stations_fields.h"

#include "editors/halk/halk_options_fields.h"

#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/value_texts.h"
#include "editors/common/key_rules.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

namespace zel {

namespace {

// Any number other than 1 selects the second station, so callers must pass 1 or 2.
const ParamDef& IdentifierParam(int station) { return station == 1 ? id_s1_lin : id_s2_lin; }

// k runs from 1 to 6 and an identifier takes two bytes: k = 3 starts at offset 4.
FieldRef Identifier(int station, int k) { return FieldRef::Param(IdentifierParam(station), 2 * (k - 1)); }

FieldRef Fixed(int location) { return FieldRef::Fixed(location); }

// A byte of the fixed block read and written whole.
FieldCodecPtr FixedByteMarked(int location, std::function<int(uint8_t)> show, std::function<uint8_t(int)> store)
{
    // The codec outlives this call, so the location and both functions are captured by value, and
    // the byte is looked up anew whenever it is needed.
    return CustomInt([location, show] { return show(Fixed(location).Byte()); },
                     [location, store](int v) { Fixed(location).SetByte(0, store(v)); },
                     [location] { return Fixed(location).BytesChanged(1); }, HalkAboveVersion5);
}

} // namespace

// Bits 0 and 1 of opcje_mon hold the mode, 0 to 3. Bits 2 to 7 of the same byte belong to the
// CB_Mb boxes, and the mask keeps them out.
int HalkStationMode() { return FieldRef::Param(opcje_mon).Byte() & 0x03; }
bool HalkStationsSeparate() { return HalkStationMode() == 3; }

QStringList HalkFormatItems()
{
    QStringList items;
    for (int i = 0; i <= 15; ++i) items << HexText(uint32_t(i)) + QStringLiteral(": ") + MonitoringFormatText(uint16_t(i));
    // The extra format, stored as 141, must come last: HalkFormatItem and HalkFormatValue both
    // count on it being item 16.
    if (HalkAboveVersion5()) items << HexText(141) + QStringLiteral(": ") + MonitoringFormatText(141);
    return items;
}

int HalkFormatItem(uint8_t value)
{
    const int count = HalkAboveVersion5() ? 17 : 16;
    // Items 0 to 15 equal the stored byte, while 141 becomes item 16 above version 5. In an older
    // version 141 lies beyond the 16 items and gives -1, as 200 does in both.
    const int item = HalkAboveVersion5() && value == 141 ? 16 : value;
    return item < count ? item : -1;
}

// The item must be a real one, since -1 would turn into 255; FormatRow drops negative items before
// it calls this.
uint8_t HalkFormatValue(int item) { return item == 16 ? 141 : uint8_t(item); }

QString HalkIdentifierText(int station, int k)
{
    const FieldRef f = Identifier(station, k);
    // The zeros stay: the text shown is the text stored back.
    return IdentifierText(f.Byte(0), f.Byte(1), true, true);
}

// Stores four digits as two bytes with the digits of a byte exchanged: "1234" becomes 0x21 and
// 0x43. Characters after the fourth are ignored.
void WriteHalkIdentifier(int station, int k, const QString& typed)
{
    QString t = typed;
    t.remove(u' ');
    // An entry of two digits or fewer is not taken and the stored bytes stay as they were, so
    // emptying a cell does not erase its identifier.
    if (t.size() <= 2) return;
    // "123" becomes "0123" and is stored as 0x10 and 0x32.
    if (t.size() == 3) t.prepend(u'0');
    const FieldRef f = Identifier(station, k);
    // Asks for the place of the second byte before the first one is written; the result itself is
    // not used.
    f.Location(1);
    f.SetByte(0, uint8_t(HexValue(QString(t[1]) + t[0])));
    f.SetByte(1, uint8_t(HexValue(QString(t[3]) + t[2])));
}

int TelimSlotMessage(int slot)
{
    // The byte holds the message's code character with its nibbles exchanged: 0x14 is swapped to
    // 0x41, the letter A, and looked up. A negative result means that no message was found.
    return TelimMessageIndex(QChar(SwapNibbles(Fixed(kHalkTelimSlots + slot).Byte())));
}

uint8_t TelimSlotByteOf(int messageIndex)
{
    // The last two characters of the message text are its hexadecimal code; "41" is stored as
    // 0x14, the form TelimSlotMessage reads. The index must be valid, which the list on the Telim
    // page checks first.
    return SwapNibbles(uint8_t(HexValue(TelimMessageText(messageIndex).right(2))));
}

// Explains a three-character code: the first character gives the channel, the third the slot as a
// hexadecimal digit, and the second plays no part. "B1A" gives channel S3 and the message of slot
// 10. A text of another length gives an empty hint.
QString TelimCodeHint(const QString& codeText)
{
    if (codeText.size() != 3) return {};
    const QChar x = codeText[0];
    QString channel;
    if (x == u'9') channel = QStringLiteral("Kanal: S1 (Batterie)");
    else if (x == u'A') channel = QStringLiteral("Kanal: S2 (Netz)");
    else if (x == u'B') channel = QStringLiteral("Kanal: S3");
    else channel = QStringLiteral("Kanal  : ") + x;
    const int slot = int(HexValue(QString(codeText[2])));
    const int message = TelimSlotMessage(slot);
    return channel + u'\n' + QStringLiteral("Meldung: ") +
           (message >= 0 ? TelimMessageText(message) : QStringLiteral("????"));
}

// Gives 'B' for 'b' and a null character for a key that is not a hexadecimal digit.
QChar HexKey(QChar key)
{
    const QChar u = key.toUpper();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') ? u : QChar();
}

// Unlike HexKey, this turns a wrong letter into a blank. After the change to capitals, G to Z and
// the signs from ':' to '@' fall into the two ranges, while digits, A to F and control characters
// such as backspace (8) pass.
QChar PrefixKey(QChar key)
{
    const QChar u = key.toUpper();
    const char16_t c = u.unicode();
    return (c >= 58 && c <= 64) || (c >= 71 && c <= 122) ? QChar(u' ') : u;
}

QString HalkRadioTestPeriodText()
{
    // Two neighbouring bytes in reading order, with no digits exchanged: 0x01 and 0x30 give
    // "0130".
    return HexText(Fixed(kHalkRadioTestPeriod).Byte()) + HexText(Fixed(kHalkRadioTestPeriod + 1).Byte());
}

void WriteHalkRadioTestPeriod(const QString& digits)
{
    QString t = digits;
    // Blanks go first and zeros are added on the left, so "5" is stored as 0x00 and 0x05, "1 30"
    // as 0x01 and 0x30, and an empty entry as two zero bytes.
    t.remove(u' ');
    while (t.size() < 4) t.prepend(u'0');
    Fixed(kHalkRadioTestPeriod).SetByte(0, uint8_t(HexValue(t.mid(0, 2)) & 0xFF));
    Fixed(kHalkRadioTestPeriod + 1).SetByte(0, uint8_t(HexValue(t.mid(2, 2)) & 0xFF));
}

QStringList HalkIdentifierRowTitles()
{
    // The order is that of the stored identifiers: the inputs are k = 1, zones A to D are 2 to 5
    // and the system is 6. Changing it would put titles beside the wrong bytes.
    return {QStringLiteral("Wejść"),          QStringLiteral("Strefy") + QStringLiteral(" A"),
            QStringLiteral("Strefy") + QStringLiteral(" B"), QStringLiteral("Strefy") + QStringLiteral(" C"),
            QStringLiteral("Strefy") + QStringLiteral(" D"), QStringLiteral("System")};
}

GridRows HalkIdentifierGrid()
{
    CellCodec ids;
    ids.kind = CellKind::Value;
    // The column is the station and the row is k, so the range given below, columns 1 to 2 and
    // rows 1 to 6, must stay within what Identifier can address.
    ids.text = [](GridCell c) { return HalkIdentifierText(c.col, c.row); };
    ids.changed = [](GridCell c) { return Identifier(c.col, c.row).BytesChanged(2); };
    ids.editMask = [](GridCell) { return QStringLiteral("CCCC;0;_"); };
    ids.key = [](GridCell, QChar k) { return HexKey(k); };
    ids.store = [](GridCell c, const QString& v) { WriteHalkIdentifier(c.col, c.row, v); };
    return GridRows{QStringLiteral("SG_ID"), {{1, 2, 1, 6, ids}}};
}

namespace {

// A message chosen for a slot may change the codes shown in every slot.
QStringList TelimCodeEdits()
{
    QStringList edits;
    // Slot 0 is Edit5, the same numbering HalkTelimPageDecl uses for its edits; the two must
    // agree, or a change of message would refill the wrong controls.
    for (int t = 0; t < kHalkTelimSlotCount; ++t) edits << QStringLiteral("Edit%1").arg(t + 5);
    return edits;
}

} // namespace

namespace {

QString Station(int s) { return QStringLiteral("Stacja") + QStringLiteral(" %1").arg(s); }

ControlDecl Group(const QString& name, const QString& caption, int row, int column, int rowSpan = 1)
{
    return {.kind = ControlKind::Group, .name = name, .caption = caption, .gridRow = row, .gridColumn = column,
            .rowSpan = rowSpan};
}

ControlDecl Label(const char* name, const QString& caption, const QString& group = {}, int row = 0, int column = 0,
                  int columnSpan = 1)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = caption, .group = group,
            .gridRow = row, .gridColumn = column, .columnSpan = columnSpan};
}

// The row of a format list: its item for the stored format.
ControlRow FormatRow(const ParamDef& p)
{
    // The lambdas keep the address of the definition, so p must refer to one that outlives the
    // row.
    const ParamDef* f = &p;
    return {{},
            CustomInt([f] { return HalkFormatItem(FieldRef::Param(*f).Byte()); },
                      [f](int item) {
                          // A list without a selection reports -1, which must not reach the stored
                          // byte.
                          if (item >= 0) FieldRef::Param(*f).SetByte(0, HalkFormatValue(item));
                      },
                      [f] { return FieldRef::Param(*f).BytesChanged(1); }),
            // A format change decides the Telim rule of the identifiers.
            {}, kFillStores, {}, {QStringLiteral("SG_ID")}};
}

// A prefix edit: the byte's two hexadecimal digits exchanged; versions
// without the fixed block show it greyed.
ControlRow PrefixRow(int location)
{
    return {{},
            CustomText([location] { return HexText(SwapNibbles(Fixed(location).Byte())); },
                       [location](const QString& t) {
                           // Typed "12" is stored as 0x21, which the reading side above swaps back
                           // to "12".
                           Fixed(location).SetByte(0, SwapNibbles(uint8_t(HexValue(t) & 0xFF)));
                       },
                       [location] { return Fixed(location).BytesChanged(1); }, HalkAboveVersion5),
            HalkAboveVersion5, kGateGreys | kFillStores};
}

} // namespace

PageDecl HalkStationsPageDecl()
{
    // The grid listed here supplies the cell contents; the SG_ID control added further down gives
    // the shape and headings. The shared name ties the two together.
    PageDecl page{QStringLiteral("HalkStationsPage"), 0, {}, {HalkIdentifierGrid()}};
    std::vector<ControlDecl>& c = page.controls;
    const std::pair<const ParamDef*, const ParamDef*> stations[] = {{&nr_tel_s1, &format_s1}, {&nr_tel_s2, &format_s2}};
    for (int s = 0; s < 2; ++s) {
        const QString group = QStringLiteral("GroupBox%1").arg(s + 1);
        c.push_back(Group(group, Station(s + 1), s, 0));
        // The labels of station 1 name the rows of the printout.
        c.push_back(Label(s == 0 ? "Label3" : "LabelTS2", QStringLiteral("Nr telefonu:"), group));
        c.push_back({.kind = ControlKind::Edit,
                     .name = QStringLiteral("EditTS%1").arg(s + 1),
                     .group = group,
                     .row = {{}, PhoneNumber(FieldRef::Param(*stations[s].first), HalkEscapedPhoneNumbers), {},
                             kFillStores},
                     .maxLength = 16,
                     .style = kOverwriteFull,
                     .keys = PhoneNumberKeys()});
        c.push_back(Label(s == 0 ? "Label4" : "LabelFS2", QStringLiteral("Format transmisji:"), group));
        c.push_back({.kind = ControlKind::ComboBox,
                     .name = QStringLiteral("ComboBox_FS%1").arg(s + 1),
                     .group = group,
                     .row = FormatRow(*stations[s].second)});
    }
    // The items do not follow the stored values: the list {1, 2, 0, 3} gives the value of an item
    // by its place, so the third item stands for 0 and the fourth for 3. Items and list have to be
    // reordered together.
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RGStacje"),
                 .caption = QStringLiteral("Stacje"),
                 .row = {{}, MaskedChoice(FieldRef::Param(opcje_mon), 0x03, {1, 2, 0, 3}), {}, kFillStores},
                 .gridRow = 2,
                 .items = {QStringLiteral("Tylko Stacja") + QStringLiteral(" 1"),
                           QStringLiteral("Tylko Stacja") + QStringLiteral(" 2"),
                           QStringLiteral("Stacja 1 albo Stacja 2"), QStringLiteral("Stacja1 i Stacja2")}});

    const QString options = QStringLiteral("Opcje");
    c.push_back(Group(options, QStringLiteral("Opcje"), 0, 1, 2));
    const char* const captions[] = {"Sortowanie w/g ident. do Stacji 1", "Sortowanie w/g ident. do Stacji 2",
                                    "Dodaj nr użytk. do kodu strefy",   "Dodaj nr wejścia do kodu wejść",
                                    "Pomiń zdarz. nie akcept. przez S1", "Pomiń zdarz. nie akcept. przez S2"};
    // The bit number makes the name and picks the caption: bit 5 is CB_Mb5 with captions[3]. The
    // printout looks the boxes up by these names.
    for (int bit = 2; bit <= 7; ++bit)
        c.push_back({.kind = ControlKind::CheckBox,
                     .name = QStringLiteral("CB_Mb%1").arg(bit),
                     .caption = QString::fromUtf8(captions[bit - 2]),
                     .group = options,
                     .row = {{}, BitFlag(FieldRef::Param(opcje_mon), bit)},
                     .tag = bit});
    // The two boxes of the options table that stand on this sub-page.
    c.push_back(HalkOptionBoxDecl("CheckBox20", options));

    // Three columns and seven rows, the first of both for headings; that is why title r - 1 goes
    // to row r.
    GridShape ids{3, 7, 1, 1, {110, 70, 70}};
    ids.texts = {{0, 0, QStringLiteral("Ident. zdarzeń")}, {1, 0, Station(1)}, {2, 0, Station(2)}};
    const QStringList titles = HalkIdentifierRowTitles();
    for (int r = 1; r <= 6; ++r) ids.texts.push_back({0, r, titles[r - 1]});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_ID"), .gridRow = 2, .gridColumn = 1, .grid = ids});

    const QString radio = QStringLiteral("GroupBox16");
    c.push_back(Group(radio, QStringLiteral("Monitorowanie radiowe przez systemowe radio VISONIC"), 3, 0));
    c.push_back(HalkOptionBoxDecl("CB_vis", radio));
    c.push_back(Label("LabelRadioAddress", QStringLiteral("Adres radia:"), radio));
    // The low three bits are shown, which fits the limits 0 to 7. Storing writes the whole byte:
    // 0x0D shows as 5, and storing 5 leaves 0x05.
    c.push_back({.kind = ControlKind::SpinEdit,
                 .name = QStringLiteral("SpinEdit1"),
                 .group = radio,
                 .row = {{}, FixedByteMarked(kHalkRadioAddress, [](uint8_t b) { return b & 0x07; },
                                             [](int v) { return uint8_t(v); })},
                 .min = 0,
                 .max = 7});
    c.push_back(Label("LabelRadioTest", QStringLiteral("Test co:"), radio));
    // Refilling on exit lets the user see what was stored, since the writer pads a short entry
    // with zeros.
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("MaskEdit2"),
                 .group = radio,
                 .row = {{},
                         CustomText(HalkRadioTestPeriodText, WriteHalkRadioTestPeriod,
                                    [] { return Fixed(kHalkRadioTestPeriod).BytesChanged(2); }, HalkAboveVersion5),
                         {}, kRefillOnExit},
                 .editMask = HalkRadioTestPeriodMask(EditionCode())});

    const QString prefix = QStringLiteral("GroupBox18");
    c.push_back(Group(prefix, QStringLiteral("Telim Prefix"), 3, 1));
    for (int s = 0; s < 2; ++s) {
        c.push_back(Label(s == 0 ? "LabelPT1" : "LabelPT2", Station(s + 1), prefix));
        // The prefixes of the two stations are neighbouring bytes, so station 2 uses
        // kHalkTelimPrefix1 + 1.
        c.push_back({.kind = ControlKind::Edit,
                     .name = QStringLiteral("EditPT%1").arg(s + 1),
                     .group = prefix,
                     .row = PrefixRow(kHalkTelimPrefix1 + s),
                     .maxLength = 2,
                     .keys = PrefixKey});
    }
    c.push_back({.kind = ControlKind::Button,
                 .name = QStringLiteral("BitBtn7"),
                 .caption = QStringLiteral("Wczytaj dane monitorowania"),
                 .gridRow = 4,
                 .helpContext = 101});
    return page;
}

PageDecl HalkTelimPageDecl()
{
    PageDecl page{QStringLiteral("HalkTelimPage"), 0, {}, {}};
    std::vector<ControlDecl>& c = page.controls;
    c.push_back(Label("LabelTelim", QStringLiteral("TELIM Meldungen"), {}, 0, 0, 6));
    c.push_back(Label("", QStringLiteral("Meldungen mit \"+\""), {}, 1, 0, 3));
    c.push_back(Label("", QStringLiteral("Meldungen mit \"-\""), {}, 1, 3, 3));
    QStringList lines;
    // An item's place in the list is its message index, the number TelimSlotMessage returns and
    // TelimSlotByteOf takes.
    for (int i = 0; i < kTelimMessageCount; ++i) lines << TelimMessageText(i);
    for (int t = 0; t < kHalkTelimSlotCount; ++t) {
        const int location = kHalkTelimSlots + t;
        // Slots stand in blocks of eight rows, three columns wide for the digit, the list and the
        // edit: slot 10 is in row 4 and starts at column 3.
        const int row = 2 + t % 8, col = 3 * (t / 8);
        auto changed = [location] { return Fixed(location).BytesChanged(1); };
        c.push_back(Label("", QString(QChar(u"0123456789ABCDEF"[t])), {}, row, col));
        // This list and the edit after it show the same byte, so both rows name the other side for
        // refilling. The list names the edits of the other slots as well.
        c.push_back({.kind = ControlKind::ComboBox,
                     .name = QStringLiteral("ComboBox%1").arg(t + 1),
                     .row = {{},
                             CustomInt([t] { return TelimSlotMessage(t); },
                                       [location](int index) {
                                           // Without a selection the index is -1, for which there
                                           // is no message text to take a code from.
                                           if (index >= 0 && index < kTelimMessageCount)
                                               Fixed(location).SetByte(0, TelimSlotByteOf(index));
                                       },
                                       changed, HalkAboveVersion5),
                             {}, 0, {}, TelimCodeEdits()},
                     .gridRow = row,
                     .gridColumn = col + 1,
                     .items = lines,
                     .tag = t});
        // Shows the code itself, so a stored 0x14 reads "41". Codes that belong to no message can
        // be typed here too; TelimSlotMessage then gives the list a negative index.
        c.push_back({.kind = ControlKind::Edit,
                     .name = QStringLiteral("Edit%1").arg(t + 5),
                     .row = {{},
                             CustomText([location] { return SwappedHexText(Fixed(location).Byte()); },
                                        [location](const QString& text) {
                                            Fixed(location).SetByte(0, SwapNibbles(uint8_t(HexValue(text) & 0xFF)));
                                        },
                                        changed, HalkAboveVersion5),
                             {}, 0, {}, {QStringLiteral("ComboBox%1").arg(t + 1)}},
                     .gridRow = row,
                     .gridColumn = col + 2,
                     .tag = t,
                     .maxLength = 2,
                     .keys = HexKey});
    }
    return page;
}

} // namespace zel
