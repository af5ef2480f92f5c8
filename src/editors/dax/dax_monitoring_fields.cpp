/*
 * Declares three pages about reporting events to two monitoring stations: the stations themselves,
 * the codes of inputs and zones, and the codes of system events with the test transmissions. Each
 * builder returns controls and, for its grids, cell ranges whose callbacks find the parameter byte
 * or bit from row and column. Parameter tables, title lists and station bits are tied by row order
 * alone, so a row cannot be moved in just one of them. The option byte opcje_mon links the pages:
 * its low two bits choose the stations, and bits 4 and 5 govern the plus sign behind certain
 * codes.
 */
#include "editors/dax/dax_monitoring_fields.h"

#include "core/edition.h"
#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/value_texts.h"
#include "editors/common/edit_masks.h"
#include "editors/common/shared_option_rows.h"
#include "editors/dax/dax_options_fields.h"

#include <array>

namespace zel {

namespace {

// Rows 1..5 of SG_KodyWE, in the order of DaxInputCodeTitles. The same position is also the
// event's bit in zd_we_s1 and zd_we_s2.
const std::array<const ParamDef*, 5> kInputCodes = {&_alarm_lin, &_tamp_lin, &_viol_lin, &_rest_lin, &_tmplin_res};
const std::array<const ParamDef*, 19> kSystem1 = {
    &_ac_trbl,   &_ac_rest,    &_batt_trbl, &_batt_rest, &_ovl_out1, &_ovl_o1res, &_ovl_out2,
    &_ovl_o2res, &_ovl_aux,    &_ovl_axres, &_progs_on,  &_progs_off, &_dwnl_start, &_dwnl_end,
    &_alrm_fik,  &_alrm_pan,   &_alrm_auxk, &_alrm_tmpm, &_alrm_3h};
// Rows 1..9 of SG_sys2, which has no station columns. _rtc_prog has to stay last, because the plus
// sign in that grid is tied to row 9.
const std::array<const ParamDef*, 9> kSystem2 = {&_bzp_trbl, &_bzp_res, &_tlm_trbl, &_ovr_stm,  &_rtc_err,
                                                 &_ram_err,  &_restart, &_test_tlm, &_rtc_prog};
// Zone codes rows 9..11: zone A, zone B.
const std::array<std::array<const ParamDef*, 2>, 3> kZoneTail = {
    {{&kont_s1, nullptr}, {&nkont_s1, nullptr}, {&_KasAlarmuStr1, &_KasAlarmuStr2}}};

// Reads opcje_mon at each call. Used inside cell callbacks, it lets the plus signs follow the
// option boxes of the stations page without a new page declaration.
bool OptionBit(int bit) { return (FieldRef::Param(opcje_mon).Byte() >> bit) & 1; }

// The row titles of a code grid: the language module's row headings of the
// grid over the program's own.
CellCodec Title(const QString& page, const QString& grid, QStringList titles)
{
    // Row 1 takes the first title. A row past the end of the list gets an empty text, since
    // value() does not fail on a bad index. The list is captured by value and so lives as long as
    // the cells.
    return HeadingCells(page, grid, QStringLiteral("FormDax"), [titles](GridCell c) { return titles.value(c.row - 1); });
}

// Plain event codes (no dashed form) with the mask of every Dax code cell.
EventCodeFormat Plain(std::function<bool(GridCell)> plus = {})
{
    // Without an argument plus stays an empty function, which is how the callers ask for codes
    // that have no added number.
    EventCodeFormat f;
    f.dashed = [] { return false; };
    f.plus = std::move(plus);
    f.mask = QStringLiteral("CC;0; ");
    return f;
}

// Brings typed digits to at least n characters. Blanks and the mask's underscores go first, then
// zeros are put in front of the whole string, not of each field: "1230" with n = 6 becomes
// "001230". Longer input is not cut.
QString Digits(const QString& typed, int n)
{
    QString t = typed;
    t.remove(u' ');
    t.remove(u'_');
    while (t.size() < n) t.prepend(u'0');
    return t;
}

ControlDecl Group(const char* name, const QString& caption, int row, int column)
{
    return {.kind = ControlKind::Group, .name = QString::fromLatin1(name), .caption = caption, .gridRow = row,
            .gridColumn = column};
}

ControlDecl Label(const char* name, const QString& caption, const QString& group)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = caption, .group = group};
}

// The station phone numbers let in codes 0..20, digits, B..F and codes
// from 123 up, as typed (no upper-casing).
QChar StationNumberKey(QChar k)
{
    // A null QChar refuses the key. The low codes have to pass because Backspace (8) and Enter
    // (13) are among them. The letter A is refused, and so are the small letters a..f, which are
    // not turned into capitals.
    const char16_t c = k.unicode();
    if (c <= 20 || c >= 123) return k;
    if ((k >= u'0' && k <= u'9') || (k >= u'B' && k <= u'F')) return k;
    return QChar();
}

} // namespace

// Both low bits set is the fourth choice of RGStacje, the one that names station 1 and station 2
// together. The code grids hand over this function and not its result, so the choice is not frozen
// when a page is declared.
bool DaxStationsSeparate() { return (FieldRef::Param(opcje_mon).Byte() & 0x03) == 3; }

// The position in the list is the stored format number, so the items must run from 0 without gaps.
// PanelType 100 gets 16 formats, the others 13. PanelType has to be set before the stations page
// is declared, as the box takes its items then.
QStringList DaxFormatItems()
{
    QStringList items;
    const int last = PanelType == 100 ? 15 : 12;
    for (int i = 0; i <= last; ++i)
        items << HexText(uint32_t(i)) + QStringLiteral(": ") + MonitoringFormatText(uint16_t(i));
    return items;
}

// Joins the two identifier bytes into one text, each byte through EventCodeText. Station 1 selects
// id_s1 and any other number id_s2, as in WriteDaxIdentifier.
QString DaxIdentifierText(int station)
{
    const FieldRef f = FieldRef::Param(station == 1 ? id_s1 : id_s2);
    f.Location(1);
    return EventCodeText(f.Byte(0), false) + EventCodeText(f.Byte(1), false);
}

// Stores a typed identifier as two bytes with the digits of each pair swapped: "1234" becomes
// 0x21, 0x43.
void WriteDaxIdentifier(int station, const QString& typed)
{
    QString t = typed;
    t.remove(u' ');
    // Two characters or fewer store nothing, so emptying the cell leaves the old identifier in
    // place.
    if (t.size() <= 2) return;
    // Three characters get a zero in front: "123" is stored as "0123", that is 0x10, 0x32. After
    // this step t[0] to t[3] all exist, which the lines below rely on.
    if (t.size() == 3) t.prepend(u'0');
    const FieldRef f = FieldRef::Param(station == 1 ? id_s1 : id_s2);
    f.Location(1);
    f.SetByte(0, uint8_t(HexValue(QString(t[1]) + t[0])));
    f.SetByte(1, uint8_t(HexValue(QString(t[3]) + t[2])));
}

// Gives days, hours and minutes as one run of digits, without separators; the words between them
// come from DaxTestPeriodMask. WriteDaxTestPeriod takes the same run back.
QString DaxTestPeriodText()
{
    const FieldRef f = FieldRef::Param(maxcz_tlm);
    f.Location(2);
    return HexText(f.Byte(0)) + HexText(f.Byte(1)) + HexText(f.Byte(2));
}

// Takes the digits in the order days, hours, minutes and stores one byte for each. Short input is
// filled with zeros at the left, so "130" means 0 days, 1 hour and 30 minutes.
void WriteDaxTestPeriod(const QString& digits)
{
    const QString t = Digits(digits, 6);
    const FieldRef f = FieldRef::Param(maxcz_tlm);
    f.Location(2);
    // Reading decimal digits as hexadecimal gives BCD directly: "30" becomes 0x30. Digits has
    // ensured six characters, so each of the three cuts finds its pair.
    for (int i = 0; i < 3; ++i) f.SetByte(i, uint8_t(HexValue(t.mid(2 * i, 2)) & 0xFF));
}

// Builds a mask of three two-digit fields with the unit words between them. Their order must match
// the bytes of DaxTestPeriodText, since only the position tells days from hours.
QString DaxTestPeriodMask(const QString& edition)
{
    const QString tail = QStringLiteral(" 99 ") + PanelMaskLiteral(LoadStr(kUnitHoursText)) + QStringLiteral(" 99 ") +
                         PanelMaskLiteral(LoadStr(kUnitMinutesText)) + QStringLiteral(";0;_");
    // The letter a is itself a mask character, so the backslash keeps it as plain text in "tage".
    // The unit words from the string table go through PanelMaskLiteral instead.
    if (edition == QLatin1String("GE")) return QStringLiteral("!99 t\\age") + tail;
    return QStringLiteral("!99 ") + PanelMaskLiteral(LoadStr(kUnitDaysText)) + tail;
}

QStringList DaxInputCodeTitles()
{
    return {QStringLiteral("Alarmy z wejść"), QStringLiteral("Sabotaż wejść"), QStringLiteral("Naruszenia we."),
            QStringLiteral("Koniec nar. wejść"), QStringLiteral("Koniec sabotażu")};
}

// Eleven titles for two storage layouts: the first eight name the bytes of _arm_s0 and _arm_s1,
// the last three the rows of kZoneTail.
QStringList DaxZoneCodeTitles()
{
    return {QStringLiteral("Załączenie czuwania"),     QStringLiteral("Wyłączenie czuwania"),
            QStringLiteral("Blokowanie wejścia "),     QStringLiteral("Alarm PRZYMUS"),
            QStringLiteral("Zał. czuwania cichego"),   QStringLiteral("Zał. czuw. z blokadą"),
            QStringLiteral("Częściowe zał. czuwania"), QStringLiteral("Szybkie załączenie"),
            QStringLiteral("Wejście/Wyjście (Obchód)"), QStringLiteral("Brak obchodu wartownika"),
            QStringLiteral("Kasowanie alarmu")};
}

// The two lists run parallel to kSystem1 and kSystem2, so a title always names the parameter whose
// code stands in the same row.
QStringList DaxSystemCodeTitles(bool secondGrid)
{
    // The name of the system event each row's code stands for.
    QStringList titles;
    // The parameter is auto because the two tables are arrays of different length and therefore of
    // different types.
    const auto add = [&titles](const auto& params) {
        for (const ParamDef* p : params) titles << (IsParamDefined(*p) ? SystemEventCodeText(p->a) : QStringLiteral("???"));
    };
    if (secondGrid) add(kSystem2);
    else add(kSystem1);
    return titles;
}

// ---------------------------------------------------------------------------

PageDecl DaxStationsPageDecl()
{
    PageDecl page{QStringLiteral("DaxStationsPage"), 660, {}, {}};
    std::vector<ControlDecl>& c = page.controls;
    const std::array<const ParamDef*, 2> numbers = {&nr_tel_s1, &nr_tel_s2};
    const std::array<const ParamDef*, 2> formats = {&format_s1, &format_s2};
    // One pass a station. The index s is also the layout column, so the two groups stand side by
    // side, and s + 1 is the number in the control names.
    for (int s = 0; s < 2; ++s) {
        const QString group = QStringLiteral("GroupBox%1").arg(11 + s);
        c.push_back({.kind = ControlKind::Group, .name = group,
                     .caption = QStringLiteral("Stacja") + QStringLiteral(" ") + QString::number(s + 1), .gridRow = 0,
                     .gridColumn = s});
        // Only the first group carries the labels for phone and format; the same fields of station
        // 2 stand without them.
        if (s == 0) c.push_back(Label("Label3", QStringLiteral("Telefon:"), group));
        c.push_back({.kind = ControlKind::Edit,
                     .name = QStringLiteral("EditTS%1").arg(s + 1),
                     .group = group,
                     .row = {{}, PhoneNumber(FieldRef::Param(*numbers[size_t(s)]), [] { return false; })},
                     .maxLength = 16,
                     .style = kOverwriteFull,
                     .keys = StationNumberKey});
        if (s == 0) c.push_back(Label("Label4", QStringLiteral("Format transmisji:"), group));
        // The callbacks below capture this pointer by value. They outlive the loop pass, while the
        // ParamDef it points to is a global.
        const ParamDef* f = formats[size_t(s)];
        // The stored format is the item; one beyond the list shows none and
        // is kept until the user picks an item.
        c.push_back({.kind = ControlKind::ComboBox,
                     .name = QStringLiteral("ComboBox_FS%1").arg(s + 1),
                     .group = group,
                     .row = {{},
                             CustomInt(
                                 [f] {
                                     // A stored 13 gives item 13 on PanelType 100, but -1, no
                                     // selection, on the other types, whose list ends at 12.
                                     const int v = FieldRef::Param(*f).Byte();
                                     return v < int(DaxFormatItems().size()) ? v : -1;
                                 },
                                 [f](int item) {
                                     // Without this test an empty selection, -1, would be written
                                     // as 0xFF over the stored format.
                                     if (item >= 0) FieldRef::Param(*f).SetByte(0, uint8_t(item));
                                 },
                                 [f] { return FieldRef::Param(*f).BytesChanged(1); })},
                     .items = DaxFormatItems()});
    }
    // The items are not in the order of their values: the list 1, 2, 0, 3 gives the low two bits
    // for items 0 to 3. "Stacja 1 albo Stacja 2" is therefore the value 0, and the last item the 3
    // that DaxStationsSeparate looks for. The mask 0x03 leaves out the upper bits, which belong to
    // the check boxes below.
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RGStacje"),
                 .caption = QStringLiteral("Stacje"),
                 .row = {{}, MaskedChoice(FieldRef::Param(opcje_mon), 0x03, {1, 2, 0, 3}), {}, 0, {},
                         {QStringLiteral("SG_ID")}},
                 .gridRow = 1,
                 .items = {QStringLiteral("Tylko Stacja") + QStringLiteral(" 1"),
                           QStringLiteral("Tylko Stacja") + QStringLiteral(" 2"),
                           QStringLiteral("Stacja 1 albo Stacja 2"), QStringLiteral("Stacja1 i Stacja2")}});
    const QString options = QStringLiteral("GroupBoxMon");
    c.push_back(Group("GroupBoxMon", QStringLiteral("Opcje"), 1, 1));
    const char* const captions[4] = {"Dodaj nr użytk. do kodu strefy", "Dodaj nr wejścia do kodu wejść",
                                     "Pomiń zdarz. nie akcept. przez S1", "Pomiń zdarz. nie akcept. przez S2"};
    // Bits 4 and 5 also reach into the code grids, where OptionBit reads them to decide on the
    // plus sign. The captions hold Polish letters, hence fromUtf8 and not fromLatin1.
    for (int bit = 4; bit <= 7; ++bit)
        c.push_back({.kind = ControlKind::CheckBox,
                     .name = QStringLiteral("CB_Mb%1").arg(bit),
                     .caption = QString::fromUtf8(captions[bit - 4]),
                     .group = options,
                     .row = {{}, BitFlag(FieldRef::Param(opcje_mon), bit)},
                     .tag = bit});
    c.push_back(DaxOptionBoxDecl("CheckBox30", options));

    GridShape ids{3, 2, 1, 1, {120, 80, 80}, {}, {}, false};
    ids.texts = {{1, 0, QStringLiteral("Stacja 1")}, {2, 0, QStringLiteral("Stacja 2")},
                 {0, 1, QStringLiteral("Identyfikatory:")}};
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_ID"), .gridRow = 2, .grid = ids});
    // Built by hand because one cell edits two bytes as a single four-character text. The grid
    // column serves directly as the station number: 1 for id_s1, 2 for id_s2.
    CellCodec idCells;
    idCells.kind = CellKind::Value;
    idCells.text = [](GridCell g) { return DaxIdentifierText(g.col); };
    // Covers both bytes, so a change in either half of the identifier marks the whole cell.
    idCells.changed = [](GridCell g) { return FieldRef::Param(g.col == 1 ? id_s1 : id_s2).BytesChanged(2); };
    idCells.bold = [](GridCell) { return true; };
    idCells.editMask = [](GridCell) { return QStringLiteral("CCCC;0;_"); };
    // Small letters are raised before the test, so a..f are accepted and reach the cell as A..F; a
    // null QChar refuses everything else.
    idCells.key = [](GridCell, QChar k) -> QChar {
        const QChar u = k.toUpper();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') ? u : QChar();
    };
    idCells.store = [](GridCell g, const QString& v) { WriteDaxIdentifier(g.col, v); };
    page.grids.push_back({QStringLiteral("SG_ID"), {{1, 2, 1, 1, idCells}}});
    c.push_back({.kind = ControlKind::Button, .name = QStringLiteral("BitBtn7"),
                 .caption = QStringLiteral("Wczytaj dane monitorowania"), .gridRow = 2, .gridColumn = 1});
    return page;
}

PageDecl DaxCodesPageDecl()
{
    PageDecl page{QStringLiteral("DaxCodesPage"), 665, {}, {}};
    // Input codes: 5 rows of 8 inputs, the station marks in columns 9, 10.
    GridShape inputs{11, 6, 1, 1, {150}, {{0, 0, QStringLiteral("Kody zdarzeń")}}, {}, false};
    for (int c = 1; c <= 8; ++c) {
        inputs.colWidths.push_back(30);
        inputs.texts.push_back({c, 0, QString::number(c)});
    }
    inputs.colWidths.push_back(25);
    inputs.colWidths.push_back(25);
    inputs.texts.push_back({9, 0, QStringLiteral("S1")});
    inputs.texts.push_back({10, 0, QStringLiteral("S2")});
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KodyWE"), .grid = inputs});
    GridRows we{QStringLiteral("SG_KodyWE"), {}};
    we.ranges.push_back({0, 0, 1, 5, Title(page.name, we.grid, DaxInputCodeTitles())});
    // The row picks the parameter and the column the byte in it: row 3, column 5 is byte 4 of
    // _viol_lin, the code for input 5. Bit 5 of opcje_mon, the option to add the input number,
    // brings the plus sign.
    we.ranges.push_back({1, 8, 1, 5, EventCodeCells([](GridCell c) {
                                         return FieldRef::Param(*kInputCodes[size_t(c.row - 1)], c.col - 1);
                                     },
                                     Plain([](GridCell) { return OptionBit(5); }))});
    // A station mark is one bit for a whole row, so it covers the event on all eight inputs at
    // once.
    we.ranges.push_back({9, 10, 1, 5, StationBitCells([](GridCell c) {
                                          return BitRef{FieldRef::Param(c.col == 9 ? zd_we_s1 : zd_we_s2), c.row - 1};
                                      },
                                      DaxStationsSeparate)});
    page.grids.push_back(we);

    // Zone codes: zone A in columns 1..3, zone B in 4..6; the heading row
    // above them names the zones over their three columns each (the page
    // keeps its columns as wide as those of the grid below).
    GridShape zoneX{3, 1, 3, 1, {150, 80, 80}, {{1, 0, QStringLiteral("Strefa ") + QStringLiteral(" A")},
                                                {2, 0, QStringLiteral("Strefa ") + QStringLiteral(" B")}},
                    {}, false};
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KodyStrX"), .gridRow = 1,
                             .grid = zoneX});
    GridShape zones{7, 12, 1, 1, {150, 30, 25, 25, 30, 25, 25}, {{0, 0, QStringLiteral("Kody zdarzeń")}}, {8}, false};
    // Zone z starts at column 1 + 3 * z, here and in the cell ranges below: code, S1 and S2 in
    // columns 1..3 for zone A and 4..6 for zone B.
    for (int z = 0; z < 2; ++z) {
        zones.texts.push_back({1 + 3 * z, 0, QStringLiteral("KOD")});
        zones.texts.push_back({2 + 3 * z, 0, QStringLiteral("S1")});
        zones.texts.push_back({3 + 3 * z, 0, QStringLiteral("S2")});
    }
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KodySTR"), .gridRow = 2,
                             .grid = zones});
    GridRows str{QStringLiteral("SG_KodySTR"), {}};
    str.ranges.push_back({0, 0, 1, 11, Title(page.name, str.grid, DaxZoneCodeTitles())});
    for (int z = 0; z < 2; ++z) {
        const int col = 1 + 3 * z;
        // A user's number is added to the codes of rows 1..6: their
        // one-digit codes show "+" behind them.
        str.ranges.push_back({col, col, 1, 8, EventCodeCells([z](GridCell c) {
                                                  return FieldRef::Param(z == 0 ? _arm_s0 : _arm_s1, c.row - 1);
                                              },
                                              Plain([](GridCell c) { return c.row <= 6 && OptionBit(4); }))});
        // Rows 9..11: one code a zone; zone B of rows 9 and 10 is the byte
        // after zone A's (no parameter of its own), of row 11 _KasAlarmuStr2.
        str.ranges.push_back({col, col, 9, 11, EventCodeCells([z](GridCell c) {
                                                   // Row 10 of zone B finds no second parameter and
                                                   // takes byte 1 of nkont_s1; row 11 of zone B finds
                                                   // _KasAlarmuStr2 and takes its byte 0.
                                                   const auto& pair = kZoneTail[size_t(c.row - 9)];
                                                   if (z == 1 && pair[1]) return FieldRef::Param(*pair[1]);
                                                   return FieldRef::Param(*pair[0], z);
                                               },
                                               Plain())});
        const std::array<const ParamDef*, 2> s1 = {&zd_str0_s1, &zd_str1_s1}, s2 = {&zd_str0_s2, &zd_str1_s2};
        const std::array<const ParamDef*, 2> k1 = {&KK_S1_ST1, &KK_S1_ST2}, k2 = {&KK_S2_ST1, &KK_S2_ST2};
        // The marks follow the split of the codes: rows 1..8 are bits 0..7 of the zd_str byte,
        // rows 9..11 bits 0..2 of the KK byte. For zone B, column 6, row 10 this gives bit 1 of
        // KK_S2_ST2. The four small arrays are captured by value because they end with the loop
        // pass.
        str.ranges.push_back({col + 1, col + 2, 1, 11, StationBitCells([z, col, s1, s2, k1, k2](GridCell c) {
                                                           const bool first = c.col == col + 1;
                                                           if (c.row <= 8)
                                                               return BitRef{FieldRef::Param(first ? *s1[size_t(z)] : *s2[size_t(z)]),
                                                                             c.row - 1};
                                                           return BitRef{FieldRef::Param(first ? *k1[size_t(z)] : *k2[size_t(z)]),
                                                                         c.row - 9};
                                                       },
                                                       DaxStationsSeparate)});
    }
    page.grids.push_back(str);
    return page;
}

PageDecl DaxSystemCodesPageDecl()
{
    PageDecl page{QStringLiteral("DaxSystemCodesPage"), 665, {}, {}};
    GridShape sys1{4, 20, 1, 1, {200, 35, 25, 25}, {{0, 0, QStringLiteral("Kody zdarzeń")}, {1, 0, QStringLiteral("KOD")},
                                                   {2, 0, QStringLiteral("S1")}, {3, 0, QStringLiteral("S2")}},
                   {}, false};
    // Spans two layout rows, so that the long grid stands beside both SG_sys2 and the box for test
    // transmissions.
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_Sys1"), .grid = sys1, .rowSpan = 2});
    GridShape sys2{2, 10, 1, 1, {200, 35}, {{0, 0, QStringLiteral("Kody zdarzeń")}, {1, 0, QStringLiteral("KOD")}}, {},
                   false};
    page.controls.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_sys2"), .gridColumn = 1, .grid = sys2});

    GridRows g1{QStringLiteral("SG_Sys1"), {}};
    // The titles are made anew when a cell asks for its text, unlike those of the input and zone
    // grids, which are fixed when the page is declared.
    g1.ranges.push_back({0, 0, 1, 19, TextCells([](GridCell c) { return DaxSystemCodeTitles(false).value(c.row - 1); })});
    g1.ranges.push_back({1, 1, 1, 19, EventCodeCells([](GridCell c) { return FieldRef::Param(*kSystem1[size_t(c.row - 1)]); },
                                                     Plain())});
    // Station bits: rows 1..8 the first byte, 9..14 the second, 15..19 the
    // third, each through its own parameter.
    g1.ranges.push_back({2, 3, 1, 19, StationBitCells([](GridCell c) {
                                          // Row 15, the code of _alrm_fik, lands on bit 0 of the
                                          // third byte, in column 3 that of zd_sys3_s2. The limits
                                          // 8 and 14 must agree with the order of kSystem1.
                                          const bool s1 = c.col == 2;
                                          if (c.row <= 8) return BitRef{FieldRef::Param(s1 ? zd_sys1_s1 : zd_sys1_s2), c.row - 1};
                                          if (c.row <= 14) return BitRef{FieldRef::Param(s1 ? zd_sys2_s1 : zd_sys2_s2), c.row - 9};
                                          return BitRef{FieldRef::Param(s1 ? zd_sys3_s1 : zd_sys3_s2), c.row - 15};
                                      },
                                      DaxStationsSeparate)});
    page.grids.push_back(g1);
    GridRows g2{QStringLiteral("SG_sys2"), {}};
    g2.ranges.push_back({0, 0, 1, 9, TextCells([](GridCell c) { return DaxSystemCodeTitles(true).value(c.row - 1); })});
    // Only row 9, _rtc_prog, can show the plus sign, and only while bit 4 of opcje_mon adds the
    // user's number.
    g2.ranges.push_back({1, 1, 1, 9, EventCodeCells([](GridCell c) { return FieldRef::Param(*kSystem2[size_t(c.row - 1)]); },
                                                    Plain([](GridCell c) { return c.row == 9 && OptionBit(4); }))});
    page.grids.push_back(g2);

    std::vector<ControlDecl>& c = page.controls;
    const QString test = QStringLiteral("GroupBox4"), ac = QStringLiteral("GroupBoxAC");
    c.push_back(Group("GroupBox4", QStringLiteral("Transmisje testowe"), 1, 1));
    c.push_back(Label("Label19", QStringLiteral("o godzinie:"), test));
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("MaskEdit1"),
                 .group = test,
                 .row = {{},
                         BcdTime(FieldRef::Param(czas_tlm)),
                         {}, kRefillOnExit},
                 .editMask = QStringLiteral("!99:99;1;_")});
    c.push_back(Label("Label20", QStringLiteral("co:"), test));
    // Three bytes are edited as one text, so the change test covers all three. The writer pads
    // short input, and what is stored can therefore look different from what was typed.
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("ME_OMtest"),
                 .group = test,
                 .row = {{},
                         CustomText(DaxTestPeriodText, WriteDaxTestPeriod,
                                    [] { return FieldRef::Param(maxcz_tlm).BytesChanged(3); }),
                         {}, kRefillOnExit},
                 .editMask = DaxTestPeriodMask(EditionCode())});
    c.push_back(Group("GroupBoxAC", QString(), 2, 1));
    c.push_back(Label("Label7", QStringLiteral("Opóźnienie zgłoszenia awarii zasilania AC:"), ac));
    // The limit 99 is the largest number that two BCD digits in one byte can hold.
    c.push_back({.kind = ControlKind::SpinEdit, .name = QStringLiteral("SE_ACdel"), .group = ac,
                 .row = {{}, BcdNumber(FieldRef::Param(ac_trdel))}, .min = 0, .max = 99});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("SE_ACdelUnit"), .caption = UnitMinutes(), .group = ac,
                 .style = kUnit});
    return page;
}

} // namespace zel
