/*
 * Builds the declaration of the Zol monitoring page and converts its values between panel bytes
 * and text. ZolMonitoringPageDecl lists groups, fields and grid shapes, then adds for each grid
 * the codecs that serve its cells; shape and codecs are tied by the grid name alone, such as
 * SG_KodyWe. The codecs hold closures that reach the panel data through FieldRef when they run,
 * while unit captions, list items and option tags are fixed when the page is built. Where this
 * code stores a field of several bytes, it addresses the last byte before it writes the first.
 */
#include "editors/zol/zol_monitoring_fields.h"

#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/value_texts.h"
#include "editors/common/edit_masks.h"
#include "editors/zol/zol_options_fields.h"

namespace zel {

namespace {

// Pads to two digits, so 0x05 gives "05". ZolTestPeriodShown cuts the joined digits at fixed
// positions and relies on this width.
QString Hex2(uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

ControlDecl Label(const char* name, const QString& text, const QString& group = {}, int row = 0, int col = 0)
{
    return {.kind = ControlKind::Label,
            .name = QString::fromLatin1(name),
            .caption = text,
            .group = group,
            .gridRow = row,
            .gridColumn = col};
}

// "min." after the field declared before it.
ControlDecl Unit(const char* name, const QString& group)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = ZolMinutes(), .group = group,
            .style = kUnit};
}

// Text, store and changed test all work on the one parameter given here. The closures keep its
// address and run after this function has returned, so the argument must be a definition that
// outlives the page, not a temporary.
ControlDecl Station(const char* name, const ParamDef& number, const QString& group)
{
    const ParamDef* p = &number;
    return {.kind = ControlKind::Edit,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{},
                    CustomText([p] { return ZolPhoneText(*p); },
                               [p](const QString& t) {
                                   const FieldRef f = FieldRef::Param(*p);
                                   // Addresses the last byte of the number before the writer
                                   // touches the first; the result is not used. The next line
                                   // takes the start of the field.
                                   f.Location(kPhoneNumberBytes - 1);
                                   WritePhoneNumberZol(t, PanelData, f.Location());
                               },
                               [p] { return ZolPhoneChanged(*p); })},
            .maxLength = 16,
            .style = kOverwriteFull,
            .keys = ZolPhoneKey};
}

// The list index is the stored value itself. Only the low nibble is shown, but a choice writes the
// whole byte: 0x3D shows item 13, and picking item 5 then stores 0x05, clearing the high nibble.
ControlDecl Format(const char* name, const ParamDef& format, const QString& group)
{
    const ParamDef* p = &format;
    return {.kind = ControlKind::ComboBox,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{},
                    CustomInt([p] { return FieldRef::Param(*p).Byte() & 0x0F; },
                              [p](int index) {
                                  // A negative index means no item is selected; without the test,
                                  // -1 would be stored as 0xFF.
                                  if (index >= 0) FieldRef::Param(*p).SetByte(0, uint8_t(index));
                              },
                              [p] {
                                  // Compares whole bytes, so a differing high nibble counts as a
                                  // change even when both bytes show the same item.
                                  const FieldRef f = FieldRef::Param(*p);
                                  return f.Byte() != f.CopyByte();
                              })},
            .items = ZolFormatItems()};
}

ControlDecl Minutes(const char* name, const ParamDef& p, const QString& group)
{
    return {.kind = ControlKind::SpinEdit,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{}, ByteNumber(FieldRef::Param(p))},
            .min = 0,
            .max = 99};
}

// One codec for every event code on the page: two characters in the cell, one byte in the panel.
// The caller's function only maps a cell to its byte, so the same codec can serve a single cell or
// a whole block.
CellCodec Codes(std::function<FieldRef(GridCell)> locate)
{
    EventCodeFormat f;
    f.zolOrder = true;
    f.mask = QStringLiteral("cc");
    return EventCodeCells(std::move(locate), f);
}

// A cell without a code place: grey, no text, never selected.
CellCodec NoCode()
{
    CellCodec c = TextCells([](GridCell) { return QString(); });
    c.usable = [](GridCell) { return false; };
    c.greyed = [](GridCell) { return true; };
    return c;
}

// The index counts bytes from the start of the parameter, beginning at 0. Grid rows with codes
// begin at 1, which is why the callers pass the row less one.
FieldRef Code(const ParamDef& p, int index = 0) { return FieldRef::Param(p, index); }

} // namespace

// The position in the list is the nibble that Format reads and stores, so the items must stay
// sixteen, in ascending order. Each begins with its value as two hex digits and a colon: 10 gives
// 0A, not 10.
QStringList ZolFormatItems()
{
    QStringList items;
    for (int n = 0; n < 16; ++n) {
        const QString digits = HexText(uint32_t(n)).right(2).rightJustified(2, u'0');
        // Value 13 has no format text of its own here: it takes the first 12 characters of the
        // text of format 0 and adds the "unacknowledged" wording.
        if (n == 13)
            items << digits + u':' + MonitoringFormatText(0).left(12) + LoadStr(kZolUnacknowledgedText);
        else
            items << digits + u':' + MonitoringFormatText(uint16_t(n));
    }
    return items;
}

QString ZolPanelIdText()
{
    const FieldRef f = FieldRef::Param(IdCentr);
    return EventCodeTextZol(f.Byte(0), false) + EventCodeTextZol(f.Byte(1), false);
}

// The parsed text is one 16-bit value whose high byte goes to byte 0, the order in which
// ZolPanelIdText reads it back. A parsed value of 0x12AB is stored as 0x12, 0xAB.
void WriteZolPanelId(const QString& text)
{
    const FieldRef f = FieldRef::Param(IdCentr);
    f.Location(1);
    const uint16_t v = ParseEventCodeZol(text);
    f.SetByte(0, uint8_t(v >> 8));
    f.SetByte(1, uint8_t(v & 0xFF));
}

// The bytes lie in the order minutes, hours, days, so they are read backwards. Each holds its two
// decimal digits as hex digits: bytes 0x30, 0x12, 0x01 give "011230", that is 1 day, 12 hours, 30
// minutes.
QString ZolTestPeriodText()
{
    const FieldRef f = FieldRef::Param(OkresTMO);
    return Hex2(f.Byte(2)) + Hex2(f.Byte(1)) + Hex2(f.Byte(0));
}

// The inverse of ZolTestPeriodText. Short text is filled with zeros on the left, so the digits
// given count from the minutes end: "123" becomes "000123", which is 0 days, 1 hour, 23 minutes.
void WriteZolTestPeriod(const QString& text)
{
    QString t = text;
    while (t.size() < 6) t.prepend(u'0');
    const FieldRef f = FieldRef::Param(OkresTMO);
    f.Location(2);
    auto pair = [&t](int i) {
        // The pair is cut out first and its blanks and underscores removed afterwards. Removing
        // them from the whole text would shift later digits into the wrong unit. "_5" gives 0x05.
        QString p = t.mid(2 * i, 2);
        p.remove(u' ');
        p.remove(u'_');
        return uint8_t(HexValue(p));
    };
    // The digits are read as hex, not decimal: "12" hours is stored as 0x12, not 0x0C.
    const uint8_t days = pair(0), hours = pair(1), minutes = pair(2);
    f.SetByte(2, days);
    f.SetByte(1, hours);
    f.SetByte(0, minutes);
}

QString ZolTestTimeMask() { return QStringLiteral("!99:99;1;_"); }

// The words stand inside the mask between the three digit pairs, in the order days, hours, minutes
// that WriteZolTestPeriod expects. Loaded words go through PanelMaskLiteral, so that a letter with
// a meaning in the mask syntax is taken as plain text.
QString ZolTestPeriodMask()
{
    const QString tail = QStringLiteral(" 99 ") + PanelMaskLiteral(LoadStr(kUnitHoursText)) + QStringLiteral(" 99 ") +
                         PanelMaskLiteral(ZolMinutes()) + QStringLiteral(";0;_");
    // The backslash keeps the "a" of "tage" a plain letter, since a bare "a" is a placeholder in a
    // mask. This word is written by hand and therefore needs its own escape.
    if (EditionCode() == QLatin1String("GE")) return QStringLiteral("!99 t\\age") + tail;
    return QStringLiteral("!99 ") + PanelMaskLiteral(LoadStr(kUnitDaysText)) + tail;
}

// Must give the same words and spacing as ZolTestPeriodMask, including the "GE" exception, so a
// change to one belongs in both. Here the words carry no mask escapes. "011230" becomes 01, the
// days word, 12, the hours word, 30, the minutes word.
QString ZolTestPeriodShown()
{
    const QString d = ZolTestPeriodText();
    const QString days = EditionCode() == QLatin1String("GE") ? QStringLiteral("tage") : LoadStr(kUnitDaysText);
    return d.mid(0, 2) + u' ' + days + u' ' + d.mid(2, 2) + u' ' + LoadStr(kUnitHoursText) + u' ' + d.mid(4, 2) +
           u' ' + ZolMinutes();
}

PageDecl ZolMonitoringPageDecl()
{
    PageDecl page{QStringLiteral("ZolMonitoringPage"), 540, {}, {}};
    // The station, its options and the test transmissions in the first
    // column; the input codes in the second, the arming and the system
    // codes side by side below them (three columns of grids were wider than
    // the window at 1280 x 800 under the longer Russian texts).
    page.columns = true;
    // The order of the pushes matters: a label with kUnit or kBeside refers to the control
    // declared just before it, so nothing may be put between the two.
    std::vector<ControlDecl>& c = page.controls;
    const QString station = QStringLiteral("GroupBox1"), options = QStringLiteral("GroupBox2"),
                  tests = QStringLiteral("GroupBox3");

    c.push_back({.kind = ControlKind::Group, .name = station, .caption = QStringLiteral("Stacja monitorująca"),
                 .gridRow = 0, .gridColumn = 0});
    // CB4_0b has the same tag as CB4_0 of the options page, 40, so both boxes show and set one
    // bit.
    c.push_back(ZolOptionBoxDecl("CB4_0b", station));
    c.push_back(Label("Label1", QStringLiteral("Identyfikator centrali:"), station));
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("PanelIdEdit"),
                 .group = station,
                 .row = {{}, CustomText(ZolPanelIdText, WriteZolPanelId, [] {
                             return FieldRef::Param(IdCentr).BytesChanged(2);
                         })},
                 .maxLength = 4,
                 .keys = ZolHexKey});
    c.push_back(Label("Label2", QStringLiteral("Numer telefonu:"), station));
    c.push_back(Label("Label3", QStringLiteral("1:"), station));
    c.push_back(Station("TelS1", NrStacji1, station));
    c.push_back(Label("Label4", QStringLiteral("2:"), station));
    c.push_back(Station("TelS2", NrStacji2, station));
    c.push_back(Label("Label5", QStringLiteral("Format transmisji:"), station));
    c.push_back(Format("ComboBox_FS1", iFormatS1, station));
    c.push_back(Format("ComboBox_FS2", iFormatS2, station));
    c.push_back({.kind = ControlKind::Button, .name = QStringLiteral("BitBtn7"),
                 .caption = QStringLiteral("Wczytaj dane monitorowania"), .group = station});

    c.push_back({.kind = ControlKind::Group, .name = options, .gridRow = 1, .gridColumn = 0});
    // Each box has no caption of its own: the panel beside it is its caption.
    c.push_back(ZolOptionBoxDecl("CB5_2", options));
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Panel4"),
                 .caption = QStringLiteral("Nie pomijaj zdarzeń nie potwierdzanych przez stację monitorującą"),
                 .group = options, .style = kBeside});
    c.push_back(ZolOptionBoxDecl("CB6_4", options));
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Panel5"),
                 .caption = QStringLiteral("Ogranicz ilość alarmów do 3 z jednej linii"), .group = options,
                 .style = kBeside});
    c.push_back(Label("Label6", QStringLiteral("Okres zawieszania monitorowania:"), options));
    c.push_back(Minutes("SE_OkrZaw", OkresZaw, options));
    c.push_back(Unit("SE_OkrZawUnit", options));
    c.push_back(Label("Label7", QStringLiteral("Opóźnienie zgłoszenia awarii zasilania AC:"), options));
    c.push_back(Minutes("SE_ACdel", iMaxBrakAC, options));
    c.push_back(Unit("SE_ACdelUnit", options));

    c.push_back({.kind = ControlKind::Group, .name = tests, .caption = QStringLiteral("Transmisje testowe"),
                 .gridRow = 2, .gridColumn = 0});
    c.push_back(Label("Label8", QStringLiteral("o godzinie:"), tests));
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("ME_TMtest"),
                 .group = tests,
                 .row = {{},
                         BcdTime(FieldRef::Param(CzasTMO)),
                         {}, kRefillOnExit}});
    c.push_back(Label("Label9", QStringLiteral("co:"), tests));
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("ME_OMtest"),
                 .group = tests,
                 .row = {{}, CustomText(ZolTestPeriodText, WriteZolTestPeriod,
                                        [] { return FieldRef::Param(OkresTMO).BytesChanged(3); }),
                         {}, kRefillOnExit}});

    // The code grids.
    GridShape inputs{7, 6, 1, 1, {150, 45, 45, 55, 45, 45, 55}, {}};
    // The headings follow the order of kInputCodes below, one column to the right because column 0
    // holds the row titles. Reordering one without the other would put codes under the wrong
    // heading.
    const char* const inputHeads[] = {"Kody zdarzeń wejść", "Alarm", "Koniec", "Sabotaż ", "Koniec", "Blok.", "Odblok."};
    for (int col = 0; col < 7; ++col) inputs.texts.push_back({col, 0, QString::fromUtf8(inputHeads[col])});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KodyWe"), .gridRow = 0, .gridColumn = 1,
                 .tag = 0, .grid = inputs});
    GridShape arming{3, 15, 1, 1, {170, 45, 45}, {}};
    const char* const armHeads[] = {"Kody czuwań/alarmów", "Zał.", "Wył."};
    for (int col = 0; col < 3; ++col) arming.texts.push_back({col, 0, QString::fromUtf8(armHeads[col])});
    const char* const armTitles[] = {"Wejście zał./wył.", "Szybkie załączenie", "Kasowanie alarmu", "Alarm NAPAD",
                                     "Alarm POŻAROWY", "Alarm MED.", "Alarm PRZYMUS", "Alarm 3 bł. hasła"};
    // Rows 0 to 6 get no text here: row 0 has the headings and rows 1 to 6 take the user names
    // from the codec userTitles. The titles for single codes start at row 7, hence r - 7.
    for (int r = 7; r <= 14; ++r) arming.texts.push_back({0, r, QString::fromUtf8(armTitles[r - 7])});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KodySTR"), .gridRow = 1, .gridColumn = 1,
                 .tag = 1, .grid = arming});
    GridShape system{3, 16, 1, 1, {190, 45, 45}, {}};
    const char* const sysHeads[] = {"Kody zdarzeń systemowych", "Zdarz.", "Koniec"};
    for (int col = 0; col < 3; ++col) system.texts.push_back({col, 0, QString::fromUtf8(sysHeads[col])});
    // The order of the titles is the order of the code bytes. In column 1, rows 1 to 8 are bytes 0
    // to 7 of KdSyst1 and rows 9 to 14 are bytes 0 to 5 of KdSyst2; in column 2, rows 1 to 7 are
    // bytes 0 to 6 of ReSyst1. Row 15 has parameters of its own.
    const char* const sysTitles[] = {"Awaria zasilania AC", "Nienaładowany akumulator", "Uszk. bezpiecznika",
                                     "Uszk. syreny OUT1", "Uszk. szyny manip.", "Problemy z transm. do stacji",
                                     "Problem z zegarem RTC", "Restart centrali", "Wyk. oddzwonienia",
                                     "Pomyślny DWNL", "Nieudany DWNL", "Test monitoringu",
                                     "Start trybu serwisowego", "Koniec trybu serwisowego", "Sabotaż manipulatora"};
    for (int r = 1; r <= 15; ++r) system.texts.push_back({0, r, QString::fromUtf8(sysTitles[r - 1])});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_KodySys"), .gridRow = 1, .gridColumn = 1,
                 .tag = 2, .style = kBeside, .grid = system});

    // SG_KodyWe: row titles with the input names; six codes of each input,
    // the block and unblock codes from ZolVersion 8.
    static const ParamDef* const kInputCodes[6] = {&KodyAlWe, &KodyRAlWe, &KodySabWe, &KodyRSaWe, &KodyBlk, &KodyRBlk};
    CellCodec inputTitles = TextCells([](GridCell g) {
        return QString::number(g.row) + QStringLiteral(": ") + ZolNameText(ZolNameField(OpisWe0, g.row));
    });
    // The column picks the parameter and the row the byte in it: column 3, row 2 is byte 1 of
    // KodySabWe. The table is static, so the closure can still use it after this function has
    // returned.
    CellCodec inputCodes = Codes([](GridCell g) { return Code(*kInputCodes[g.col - 1], g.row - 1); });
    CellCodec blockCodes = inputCodes;
    // Both tests read ZolVersion when called and must stay opposites, so that a cell is greyed
    // exactly when it cannot be used.
    blockCodes.usable = [](GridCell) { return ZolVersion >= 8; };
    blockCodes.greyed = [](GridCell) { return ZolVersion < 8; };
    // A heading shows its text as the hint (the narrow columns cut it).
    QStringList headings;
    // Copied into a list that the closure below owns, because the local array is gone once the
    // page has been returned.
    for (const char* h : inputHeads) headings << QString::fromUtf8(h);
    CellCodec inputHeadings = HeadingCells(page.name, QStringLiteral("SG_KodyWe"), QStringLiteral("FormZol"),
                                           [headings](GridCell g) { return headings[g.col]; });
    inputHeadings.hint = inputHeadings.text;
    // Each entry gives first and last column, then first and last row, all inclusive, then the
    // codec. {5, 6, 1, 5} is the two block columns for inputs 1 to 5.
    page.grids.push_back({QStringLiteral("SG_KodyWe"),
                          {{0, 6, 0, 0, inputHeadings},
                           {0, 0, 1, 5, inputTitles},
                           {1, 4, 1, 5, inputCodes},
                           {5, 6, 1, 5, blockCodes}}});

    // SG_KodySTR: users 1..5 and the master user, then the single codes.
    CellCodec userTitles = TextCells([](GridCell g) {
        // Row 6 is the master, whose name has a parameter of its own; rows 1 to 5 are users 1 to
        // 5. A name with nothing visible leaves only the short title, such as "U3:".
        const bool master = g.row == 6;
        const QString title = master ? QStringLiteral("M :") : u'U' + QString::number(g.row) + u':';
        const QString name = master ? ZolNameText(ZolNameField(OpisUzM, 1)) : ZolNameText(ZolNameField(OpisUz1, g.row));
        return HasVisibleText(name) ? title + u' ' + name : title;
    });
    // The master has no separate code parameter: row 6 is simply the sixth byte, index 5, of
    // KodyZal or KodyWyl.
    CellCodec userCodes = Codes([](GridCell g) { return Code(g.col == 1 ? KodyZal : KodyWyl, g.row - 1); });
    // Ignores the cell and always gives the first byte of its parameter. The closure keeps the
    // parameter's address, so only definitions that outlive the page may be passed.
    auto single = [](const ParamDef& p) { return Codes([q = &p](GridCell) { return Code(*q); }); };
    // The ranges cover each cell outside the heading row. Quick arming in row 8 has just an arming
    // code and alarm cancelling in row 9 just a code in column 2; the alarms in rows 10 to 14 use
    // column 1 alone. The remaining places are filled with NoCode.
    page.grids.push_back({QStringLiteral("SG_KodySTR"),
                          {{0, 0, 1, 6, userTitles},
                           {1, 2, 1, 6, userCodes},
                           {1, 1, 7, 7, single(KodZalWe)},
                           {2, 2, 7, 7, single(KodWylWe)},
                           {1, 1, 8, 8, single(KodQuickA)},
                           {2, 2, 8, 8, NoCode()},
                           {1, 1, 9, 9, NoCode()},
                           {2, 2, 9, 9, single(KodKasAl)},
                           {1, 1, 10, 10, single(PanicKpd)},
                           {1, 1, 11, 11, single(FireKpd)},
                           {1, 1, 12, 12, single(AuxKpd)},
                           {1, 1, 13, 13, single(KodDuress)},
                           {1, 1, 14, 14, single(Kod3PErr)},
                           {2, 2, 10, 14, NoCode()}}});

    // SG_KodySys: system events 1..14 and the keypad tamper.
    page.grids.push_back({QStringLiteral("SG_KodySys"),
                          {{1, 1, 1, 8, Codes([](GridCell g) { return Code(KdSyst1, g.row - 1); })},
                           {1, 1, 9, 14, Codes([](GridCell g) { return Code(KdSyst2, g.row - 9); })},
                           {2, 2, 1, 7, Codes([](GridCell g) { return Code(ReSyst1, g.row - 1); })},
                           {2, 2, 8, 14, NoCode()},
                           {1, 1, 15, 15, single(KodSabKpd)},
                           {2, 2, 15, 15, single(RESabKpd)}}});
    return page;
}

} // namespace zel
