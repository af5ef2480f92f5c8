/*
 * Builds the rows and page layouts for editing the panel's event codes: which panel byte or bit
 * stands behind each grid cell, and how the cell looks and behaves. Each grid function lists
 * ranges, a column span, a row span and a codec, whose lambdas turn a cell into a FieldRef or
 * BitRef when called, so no panel value is kept here. The page declarations take these rows and
 * add grid shapes, headings and further controls. Column and row numbers must agree between a
 * grid's ranges, its shape and its titles. Version checks inside the lambdas are made on each
 * call, while the declared grid sizes are fixed.
 */
#include "editors/halk/halk_event_codes_fields.h"

#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/my_tools.h"
#include "core/value_texts.h"
#include "editors/halk/halk_stations_fields.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

#include <array>

namespace zel {

namespace {

// The index is the grid row less one, so the order must match the first seven titles of
// HalkInputCodeTitles. The block and unblock rows lie outside this table.
const std::array<const ParamDef*, 7> kInputCodes = {&_alarm_lin, &_tamp_lin,   &_trbl_lin,  &_viol_lin,
                                                    &_rest_lin,  &_tmplin_res, &_trblin_res};
// Zones A to D in order. HalkTestPeriodByte also reaches into the last three, so reordering
// entries here moves the test period of version 5.
const std::array<const ParamDef*, 4> kZoneCodes = {&_zd_str0, &_zd_str1, &_zd_str2, &_zd_str3};
const std::array<const ParamDef*, 4> kZoneS1 = {&zd_str0_s1, &zd_str1_s1, &zd_str2_s1, &zd_str3_s1};
const std::array<const ParamDef*, 4> kZoneS2 = {&zd_str0_s2, &zd_str1_s2, &zd_str2_s2, &zd_str3_s2};
const std::array<const ParamDef*, 16> kSystem1 = {&_ac_trbl,  &_ac_rest,   &_batt_trbl, &_batt_rest,
                                                  &_ovl_out1, &_ovl_o1res, &_ovl_out2,  &_ovl_o2res,
                                                  &_ovl_aux,  &_ovl_axres, &_prnt_err,  &_prnt_res,
                                                  &_progs_on, &_progs_off, &_dwnl_start, &_dwnl_end};
// The last two entries must stay at rows 9 and 10: SystemGrid greys the rows from 9 on when
// HalkHasOutput4Codes is false.
const std::array<const ParamDef*, 10> kSystem2 = {&_ovl_out7, &_ovl_o7res, &_tlm_trbl, &_ovr_stm,   &_rtc_err,
                                                  &_ram_err,  &_restart,   &_test_tlm, &_ovl_out4, &_ovl_o4res};

bool OptionBit(int bit) { return (FieldRef::Param(opcje_mon).Byte() >> bit) & 1; }

// The Telim hint over a dashed code cell.
void AddTelimHint(CellCodec& c)
{
    // The lambda holds its own copy of c.text, because c goes out of scope in the caller and a
    // reference to it would dangle. For this reason the text must be set before the hint is added.
    c.hint = [text = c.text](GridCell g) { return UsesTelimFormat() ? TelimCodeHint(text(g)) : QString(); };
}

CellCodec Codes(std::function<FieldRef(GridCell)> locate, EventCodeFormat format)
{
    CellCodec c = EventCodeCells(std::move(locate), std::move(format));
    AddTelimHint(c);
    return c;
}

EventCodeFormat Dashed() { return EventCodeFormat{false, UsesTelimFormat}; }

CellCodec Title(std::function<QString(GridCell)> text, std::function<bool(GridCell)> greyed = {})
{
    CellCodec c = TextCells(std::move(text));
    c.greyed = std::move(greyed);
    return c;
}

// A row that the version does not use: a grey bar, never selected.
void GreyWhen(CellCodec& c, std::function<bool(GridCell)> unused)
{
    // The earlier predicates are copied out first, since both members are replaced below and the
    // new lambdas still need the old answers.
    auto usable = c.usable;
    auto greyed = c.greyed;
    // An empty predicate counts as usable here and as not greyed below, so a codec that sets
    // neither can be passed. Unused wins over both.
    c.usable = [usable, unused](GridCell g) { return !unused(g) && (!usable || usable(g)); };
    c.greyed = [greyed, unused](GridCell g) { return unused(g) || (greyed && greyed(g)); };
}

} // namespace

int HalkInputCodeGridRows() { return HalkAboveVersion5() ? 10 : 8; }

QStringList HalkInputCodeTitles()
{
    return {QStringLiteral("Alarmy z wejść"),
            QStringLiteral("Sabotaż wejść"),
            QStringLiteral("Awarie wejść"),
            QStringLiteral("Naruszenia we."),
            QStringLiteral("Koniec nar. wejść"),
            QStringLiteral("Koniec sabotażu"),
            QStringLiteral("Koniec awarii"),
            QStringLiteral("Zablokowanie linii             "),
            QStringLiteral("Odblokowanie linii             ")};
}

QStringList HalkZoneCodeTitles()
{
    return {QStringLiteral("Załączenie czuwania"),     QStringLiteral("Zał. czuwania cichego"),
            QStringLiteral("Zał. czuw. z blokadą"),    QStringLiteral("Kasowanie alarmu"),
            QStringLiteral("Wyłączenie czuwania"),     QStringLiteral("Wył. czuwania i alarmu"),
            QStringLiteral("Program. zegara RTC"),     QStringLiteral("Blokowanie wejścia "),
            QStringLiteral("Alarm POŻAROWY"),          QStringLiteral("Alarm NAPAD"),
            QStringLiteral("Alarm MED."),              QStringLiteral("Alarm sabotażowy"),
            QStringLiteral("Alarm 3 bł. hasła"),       QStringLiteral("Alarm PRZYMUS"),
            QStringLiteral("Zał. czuw. strefy wewn."), QStringLiteral("Wył. czuw. strefy wewn."),
            QStringLiteral("Wejście/Wyjście (Obchód)"), QStringLiteral("Brak obchodu wartownika")};
}

const ParamDef& HalkSystemCodeParam(bool secondGrid, int row)
{
    // row must be 1 to 16 for the first grid and 1 to 10 for the second: the index is not checked,
    // and the heading row 0 would fall outside the array.
    return secondGrid ? *kSystem2[size_t(row - 1)] : *kSystem1[size_t(row - 1)];
}

QString HalkSystemCodeTitle(bool secondGrid, int row)
{
    const ParamDef& p = HalkSystemCodeParam(secondGrid, row);
    return IsParamDefined(p) ? SystemEventCodeText(p.a) : QStringLiteral("???");
}

FieldRef HalkTestPeriodByte(int i)
{
    if (PanelType > 5) return FieldRef::Fixed(kHalkTestPeriod + i);
    // Element 5 is what row 6 of the zone grid addresses, so version 5 has the period in that
    // row's places of zones B, C and D: i = 0 is in _zd_str1, i = 2 in _zd_str3.
    if (PanelType == 5) return FieldRef::Param(*kZoneCodes[size_t(i + 1)], 5);
    return FieldRef();
}

QString HalkTestPeriodText()
{
    QString text;
    for (int i = 0; i < 3; ++i) text += HexText(HalkTestPeriodByte(i).Byte());
    return text;
}

void WriteHalkTestPeriod(const QString& digits)
{
    // Blanks are dropped and missing digits filled with zeros on the left, so each byte gets a
    // full pair. "12345" becomes "012345" and is stored as 0x01, 0x23, 0x45; digits beyond the
    // sixth are ignored.
    QString t = digits;
    t.remove(u' ');
    while (t.size() < 6) t.prepend(u'0');
    for (int i = 0; i < 3; ++i) HalkTestPeriodByte(i).Location(); // every byte inside before any is written
    for (int i = 0; i < 3; ++i) HalkTestPeriodByte(i).SetByte(0, uint8_t(HexValue(t.mid(2 * i, 2)) & 0xFF));
}

GridRows HalkInputCodesGrid()
{
    GridRows g{QStringLiteral("SG_KodyWE"), {}};
    const QStringList titles = HalkInputCodeTitles();
    g.ranges.push_back({0, 0, 1, 9, Title([titles](GridCell c) {
                            return DeclaredHeading(QStringLiteral("HalkInputCodesPage"), QStringLiteral("SG_KodyWE"), c,
                                                   QStringLiteral("FormDn"), titles[c.row - 1]);
                        })});

    EventCodeFormat f = Dashed();
    f.plus = [](GridCell c) { return c.col <= 15 && OptionBit(5); };
    // With Telim, channels C..F do not exist for inputs: such a code is none.
    f.storesZero = [](GridCell, const QString& v) {
        // Only the first character counts, and only in upper case: with Telim "D1" gives zero,
        // "41" does not. The empty text is tested first because v[0] needs a character.
        return UsesTelimFormat() && !v.isEmpty() && v[0] >= u'C' && v[0] <= u'F';
    };
    g.ranges.push_back({1, 16, 1, 7, Codes([](GridCell c) { return FieldRef::Param(*kInputCodes[size_t(c.row - 1)], c.col - 1); }, f)});
    // Rows 8 and 9 come from fixed addresses instead of parameters but share the format f, so the
    // plus and Telim rules above hold for them too.
    g.ranges.push_back({1, 16, 8, 9, Codes([](GridCell c) {
                                               return FieldRef::Fixed((c.row == 8 ? kHalkLineBlockCodes : kHalkLineUnblockCodes) +
                                                                      c.col - 1);
                                           },
                                           f)});
    // Bit 7 stands for both line-block rows.
    g.ranges.push_back({17, 18, 1, 9, StationBitCells([](GridCell c) {
                                          // Rows 1 to 7 take bits 0 to 6. Rows 8 and 9 address the
                                          // same bit, so a mark set in one belongs to the other as
                                          // well.
                                          return BitRef{FieldRef::Param(c.col == 17 ? zd_we_s1 : zd_we_s2),
                                                        c.row <= 7 ? c.row - 1 : 7};
                                      },
                                      HalkStationsSeparate)});
    return g;
}

GridRows HalkZoneCodesGrid()
{
    GridRows g{QStringLiteral("SG_KodySTR"), {}};
    auto row6Unused = [](GridCell c) { return c.row == 6 && !HalkHasDisarmAlarmCodes(); };
    const QStringList titles = HalkZoneCodeTitles();
    g.ranges.push_back({0, 0, 1, 18, Title([titles](GridCell c) {
                            return DeclaredHeading(QStringLiteral("HalkZoneCodesPage"), QStringLiteral("SG_KodySTR"), c,
                                                   QStringLiteral("FormDn"), titles[c.row - 1]);
                        }, row6Unused)});
    for (int z = 0; z < 4; ++z) {
        // Three columns a zone: codes in 1, 4, 7 and 10, the S1 and S2 marks in the two after.
        // Zone C, z = 2, has its codes in column 7 and its marks in 8 and 9.
        const int code = 1 + 3 * z;
        EventCodeFormat f = Dashed();
        // Here bit 4 of opcje_mon decides, and only for rows 1 to 8; the input grid uses bit 5.
        f.plus = [](GridCell c) { return c.row <= 8 && OptionBit(4); };
        CellCodec codes = Codes([z](GridCell c) { return FieldRef::Param(*kZoneCodes[size_t(z)], c.row - 1); }, f);
        GreyWhen(codes, row6Unused);
        g.ranges.push_back({code, code, 1, 16, codes});
        // Entry/exit and guard tour: one code a zone, always plain.
        g.ranges.push_back({code, code, 17, 18, Codes([z](GridCell c) {
                                                          // Unlike the rows above, the parameter is shared by
                                                          // the four zones and indexed by z, so zone C is
                                                          // element 2.
                                                          return FieldRef::Param(c.row == 17 ? _wewy_us : _tm_kktr, z);
                                                      },
                                                      {})});
        CellCodec marks = StationBitCells(
            [z, code](GridCell c) {
                const ParamDef& p = c.col == code + 1 ? *kZoneS1[size_t(z)] : *kZoneS2[size_t(z)];
                // Eight rows a byte: row 6 is bit 5 of element 0, row 11 is bit 2 of element 1.
                return BitRef{FieldRef::Param(p, c.row > 8 ? 1 : 0), (c.row - 1) % 8};
            },
            HalkStationsSeparate);
        GreyWhen(marks, row6Unused);
        g.ranges.push_back({code + 1, code + 2, 1, 16, marks});
        // Rows 17 and 18 have no station marks in this grid. An empty text with a predicate that
        // is true for all cells turns their S1 and S2 cells into grey bars that cannot be
        // selected.
        CellCodec none = TextCells([](GridCell) { return QString(); });
        GreyWhen(none, [](GridCell) { return true; });
        g.ranges.push_back({code + 1, code + 2, 17, 18, none});
    }
    return g;
}

namespace {

GridRows SystemGrid(bool second)
{
    GridRows g{second ? QStringLiteral("SG_sys2") : QStringLiteral("SG_Sys1"), {}};
    const int rows = second ? 10 : 16;
    auto unused = [second](GridCell c) { return second && c.row >= 9 && !HalkHasOutput4Codes(); };
    g.ranges.push_back({0, 0, 1, rows, Title([second](GridCell c) { return HalkSystemCodeTitle(second, c.row); }, unused)});
    CellCodec codes = Codes([second](GridCell c) { return FieldRef::Param(HalkSystemCodeParam(second, c.row)); }, Dashed());
    GreyWhen(codes, unused);
    g.ranges.push_back({1, 1, 1, rows, codes});
    if (!second) {
        // Rows 1..8 bits of the first byte of each station, rows 9..16 of the second.
        g.ranges.push_back({2, 3, 1, 16, StationBitCells([](GridCell c) {
                                             // Two parameters a station here, not two elements of
                                             // one: row 12 in column 3 is bit 3 of zd_sys2_s2,
                                             // from (12 - 1) % 8.
                                             const bool s1 = c.col == 2;
                                             const ParamDef& p = c.row <= 8 ? (s1 ? zd_sys1_s1 : zd_sys1_s2)
                                                                            : (s1 ? zd_sys2_s1 : zd_sys2_s2);
                                             return BitRef{FieldRef::Param(p), (c.row - 1) % 8};
                                         },
                                         HalkStationsSeparate)});
    }
    return g;
}

} // namespace

GridRows HalkSystemCodesGrid() { return SystemGrid(false); }
GridRows HalkSystemCodes2Grid() { return SystemGrid(true); }

namespace {

constexpr int kCodeWidth = 30;
constexpr int kMarkWidth = 24;

// Texts of the heading row, from column 0.
std::vector<GridText> HeadingRow(const QStringList& headings)
{
    std::vector<GridText> texts;
    for (int c = 0; c < headings.size(); ++c) texts.push_back({c, 0, headings[c]});
    return texts;
}

ControlDecl GridDecl(const char* name, GridShape shape, int row = 0, int column = 0, int rowSpan = 1)
{
    return {.kind = ControlKind::Grid, .name = QString::fromLatin1(name), .gridRow = row, .gridColumn = column,
            .grid = std::move(shape), .rowSpan = rowSpan};
}

ControlDecl Label(const char* name, const QString& caption, const QString& group)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = caption, .group = group};
}

} // namespace

PageDecl HalkInputCodesPageDecl()
{
    PageDecl page{QStringLiteral("HalkInputCodesPage"), 1065, {}, {HalkInputCodesGrid()}};
    // The 19 columns are the title, 16 codes and two marks; widths and headings must come to the
    // same count. The 10 rows are the largest case, which the page's Fill cuts to 8 for versions
    // up to 5.
    GridShape codes{19, 10, 1, 1, {170}};
    QStringList headings{QStringLiteral("Kody zdarzeń")};
    for (int c = 1; c <= 16; ++c) {
        codes.colWidths.push_back(kCodeWidth);
        headings << QString::number(c);
    }
    codes.colWidths.push_back(kMarkWidth);
    codes.colWidths.push_back(kMarkWidth);
    headings << QStringLiteral("S1") << QStringLiteral("S2");
    codes.texts = HeadingRow(headings);
    page.controls.push_back(GridDecl("SG_KodyWE", codes));
    return page;
}

PageDecl HalkZoneCodesPageDecl()
{
    PageDecl page{QStringLiteral("HalkZoneCodesPage"), 1065, {}, {HalkZoneCodesGrid()}};
    // The zones' names over their three columns each: a heading row alone.
    GridShape zones{5, 1, 5, 1, {170}};
    GridShape codes{13, 19, 1, 1, {170}};
    QStringList headings{QStringLiteral("Kody zdarzeń")};
    for (int z = 0; z < 4; ++z) {
        // Each zone adds 36 + 24 + 24 = 84, which the zone column below repeats as one width, so
        // that the letter stands over its three columns.
        codes.colWidths.insert(codes.colWidths.end(), {kCodeWidth + 6, kMarkWidth, kMarkWidth});
        headings << QStringLiteral("KOD") << QStringLiteral("S1") << QStringLiteral("S2");
        zones.colWidths.push_back(kCodeWidth + 6 + 2 * kMarkWidth);
        zones.texts.push_back({1 + z, 0, QStringLiteral("Strefa ") + QStringLiteral(" ") + QChar(u'A' + z)});
    }
    codes.texts = HeadingRow(headings);
    page.controls.push_back(GridDecl("SG_KodyStrX", zones));
    page.controls.push_back(GridDecl("SG_KodySTR", codes, 1));
    return page;
}

PageDecl HalkSystemCodesPageDecl()
{
    PageDecl page{QStringLiteral("HalkSystemCodesPage"), 1065, {}, {HalkSystemCodesGrid(), HalkSystemCodes2Grid()}};
    std::vector<ControlDecl>& c = page.controls;
    const QString title = QStringLiteral("Kody zdarzeń"), code = QStringLiteral("KOD");
    // Spans three layout rows because the second column stacks SG_sys2, the test transmission
    // group and the mains delay group beside it.
    c.push_back(GridDecl("SG_Sys1",
                         {4, 17, 1, 1, {200, kCodeWidth + 6, kMarkWidth, kMarkWidth},
                          HeadingRow({title, code, QStringLiteral("S1"), QStringLiteral("S2")})},
                         0, 0, 3));
    c.push_back(GridDecl("SG_sys2", {2, 11, 1, 1, {200, kCodeWidth + 6}, HeadingRow({title, code})}, 0, 1));

    const QString test = QStringLiteral("GroupBox13"), ac = QStringLiteral("GroupBoxAC");
    c.push_back({.kind = ControlKind::Group, .name = test, .caption = QStringLiteral("Transmisja testowa"), .gridRow = 1,
                 .gridColumn = 1});
    c.push_back(Label("Label8", QStringLiteral("o godzinie:"), test));
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("MaskEdit1"),
                 .group = test,
                 .row = {{},
                         BcdTime(FieldRef::Param(czas_tlm)),
                         {}, kFillStores | kRefillOnExit},
                 .editMask = QStringLiteral("!99:99;1;_")});
    c.push_back(Label("LabelPeriod", QStringLiteral("co:"), test));
    // HalkHasTestPeriod goes in uncalled, to the codec and to the gate, so the version is asked
    // later; the mask is worked out once, when the page is declared.
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("ME_OMtest"),
                 .group = test,
                 .row = {{},
                         CustomText(HalkTestPeriodText, WriteHalkTestPeriod,
                                    [] {
                                        // The bytes are compared one by one because in version 5
                                        // they lie in three different parameters, not side by
                                        // side.
                                        for (int i = 0; i < 3; ++i)
                                            if (HalkTestPeriodByte(i).BytesChanged(1)) return true;
                                        return false;
                                    },
                                    HalkHasTestPeriod),
                         // Versions without a period show the edit greyed.
                         HalkHasTestPeriod, kGateGreys | kRefillOnExit},
                 .editMask = HalkTestPeriodMask(EditionCode())});

    c.push_back({.kind = ControlKind::Group, .name = ac, .gridRow = 2, .gridColumn = 1});
    c.push_back(Label("Label7", QStringLiteral("Opóźnienie zgłoszenia awarii zasilania AC:"), ac));
    c.push_back({.kind = ControlKind::SpinEdit,
                 .name = QStringLiteral("SE_ACdel"),
                 .group = ac,
                 .row = {{}, BcdNumber(FieldRef::Param(ac_trdel)), {}, kFillStores},
                 .min = 0,
                 .max = 99});
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("LabelAcUnit"), .caption = HalkUnitMinutes(), .group = ac,
                 .style = kUnit});
    return page;
}

} // namespace zel
