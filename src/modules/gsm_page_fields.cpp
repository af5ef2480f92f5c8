/*
 * Describes the pages of both modules as data: each function returns a PageDecl that lists
 * controls and grids, together with codecs that read, store and compare fixed bytes of PanelData.
 * Nothing is read while most codecs are declared; their lambdas run later, when a page is filled
 * or edited, and ask the layout source for the version at that moment. PanelDataCopy is the
 * reference for the "changed" tests. Many bytes are shared between controls, pages and versions,
 * so a store must leave the bits of its neighbours alone, and a new field must be checked against
 * all the offsets used here.
 */
#include "modules/gsm_page_fields.h"

#include "core/globals.h"
#include "core/field_codecs.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/users.h"
#include "editors/common/edit_masks.h"

#include <algorithm>

namespace zel {

namespace {

using K = ControlKind;

// Captions contain Polish letters and are read as UTF-8; the control names are plain ASCII, so
// fromLatin1 is enough for them.
QString S(const char* text) { return QString::fromUtf8(text); }

// The user may see and edit the communication codes (right bit 1).
bool CodesAllowed() { return LoggedUser >= 1 && LoggedUser <= kUserCount && (LoggedUserRights() & rtCodes) != 0; }
// Only the main user reveals the service password.
bool MainUser() { return LoggedUser == 1; }

// The permitted characters are looked up at each key press, so a layout for another version takes
// effect in controls that already exist.
std::function<QChar(QChar)> PhoneKeys(GsmLayoutSource layout)
{
    return [layout](QChar k) { return GsmKey(k, layout().phoneChars); };
}
std::function<QChar(QChar)> TextKeys(GsmLayoutSource layout)
{
    return [layout](QChar k) { return GsmKey(k, layout().textChars); };
}

// The version is compared as text when the returned function is called, not when the page is
// declared. Without a version From and Above answer false and Below answers true.
std::function<bool()> From(GsmLayoutSource layout, const char* version)
{
    return [layout, v = QString::fromLatin1(version)] { return layout().version >= v; };
}
std::function<bool()> Above(GsmLayoutSource layout, const char* version)
{
    return [layout, v = QString::fromLatin1(version)] { return layout().version > v; };
}
std::function<bool()> Below(GsmLayoutSource layout, const char* version)
{
    return [layout, v = QString::fromLatin1(version)] { return layout().version < v; };
}

// The control and its row share one name, which is what FillControl and findChild are given. An
// empty enabled function means that the page sets no condition.
ControlDecl Check(const char* name, const char* caption, const QString& group, FieldCodecPtr codec,
                  std::function<bool()> enabled = {}, int tag = -1)
{
    return {.kind = K::CheckBox, .name = QString::fromLatin1(name), .caption = S(caption), .group = group,
            .row = {QString::fromLatin1(name), std::move(codec), std::move(enabled)}, .tag = tag};
}

// A number of digit nibbles: a telephone number, typed over from the cursor
// when it is full, or a code (kPasswordChars), which is not.
ControlDecl PhoneEdit(const char* name, const char* caption, const QString& group, int offset, int bytes,
                      GsmLayoutSource layout, unsigned style = 0, std::function<bool()> enabled = {}, unsigned flags = 0)
{
    if (!(style & kPasswordChars)) style |= kOverwriteFull;
    // One byte holds two digits, so the length limit is twice the field size: an 8-byte telephone
    // number takes 16 characters, a 2-byte code 4.
    return {.kind = K::Edit, .name = QString::fromLatin1(name), .caption = S(caption), .group = group,
            .row = {QString::fromLatin1(name), GsmPhoneCodec(offset, bytes, layout), std::move(enabled), flags},
            .maxLength = 2 * bytes, .style = style, .keys = PhoneKeys(layout)};
}

// The field with the name of the label that shows its caption.
ControlDecl Labelled(ControlDecl field, const char* label)
{
    field.label = QString::fromLatin1(label);
    return field;
}

// Covers column 1 alone, from firstRow to lastRow. The offset function gets the grid cell with its
// heading rows counted, so callers subtract the first row themselves; the mask has one character
// for each digit.
GridRows PhoneGrid(const char* name, int firstRow, int lastRow, std::function<int(GridCell)> offset, int bytes,
                   GsmLayoutSource layout)
{
    const QString mask = QString(2 * bytes, u'c');
    return {QString::fromLatin1(name), {{1, 1, firstRow, lastRow, GsmPhoneCells(std::move(offset), bytes, layout, mask)}}};
}

// The shape has one row and one column more than the data, for the heading and the numbers.
// NumberedShape(4, ...) therefore makes 5 rows, and data row r carries the number r.
GridShape NumberedShape(int rows, const char* heading, int width)
{
    GridShape g{2, rows + 1, 1, 1, {24, width}, {{1, 0, S(heading)}}};
    for (int r = 1; r <= rows; ++r) g.texts.push_back({0, r, QString::number(r)});
    return g;
}

} // namespace

// The tens of the tag choose the byte and the units the bit: 3 is bit 3 of byte 878, 16 is bit 6
// of 881, 24 is bit 4 of 877. The units digit must stay within 0 to 7.
BitRef GsmOptionBit(int tag)
{
    const int byte = tag < 10 ? 878 : tag < 20 ? 881 : 877;
    return {GsmField(byte), tag % 10};
}

// Bit 3 of byte 881 chooses between the first two speeds, and from 4.04 bit 4 of byte 883
// overrides it. With both bits set, 4.05 gives item 2 and 4.03 gives item 1.
int GsmSpeedItem(const QString& v)
{
    int item = (PanelData[881] >> 3) & 1;
    if (v >= QLatin1String("4.04") && (PanelData[883] & 0x10)) item = 2;
    return item;
}

// From 4.04 the bit in 883 has to be cleared for items 0 and 1, as GsmSpeedItem would otherwise go
// on reading 2. Below 4.04 byte 883 isn't touched. Item 2 also clears the bit in 881.
void StoreGsmSpeedItem(int item, const QString& v)
{
    if (item == 2 && v < QLatin1String("4.04")) item = 0; // no such speed below 4.04
    if (v >= QLatin1String("4.04")) {
        if (item == 2) PanelData[883] |= 0x10;
        else PanelData[883] &= uint8_t(~0x10);
    }
    if (item == 1) PanelData[881] |= 0x08;
    else PanelData[881] &= uint8_t(~0x08);
}

// Nearly all the layout-dependent parts hold a copy of the layout source, so the returned page can
// be used after this function has ended. Offsets run from 320, the permitted numbers, up to byte
// 883.
PageDecl GsmMainPageDecl(GsmLayoutSource layout)
{
    const QString hasla = QStringLiteral("GroupBox4"), gsm = QStringLiteral("GroupBox3"),
                  coop = QStringLiteral("GroupBox6"), opcje = QStringLiteral("GroupBox1");
    PageDecl page{QStringLiteral("GsmMainPage"), 0, {}};
    // In four columns: the codes, speed, GSM and panel fields; the options,
    // the backlight and the times; the output numbers and prefixes; the
    // allowed numbers.
    page.columns = true;
    auto& c = page.controls;
    c.push_back({.kind = K::Group, .name = hasla, .caption = S("Hasła"), .gridRow = 0, .gridColumn = 0});
    // The six bytes at 756 are also what the window's ModuleLoginCode sends for the larger module.
    // Edits by a user without the right to the codes are held off by CodesAllowed, which is asked
    // anew each time.
    c.push_back({.kind = K::Edit, .name = QStringLiteral("EditHdwnl"), .caption = S("Hasło DWNL:"), .group = hasla,
                 .row = {QStringLiteral("EditHdwnl"), GsmTextCodec(756, 6, layout), CodesAllowed, kNoMark},
                 .maxLength = 6, .style = kPasswordChars, .keys = TextKeys(layout), .label = QStringLiteral("Label2")});
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton1"), .group = hasla,
                 .revealFor = QStringLiteral("EditHdwnl"), .revealAllowed = CodesAllowed});
    // The service password is masked too; only the main user reveals it.
    c.push_back(Labelled(PhoneEdit("EditHS", "Hasło serwisowe:", hasla, 762, 4, layout, kPasswordChars, CodesAllowed), "Label1"));
    // Editing the service password takes the right to the codes; revealing it takes that right and
    // the main user as well, so both conditions stand here.
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButtonHS"), .group = hasla,
                 .revealFor = QStringLiteral("EditHS"), .revealAllowed = [] { return CodesAllowed() && MainUser(); }});
    // The choice is spread over two bytes, so it needs a codec of its own. The changed test
    // follows the same version rule as GsmSpeedItem: below 4.04 a difference in bit 4 of 883 isn't
    // reported, because the shown item doesn't depend on it there.
    c.push_back({.kind = K::RadioGroup, .name = QStringLiteral("RadioGroup1"), .caption = S("Prędkość RS-232"),
                 .row = {QStringLiteral("RadioGroup1"),
                         CustomInt([layout] { return GsmSpeedItem(layout().version); },
                                   [layout](int i) { StoreGsmSpeedItem(i, layout().version); },
                                   [layout] {
                                       return ((PanelData[881] ^ PanelDataCopy[881]) & 0x08) ||
                                              (layout().version >= QLatin1String("4.04") &&
                                               ((PanelData[883] ^ PanelDataCopy[883]) & 0x10));
                                   })},
                 .gridRow = 1, .gridColumn = 0,
                 .items = {QStringLiteral("4800 bps"), QStringLiteral("9600 bps"), QStringLiteral("19200 bps")}});
    c.push_back({.kind = K::Group, .name = gsm, .caption = S("GSM"), .gridRow = 2, .gridColumn = 0});
    c.push_back(Labelled(PhoneEdit("MaskEdit3", "Kod PIN:", gsm, 854, 2, layout, kPasswordChars, CodesAllowed), "Label12"));
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton3"), .group = gsm,
                 .revealFor = QStringLiteral("MaskEdit3"), .revealAllowed = CodesAllowed});
    // Bit 5 of byte 881, which GsmOptionBit also gives for tag 15. The window replaces this
    // caption from 4.09.
    c.push_back(Check("CheckBox11", "Karta SIM wymaga kodu PIN", gsm, BitFlag(GsmField(881), 5), {}, 15));
    c.push_back(Labelled(PhoneEdit("MaskEdit1", "Centrum SMS:", gsm, 576, 8, layout), "Label11"));
    c.push_back({.kind = K::Label, .name = QStringLiteral("Label10"), .caption = S("Format modemu"), .group = gsm});
    // Byte 882 is the index in the list of GsmModemFormats. Values above 16 lie beyond the longest
    // list and show the first item, without being rewritten until the user chooses; an index of
    // -1, no selection, is stored as 0.
    c.push_back({.kind = K::ComboBox, .name = QStringLiteral("ComboBox1"), .group = gsm,
                 .row = {QStringLiteral("ComboBox1"),
                         CustomInt([] { return PanelData[882] > 16 ? 0 : int(PanelData[882]); },
                                   [](int i) { PanelData[882] = uint8_t(std::max(0, i)); },
                                   [] { return PanelData[882] != PanelDataCopy[882]; })}});
    c.push_back({.kind = K::Group, .name = coop, .caption = S("Współpraca z Dax/Halk/Morv"), .gridRow = 0, .gridColumn = 2, .rowSpan = 2});
    c.push_back(Labelled(PhoneEdit("Edit1", "Nr stacji PAGER:", coop, 810, 2, layout), "Label13"));
    c.push_back(Labelled(PhoneEdit("Edit2", "Nr stacji Morv:", coop, 812, 2, layout), "Label14"));
    c.push_back(Labelled(PhoneEdit("Edit3", "Prefiks dla SMS:", coop, 806, 4, layout), "Label15"));

    c.push_back({.kind = K::Group, .name = opcje, .caption = S("Opcje"), .gridRow = 0, .gridColumn = 1});
    // The tags are positions for GsmOptionBit, not the order on the page. CheckBox6 and CheckBox32
    // both have tag 5 and so share bit 5 of byte 878: one is enabled below 4.09, the other from
    // 4.09, so no version has both enabled. CheckBox31 likewise shares bit 2 of 881 with CheckBox9
    // of the notification page.
    const struct {
        const char* name;
        int tag;
        const char* caption;
        std::function<bool()> enabled;
    } options[] = {
        {"CheckBox13", 16, "GSM jako podstawowa linia tel.", {}},
        {"CheckBox4", 3, "Dowolne numery dla GSM", {}},
        {"CheckBox8", 7, "Odbieraj telefony z GSM", {}},
        {"CheckBox3", 2, "Flash przełącza  GSM-linia tel.", {}},
        {"CheckBox6", 5, "Trevo przy Ulvark", Below(layout, "4.09")},
        {"CheckBox7", 6, "Kontroluj sygn. na linii tel.", {}},
        {"CheckBox10", 14, "Pokazuj wybierane numery", {}},
        {"CheckBox12", 24, "Pokaż awarię linii telefonicznej", {}},
        {"CheckBox5", 4, "Wyjście OT4 - tylko awaria GSM", {}},
        {"CheckBox14", 17, "Fax/Modem", From(layout, "4.03")},
        {"CheckBox31", 12, "Wył. nap. linii tel. przy awarii GSM", From(layout, "4.09")},
        {"CheckBox32", 5, "Generuj sygnał marszrutowania", From(layout, "4.09")},
    };
    for (const auto& o : options) {
        const BitRef b = GsmOptionBit(o.tag);
        c.push_back(Check(o.name, o.caption, opcje, BitFlag(b.field, b.bit), o.enabled, o.tag));
    }
    // Above is strict: this option opens with 4.07 and the next one with 4.05. They take bits 6
    // and 5 of byte 883, next to the speed bit.
    c.push_back(Check("CB_Plo6", "Wyjście OT3 - wskaźnik aw. linii tel.", opcje, BitFlag(GsmField(883), 6), Above(layout, "4.06")));
    c.push_back(Check("CB_Plo5", "Przełącz linię przy awarii", opcje, BitFlag(GsmField(883), 5), Above(layout, "4.04")));
    // The first item is stored as 3, not 0; on reading, both 0 and 3 show it, while 1 and 2 stand
    // for themselves. The mask 0x03 keeps the speed and option bits of byte 881 out of this
    // choice.
    c.push_back({.kind = K::RadioGroup, .name = QStringLiteral("RadioGroup2"), .caption = S("Podświetlenie LCD"),
                 .row = {QStringLiteral("RadioGroup2"),
                         DecodedChoice(GsmField(881), 0x03, [](uint8_t b) { return (b & 3) == 3 ? 0 : int(b & 3); },
                                       [](int i) { return uint8_t(i == 1 ? 1 : i == 2 ? 2 : 3); })},
                 .gridRow = 1, .gridColumn = 1, .items = {S("Brak"), S("auto"), S("stałe")}});

    GridShape times{2, 3, 1, 0, {190, 40},
                    {{0, 0, S("Czas braku telefonu (min.):")}, {0, 1, S("Czas braku GSM      (min.):")},
                     {0, 2, S("Czas dzwonienia     (sek.):")}}, {}, false};
    times.alignUnits = true; // the blanks of these texts are there to line the units up
    c.push_back({.kind = K::Grid, .name = QStringLiteral("StringGrid1"), .gridRow = 2, .gridColumn = 1, .grid = times});
    // There is no heading row, so rows 0 to 2 map straight to bytes 856, 857 and 858. The output
    // times of the control page follow directly at 859.
    page.grids.push_back({QStringLiteral("StringGrid1"), {{1, 1, 0, 2, GsmDecimalCells([](GridCell g) { return 856 + g.row; })}}});

    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGnrwy"), .gridRow = 0, .gridColumn = 2,
                 .grid = NumberedShape(4, "Numery wyjściowe", 110)});
    // Four numbers of 4 bytes, up to 8 digits each, from 766 to 781; the fixed prefixes start
    // right behind at 782.
    page.grids.push_back(PhoneGrid("SGnrwy", 1, 4, [](GridCell g) { return 766 + 4 * (g.row - 1); }, 4, layout));
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGprefst"), .gridRow = 1, .gridColumn = 2,
                 .grid = NumberedShape(4, "Prefiksy stałe", 110)});
    page.grids.push_back(PhoneGrid("SGprefst", 1, 4, [](GridCell g) { return 782 + 4 * (g.row - 1); }, 4, layout));
    GridShape pref{2, 3, 1, 1, {80, 110}, {{1, 0, S("Prefiksy:")}, {0, 1, S("Usuwany")}, {0, 2, S("Dodawany")}}, {}, false};
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGpref"), .gridRow = 2, .gridColumn = 2, .grid = pref});
    // The removed prefix is at 798 and the added one at 802, 4 bytes each. Byte 806 already
    // belongs to the SMS prefix in Edit3.
    page.grids.push_back(PhoneGrid("SGpref", 1, 2, [](GridCell g) { return g.row == 1 ? 798 : 802; }, 4, layout));
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGNrTel"), .gridRow = 0, .gridColumn = 3,
                 .grid = NumberedShape(32, "Dozwolone numery telefonów:", 150)});
    // 32 numbers of 8 bytes fill 320 to 575, and row 32 starts at 568. The SMS centre number
    // begins at 576, so the table can't grow in place.
    page.grids.push_back(PhoneGrid("SGNrTel", 1, 32, [](GridCell g) { return 320 + 8 * (g.row - 1); }, 8, layout));
    return page;
}

// Two formats lie over the same bytes. At 1.06 bytes 37 and 38 are hours and minutes, so 0x12 0x30
// gives "12:30", and two zeros give an empty text. In other versions bytes 37 to 39 are days,
// hours and minutes as six digits: 0x02 0x23 0x53 gives "022353".
QString SmallTestPeriodText(const QString& v)
{
    const auto two = [](uint8_t b) {
        // The cap applies to the byte as a whole: 0xFF becomes 0x99 and shows as "99".
        b = std::min<uint8_t>(b, 0x99);
        return QString::number(b >> 4, 16).toUpper() + QString::number(b & 15, 16).toUpper();
    };
    if (v == QLatin1String("1.06")) {
        const QString h = two(PanelData[37]), m = two(PanelData[38]);
        return h == QLatin1String("00") && m == QLatin1String("00") ? QString() : h + u':' + m;
    }
    QString t;
    // Each half byte is printed by itself, so leading zeros survive and the text has six
    // characters in all cases, as the mask and the comparisons below expect.
    for (int i = 37; i <= 39; ++i) t += QString::number(PanelData[size_t(i)] >> 4, 16).toUpper() + QString::number(PanelData[size_t(i)] & 15, 16).toUpper();
    if (t.mid(0, 2) > QLatin1String("31") || t.mid(2, 2) > QLatin1String("24") || t.mid(4, 2) > QLatin1String("59"))
        t = QStringLiteral("000000");
    return t;
}

// The counterpart of SmallTestPeriodText, and the version must be the one used for reading. Digits
// go in as half bytes, so "23" is stored as 0x23 and not as 23.
void StoreSmallTestPeriod(const QString& text, const QString& v)
{
    const auto pair = [](const QString& p) { return uint8_t(HexValue(p) & 0xFF); };
    if (v == QLatin1String("1.06")) {
        // The colon may be missing or come early: "8:30" gives 0x08 and 0x30, and "0830" gives the
        // same. At most two characters count as hours. Byte 39 is left as it is in this format.
        const int colon = int(text.indexOf(u':'));
        PanelData[37] = pair(text.left(colon < 0 ? 2 : std::min(colon, 2)));
        PanelData[38] = colon < 0 ? pair(text.mid(2, 2)) : pair(text.mid(colon + 1, 2));
        return;
    }
    // An emptied edit means no period and is stored as three zero bytes, the same as preset 0.
    if (text.trimmed().isEmpty()) {
        PanelData[37] = PanelData[38] = PanelData[39] = 0;
        return;
    }
    // Shorter text is filled up with blanks and longer text cut to six, so the three pairs below
    // exist in any case.
    QString t = text.leftJustified(6, u' ', true);
    for (int i = 0; i < 3; ++i) {
        QString p = t.mid(2 * i, 2);
        // A tens place left blank counts as zero: " 5" becomes "05". The other character of the
        // pair is passed on as typed.
        if (!p[0].isDigit()) p[0] = u'0';
        PanelData[size_t(37 + i)] = pair(p);
    }
}

namespace {
// The order is the item index of CB_trto, and the digits are days, hours and minutes as stored in
// bytes 37 to 39. The stored times lie somewhat under the captions: "1: 3" is 2 hours 59 minutes,
// "6: 168" is 6 days 23 hours 30 minutes. Any change also affects which stored periods are
// recognised as presets.
const struct {
    const char* text;
    const char* digits;
} kSmallTestPresets[] = {{"0: -", "000000"},         {"1: 3  timer", "000259"},  {"2: 6  timer", "000557"},
                         {"3: 12  timer", "001156"}, {"4: 24  timer", "002355"}, {"5: 72  timer", "022353"},
                         {"6: 168  timer", "062330"}};
// Returns the digits without the range test of SmallTestPeriodText. Otherwise a period outside the
// ranges would turn into "000000" and be taken for preset 0.
QString StoredSmallPeriodDigits()
{
    QString t;
    for (int i = 37; i <= 39; ++i)
        t += QString::number(PanelData[size_t(i)] >> 4, 16).toUpper() + QString::number(PanelData[size_t(i)] & 15, 16).toUpper();
    return t;
}
} // namespace

// Items 0 to 6 need an exact match of all six digits. 7 stands for a period that is no preset, and
// is also the index of the extra item that SmallTestPresetItems then appends.
int SmallTestPresetItem()
{
    const QString digits = StoredSmallPeriodDigits();
    for (int i = 0; i < 7; ++i)
        if (digits == QLatin1String(kSmallTestPresets[i].digits)) return i;
    return 7;
}

// The result depends on PanelData at the time of the call: seven items, or eight if the stored
// period matches none. The eighth is built from the digits, for instance "05dni 12godz. 30min."
// for 0x05 0x12 0x30.
QStringList SmallTestPresetItems()
{
    QStringList items;
    for (const auto& p : kSmallTestPresets) items << QString::fromUtf8(p.text);
    if (SmallTestPresetItem() == 7) {
        const QString d = StoredSmallPeriodDigits();
        items << d.mid(0, 2) + S("dni") + u' ' + d.mid(2, 2) + S("godz.") + u' ' + d.mid(4, 2) + S("min.");
    }
    return items;
}

// The fixed version "1.07" selects the three-byte format of StoreSmallTestPeriod. Passing the
// connected version could reach the branch for 1.06, which expects hours and minutes.
void StoreSmallTestPreset(int item)
{
    // The eighth item (a stored period of its own) changes nothing.
    if (item >= 0 && item < 7) StoreSmallTestPeriod(QString::fromLatin1(kSmallTestPresets[item].digits), QStringLiteral("1.07"));
}

// The smaller module's image lies in the low bytes of PanelData, 0 to 144, where the larger module
// keeps its SMS texts. The two pages thus describe the same bytes differently, and the window
// shows one set of tabs at a time.
PageDecl GsmSmallPageDecl(GsmLayoutSource layout)
{
    const QString gsm = QStringLiteral("GroupBoxSmallGsm"), prog = QStringLiteral("GroupBox10"),
                  coop = QStringLiteral("GroupBox9"), tests = QStringLiteral("Panel7");
    PageDecl page{QStringLiteral("GsmSmallPage"), 0, {}};
    // The GSM settings, the code with the speed below it, the panel fields
    // and the SMS commands side by side; the test transmissions across the
    // page below them, each phone on one line with its attempts and
    // confirmation boxes.
    auto& c = page.controls;
    c.push_back({.kind = K::Group, .name = gsm, .caption = S("GSM"), .gridRow = 0, .gridColumn = 0,
                 .rowSpan = 2});
    c.push_back(Labelled(PhoneEdit("MaskEdit6", "Kod PIN:", gsm, 30, 2, layout, kPasswordChars, CodesAllowed), "Label20"));
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton2"), .group = gsm,
                 .revealFor = QStringLiteral("MaskEdit6"), .revealAllowed = CodesAllowed});
    // Shares bit 5 of byte 35 with CheckBox19 below. This one is enabled up to 1.01 and that one
    // from 1.05, so for no version can both write the bit.
    c.push_back(Check("CheckBox16", "Karta SIM wymaga kodu PIN", gsm, BitFlag(GsmField(35), 5),
                      [layout] { return layout().version <= QLatin1String("1.01"); }));
    c.push_back(Labelled(PhoneEdit("MaskEdit5", "Centrum SMS:", gsm, 0, 8, layout), "Label19"));
    c.push_back(Check("CheckBox21", "Pełen, międzynarodowy numer", gsm, BitFlag(GsmField(35), 1), From(layout, "1.06")));
    c.push_back(Check("CheckBox17", "Fax/Modem", gsm, BitFlag(GsmField(35), 7)));
    c.push_back({.kind = K::Label, .name = QStringLiteral("Label18"), .caption = S("Format modemu"), .group = gsm});
    // Works as ComboBox1 does, on byte 36: an index above 16 shows the first item, and a missing
    // selection is stored as 0.
    c.push_back({.kind = K::ComboBox, .name = QStringLiteral("ComboBox2"), .group = gsm,
                 .row = {QStringLiteral("ComboBox2"),
                         CustomInt([] { return PanelData[36] > 16 ? 0 : int(PanelData[36]); },
                                   [](int i) { PanelData[36] = uint8_t(std::max(0, i)); },
                                   [] { return PanelData[36] != PanelDataCopy[36]; })}});
    c.push_back({.kind = K::Group, .name = prog, .caption = S("Kod programowania"), .gridRow = 0, .gridColumn = 1});
    c.push_back(PhoneEdit("MaskEdit9", "", prog, 32, 3, layout, kPasswordChars, CodesAllowed));
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton4"), .group = prog,
                 .revealFor = QStringLiteral("MaskEdit9"), .revealAllowed = CodesAllowed});
    // Both speed bits are in byte 35 here, unlike in the larger module: 0x08 is item 1, 0x10 item
    // 2, neither is item 0, and 0x10 wins if both are set. The mask 0x18 spares the option bits in
    // the rest of the byte.
    c.push_back({.kind = K::RadioGroup, .name = QStringLiteral("RadioGroup3"), .caption = S("Prędkość RS-232"),
                 .row = {QStringLiteral("RadioGroup3"),
                         DecodedChoice(GsmField(35), 0x18, [](uint8_t b) { return (b & 0x10) ? 2 : (b & 0x08) ? 1 : 0; },
                                       [](int i) { return uint8_t(i == 1 ? 0x08 : i == 2 ? 0x10 : 0); })},
                 .gridRow = 1, .gridColumn = 1, .items = {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")}});
    c.push_back({.kind = K::Group, .name = coop, .caption = S("Współpraca z Dax/Halk/Morv"), .gridRow = 0, .gridColumn = 2, .rowSpan = 2});
    c.push_back(Labelled(PhoneEdit("MaskEdit7", "Nr stacji PAGER:", coop, 26, 2, layout), "Label21"));
    c.push_back(Labelled(PhoneEdit("MaskEdit8", "Nr stacji Morv:", coop, 28, 2, layout), "Label22"));
    c.push_back(Check("CheckBox18", "Wył. nap. linii tel. przy awarii GSM", coop, BitFlag(GsmField(35), 6), From(layout, "1.01")));
    c.push_back(Check("CheckBox19", "Generuj sygnał marszrutowania", coop, BitFlag(GsmField(35), 5), From(layout, "1.05")));
    c.push_back(Check("CheckBox20", "Priorytet transmisji testowej", coop, BitFlag(GsmField(35), 2), From(layout, "1.06")));

    GridShape commands{2, 4, 1, 1, {170, 80}, {{0, 0, S("Polecenie")}, {1, 0, S("SMS")}, {0, 1, S("Ustaw format modemu")},
                                               {0, 2, S("Oddzwoń - serwis")}, {0, 3, S("Oddzwoń - użytkownik")}}, {}, false};
    c.push_back({.kind = K::Grid, .name = QStringLiteral("StringGrid2"), .gridRow = 0, .gridColumn = 3, .grid = commands});
    // Rows 1 to 3 are six characters each at 8, 14 and 20. The last one ends at byte 25, directly
    // before the station number of MaskEdit7.
    page.grids.push_back({QStringLiteral("StringGrid2"),
                          {{1, 1, 1, 3, GsmTextCells([](GridCell g) { return 8 + 6 * (g.row - 1); }, 6, layout, QStringLiteral("CCCCCC"))}}});

    c.push_back({.kind = K::Group, .name = tests, .caption = S("Transmisje testowe"), .gridRow = 2, .gridColumn = 0,
                 .columnSpan = 4});
    const char* phones[] = {"MaskEdit10", "MaskEdit12", "MaskEdit13", "MaskEdit14"};
    const char* phoneLabels[] = {"Label23", "Label27", "Label28", "Label29"};
    // Each pass adds one phone with its number, attempts and two boxes. The numbers lie at 40, 48,
    // 56 and 64, followed at 72 by the number of MaskEdit16.
    for (int k = 0; k < 4; ++k) {
        ControlDecl e = PhoneEdit(phones[k], "", tests, 40 + 8 * k, 8, layout, 0, From(layout, "1.06"));
        e.caption = QStringLiteral("Tel.%1").arg(k + 1);
        e.label = QString::fromLatin1(phoneLabels[k]);
        e.tag = k;
        c.push_back(e);
        c.push_back({.kind = K::SpinEdit, .name = QStringLiteral("SpinEdit%1").arg(k + 1), .caption = QStringLiteral("P"),
                     .group = tests,
                     .row = {QStringLiteral("SpinEdit%1").arg(k + 1),
                             CustomInt(
                                 [k] {
                                     // Two attempt counts share a byte, the even phone in the high
                                     // half: phones 0 and 1 are in byte 110, 2 and 3 in byte 111.
                                     // A stored 0 is shown as 1, the least the control allows.
                                     const int v = (PanelData[110 + k / 2] >> (k % 2 ? 0 : 4)) & 15;
                                     return v == 0 ? 1 : v;
                                 },
                                 [k](int v) {
                                     // A value whose low byte is 0 becomes 1, and the rest is held
                                     // within 1 to 15. The upper limit is needed because the value
                                     // is shifted without a mask, so 16 would spill out of its
                                     // half byte.
                                     v = std::clamp(v & 0xFF ? v : 1, 1, 15);
                                     const int shift = k % 2 ? 0 : 4;
                                     uint8_t& b = PanelData[110 + k / 2];
                                     b = uint8_t((b & ~(15 << shift)) | (v << shift));
                                 },
                                 [k] { return ((PanelData[110 + k / 2] ^ PanelDataCopy[110 + k / 2]) >> (k % 2 ? 0 : 4)) & 15; }),
                             From(layout, "1.09")},
                     .min = 1, .max = 15, .style = kBeside, .hint = LoadStr(kGsmAttemptsHintText)});
        // The temporary byte array behind constData lives to the end of this statement, and Check
        // has copied the name into a QString by then. Phone k uses bit 2k of byte 144 here and bit
        // 2k + 1 for the SMS box below.
        c.push_back(Check(QStringLiteral("CheckBox%1").arg(23 + k).toLatin1().constData(), "Wymagaj potwierdzenia", tests,
                          BitFlag(GsmField(144), 2 * k), From(layout, "1.09")));
        c.back().hint = LoadStr(kGsmConfirmHintText);
        c.back().style = kBeside;
        // Usable from 1.09 and just while the confirmation of the same phone is ticked. For k = 2
        // that means bit 4 of byte 144 is tested and bit 5 is edited.
        c.push_back(Check(QStringLiteral("CheckBox%1").arg(27 + k).toLatin1().constData(), "Wyślij SMS, gdy niepotwierdzone pow.",
                          tests, BitFlag(GsmField(144), 2 * k + 1),
                          [layout, k] { return layout().version >= QLatin1String("1.09") && (PanelData[144] >> (2 * k)) & 1; }));
        c.back().hint = LoadStr(kGsmSmsUnconfirmedHintText);
        c.back().style = kBeside;
    }
    c.push_back(Labelled(PhoneEdit("MaskEdit16", "Wyślij SMS o zmianie na tel.:", tests, 72, 8, layout, 0, From(layout, "1.08")), "Label26"));
    // Characters below 32, such as Backspace, have to pass or the text could not be corrected;
    // besides them digits and the colon are let through, and a null character answers the rest.
    const auto digitsOnly = [](QChar k) { return k.unicode() < 32 || k.isDigit() || k == u':' ? k : QChar(); };
    // First of three controls over the test period. The format is fixed to 1.06 instead of taken
    // from the layout, since this control shows just that format, and the last function ties it to
    // that version. Byte 39 is not compared, as this format doesn't use it.
    c.push_back({.kind = K::Edit, .name = QStringLiteral("MaskEdit11"), .caption = S("co: (gg:mm)"), .group = tests,
                 .row = {QStringLiteral("MaskEdit11"),
                         CustomText([] { return SmallTestPeriodText(QStringLiteral("1.06")); },
                                    [](const QString& t) { StoreSmallTestPeriod(t, QStringLiteral("1.06")); },
                                    [] { return PanelData[37] != PanelDataCopy[37] || PanelData[38] != PanelDataCopy[38]; },
                                    [layout] { return layout().version == QLatin1String("1.06"); }),
                         {}, kRefillOnExit},
                 .maxLength = 5, .keys = digitsOnly, .label = QStringLiteral("Label24")});
    // The six-digit form of the same period. "1.07" stands for any version but 1.06 when choosing
    // the format; the changed test covers all three bytes from 37 to 39.
    c.push_back({.kind = K::Edit, .name = QStringLiteral("MaskEdit15"), .caption = S("co:"), .group = tests,
                 .row = {QStringLiteral("MaskEdit15"),
                         CustomText([] { return SmallTestPeriodText(QStringLiteral("1.07")); },
                                    [](const QString& t) { StoreSmallTestPeriod(t, QStringLiteral("1.07")); },
                                    [] { return !std::equal(PanelData.begin() + 37, PanelData.begin() + 40, PanelDataCopy.begin() + 37); },
                                    [layout] { return layout().version > QLatin1String("1.06"); }),
                         {}, kRefillOnExit},
                 .editMask = GsmDaysHoursMinutesMask()});
    // Edits the same three bytes as MaskEdit15, by whole presets. Whether it applies is read from
    // presetTestPeriods, which the window sets in ApplyPageGates before it fills the page.
    c.push_back({.kind = K::ComboBox, .name = QStringLiteral("CB_trto"), .caption = S("co:"), .group = tests,
                 .row = {QStringLiteral("CB_trto"),
                         CustomInt([] { return SmallTestPresetItem(); }, [](int i) { StoreSmallTestPreset(i); },
                                   [] { return !std::equal(PanelData.begin() + 37, PanelData.begin() + 40, PanelDataCopy.begin() + 37); },
                                   [layout] { return layout().presetTestPeriods; })}});
    // Hidden: ticked, it shows the preset list in every edition.
    c.push_back({.kind = K::CheckBox, .name = QStringLiteral("CheckBox22"), .caption = S("norw."), .group = tests});
    c.push_back({.kind = K::Edit, .name = QStringLiteral("Edit5"), .caption = S("SMS - problem z pow.:"), .group = tests,
                 .row = {QStringLiteral("Edit5"),
                         CustomText(
                             [] {
                                 // The field is 32 bytes at 112 with no length or guaranteed end
                                 // mark: reading stops at the first byte below 32 or after byte
                                 // 143, and blanks at the ends are dropped.
                                 QString s;
                                 for (int i = 112; i < 144 && PanelData[size_t(i)] >= 32; ++i) s += QChar(PanelData[size_t(i)]);
                                 return s.trimmed();
                             },
                             [](const QString& t) {
                                 // Writes all 32 bytes, zeros behind the text, so nothing of a
                                 // longer earlier text remains. A character with a code above 255
                                 // doesn't fit a byte and is stored as 0.
                                 for (int i = 0; i < 32; ++i)
                                     PanelData[size_t(112 + i)] = i < t.size() && t[i].unicode() < 256 ? uint8_t(t[i].unicode()) : 0;
                             },
                             [] { return !std::equal(PanelData.begin() + 112, PanelData.begin() + 144, PanelDataCopy.begin() + 112); }),
                         From(layout, "1.09")},
                 .maxLength = 32, .label = QStringLiteral("Label30")});
    GridShape more{2, 6, 1, 1, {170, 80}, {{0, 0, S("Polecenie")}, {1, 0, S("SMS")}, {0, 1, S("Zmień okres tr. test.")}}, {}, false};
    // Row 1 is the command for the period, so the four phone commands stand one row lower than
    // their number.
    for (int r = 1; r <= 4; ++r) more.texts.push_back({0, r + 1, S("Zmień nr tel.") + QStringLiteral(" %1").arg(r)});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("StringGrid3"), .gridRow = 1, .gridColumn = 3, .grid = more});
    // Five commands of six characters from 80 to 109; the attempt counts follow at 110.
    CellCodec moreCells = GsmTextCells([](GridCell g) { return 80 + 6 * (g.row - 1); }, 6, layout, QStringLiteral("CCCCCC"));
    moreCells.usable = [layout](GridCell) { return layout().version >= QLatin1String("1.08"); };
    page.grids.push_back({QStringLiteral("StringGrid3"), {{1, 1, 1, 5, moreCells}}});
    return page;
}

} // namespace zel

namespace zel {

// Steps empty, "v", "s", then "c" above 4.02, and back to empty. A "c" found in data for an older
// version, like any unknown mark, also steps to empty.
QString NextNotificationMark(const QString& m, const QString& v)
{
    if (m.isEmpty()) return QStringLiteral("v");
    if (m == QLatin1String("v")) return QStringLiteral("s");
    if (m == QLatin1String("s")) return ModuleAbove402(v) ? QStringLiteral("c") : QString();
    return {};
}

// The both-mark takes part in the cycle if the layout has a text for it; without one the cycle has
// three steps. A mark that is not in the cycle gives index -1 and so leads to the empty one.
QString NextOutputMark(const QString& m, const GsmLayout& l)
{
    const QStringList cycle = l.markBoth.isEmpty() ? QStringList{QString(), l.markFirst, l.markSecond}
                                                   : QStringList{QString(), l.markFirst, l.markSecond, l.markBoth};
    const int i = int(cycle.indexOf(m));
    return cycle[(i < 0 ? 0 : i + 1) % cycle.size()];
}

// A key toggles its own flag and keeps the other: with the first mark shown, the key of the second
// gives the both-mark, and the key of the first gives empty. A key that matches neither mark
// empties the cell. Keys match without regard to case, and just marks of one character can be
// typed.
QString OutputMarkAfterKey(const QString& mark, QChar key, const GsmLayout& l)
{
    const auto same = [key](const QString& text) { return text.size() == 1 && text[0].toUpper() == key.toUpper(); };
    // An empty both-text (from 4.09) reads as empty: the key sets its flag.
    const bool first = !mark.isEmpty() && (mark == l.markFirst || mark == l.markBoth);
    const bool second = !mark.isEmpty() && (mark == l.markSecond || mark == l.markBoth);
    auto text = [&l](bool f, bool s) { return f && s ? l.markBoth : f ? l.markFirst : s ? l.markSecond : QString(); };
    if (same(l.markFirst)) return text(!first, second);
    if (same(l.markSecond)) return text(first, !second);
    return {};
}

// Returns the byte offset of a command, or -1 where the table has no field: the SMS column in rows
// 19 and 20, the DTMF column in rows 21 to 24. Grid rows don't follow the order in memory: SMS row
// 11 is at 624, row 1 at 672 and row 21 at 732. Callers must test for -1 before they use it as an
// index.
int GsmCommandField(int row, int col)
{
    if (col == 1) {
        if (row >= 1 && row <= 10) return 672 + 6 * (row - 1);
        if (row >= 11 && row <= 18) return 624 + 6 * (row - 11);
        if (row >= 21 && row <= 24) return 732 + 6 * (row - 21);
    } else if (col == 2) {
        if (row >= 1 && row <= 10) return 814 + 2 * (row - 1);
        if (row >= 11 && row <= 18) return 836 + 2 * (row - 11);
        if (row == 19) return 834;
        if (row == 20) return 852;
    }
    return -1;
}

namespace {
// Prints the two halves of the byte separately, so 0x05 gives "05". PairValue is the way back.
QString TwoDigits(uint8_t b) { return QString::number(b >> 4, 16).toUpper() + QString::number(b & 15, 16).toUpper(); }
uint8_t PairValue(const QString& pair) { return uint8_t(HexValue(pair) & 0xFF); }
} // namespace

// The unit texts go through PanelMaskLiteral because a mask gives certain letters a meaning of
// their own, and translated units may contain such letters.
QString GsmHoursMinutesMask()
{
    return QStringLiteral("!99 ") + PanelMaskLiteral(LoadStr(kUnitHoursText)) + QStringLiteral(" 99 ") +
           PanelMaskLiteral(LoadStr(kUnitMinutesText)) + QStringLiteral(";0;_");
}

// The order days, hours, minutes is the byte order of both fields that use this mask: 37 to 39 in
// the smaller module and 916 to 918 in the larger one.
QString GsmDaysHoursMinutesMask()
{
    return QStringLiteral("99 ") + PanelMaskLiteral(LoadStr(kUnitDaysText)) + QStringLiteral(" 99 ") +
           PanelMaskLiteral(LoadStr(kUnitHoursText)) + QStringLiteral(" 99 ") + PanelMaskLiteral(LoadStr(kUnitMinutesText)) +
           QStringLiteral(";0;_");
}

// Meant for rows 11 to 16. Rows 11 to 13 are outputs 1 to 3 of the first kind and 14 to 16 the
// same outputs of the second, so row 15 concerns output 2. An empty version gets the names used
// below 4.09.
QString GsmOutputCommandCaption(int row, const QString& v)
{
    const int output = row <= 13 ? row - 10 : row - 13;
    const bool on = row <= 13;
    if (v >= QLatin1String("4.09")) return LoadStr(on ? kGsmOutputOnText : kGsmOutputOffText) + QString::number(output);
    return (on ? QString::fromUtf8("Przełącz bistabilnie wyjście ") : QString::fromUtf8("Przełącz monostabilnie wyjście ")) +
           QString::number(output);
}

// From 4.09 three bytes give days, hours and minutes, and a value past 31, 24 or 59 reads as
// "000000". Below that two bytes give hours and minutes, so 0x12 0x30 is "1230".
QString GsmTestPeriodText(const QString& v)
{
    if (v >= QLatin1String("4.09")) {
        QString t = TwoDigits(PanelData[916]) + TwoDigits(PanelData[917]) + TwoDigits(PanelData[918]);
        if (t.mid(0, 2) > QLatin1String("31") || t.mid(2, 2) > QLatin1String("24") || t.mid(4, 2) > QLatin1String("59"))
            t = QStringLiteral("000000");
        return t;
    }
    const QString t = TwoDigits(PanelData[916]) + TwoDigits(PanelData[917]);
    // An invalid digit gives an empty text. That is how 0xFF 0xFF, which StoreGsmTestPeriod writes
    // for an emptied edit, is read back. Hours are tested for being digits, not for a limit of 24.
    if (t[0] > u'9' || t[1] > u'9' || t[2] > u'5' || t[3] > u'9') return {};
    return t;
}

// Keeps the digits of the text alone, so units and blanks from the mask do no harm. The version
// must be the one used for reading, as the formats share bytes 916 and 917.
void StoreGsmTestPeriod(const QString& text, const QString& v)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    if (v >= QLatin1String("4.09")) {
        if (digits.isEmpty()) {
            PanelData[916] = PanelData[917] = PanelData[918] = 0;
            return;
        }
        // Missing digits are added on the right here: "05" becomes "050000", five days. Longer
        // input is cut to six digits.
        digits = digits.leftJustified(6, u'0', true);
        for (int i = 0; i < 3; ++i) PanelData[size_t(916 + i)] = PairValue(digits.mid(2 * i, 2));
        return;
    }
    // Below 4.09 no period is stored as 0xFF and not as zero. Shorter input is filled up on the
    // left in this format, so "130" becomes "0130", one hour thirty.
    if (digits.isEmpty()) {
        PanelData[916] = PanelData[917] = 0xFF;
        return;
    }
    while (digits.size() < 4) digits.prepend(u'0');
    PanelData[916] = PairValue(digits.mid(0, 2));
    PanelData[917] = PairValue(digits.mid(2, 2));
    // Minutes are limited after storing: "1275" ends up as 0x12 0x59. The bytes hold decimal
    // digits in their halves, hence 0x59 and not 59.
    if (PanelData[917] != 0xFF && PanelData[917] > 0x59) PanelData[917] = 0x59;
}

namespace {

using K = ControlKind;
QString T(const char* text) { return QString::fromUtf8(text); }

// A bit of the image shown as two texts in a grid cell; space toggles, the
// key `onKey` sets it and `offKey` clears it.
CellCodec TwoTextBit(int offset, std::function<int(GridCell)> bit, QString on, QString off, QChar onKey, QChar offKey)
{
    // Takes over the toggle and the changed test of BitCells and replaces what is shown and typed.
    // A typed key becomes one of the two texts, and setText compares it with the on text, so the
    // two texts must differ.
    CellCodec c = BitCells([=](GridCell g) { return BitRef{GsmField(offset), bit(g)}; });
    c.text = [=](GridCell g) { return (PanelData[size_t(offset)] >> bit(g)) & 1 ? on : off; };
    c.typed = LetterKeys([=](GridCell) { return std::vector<CellLetter>{{onKey, on}, {offKey, off}}; });
    c.setText = [=](GridCell g, const QString& t) { BitRef{GsmField(offset), bit(g)}.Write(t == on); };
    return c;
}

} // namespace

PageDecl GsmNotificationPageDecl(GsmLayoutSource layout)
{
    PageDecl page{QStringLiteral("GsmNotificationPage"), 0, {}};
    auto& c = page.controls;
    const QString opts = QStringLiteral("GroupBox2"), lineOk = QStringLiteral("GB_INmessifTLok"),
                  period = QStringLiteral("GroupBox7");
    auto check = [&](const char* name, const char* caption, const QString& group, FieldRef f, int bit,
                     std::function<bool()> enabled = {}) {
        c.push_back({.kind = K::CheckBox, .name = QString::fromLatin1(name), .caption = T(caption), .group = group,
                     .row = {QString::fromLatin1(name), BitFlag(f, bit), std::move(enabled)}});
    };
    c.push_back({.kind = K::Group, .name = opts, .caption = T("Opcje powiadamiania"), .gridRow = 0, .gridColumn = 0});
    check("CheckBox1", "Priorytet powiadamiania", opts, GsmField(878), 0);
    check("CheckBox2", "Dźwięki podczas powiadamiania", opts, GsmField(878), 1);
    // Uses bit 2 of byte 881, which from 4.09 belongs to CheckBox31 of the main page. The version
    // test on both sides keeps one meaning from being edited as the other.
    check("CheckBox9", "SMS bez spacji końcowych", opts, GsmField(881), 2, [layout] { return layout().version < QLatin1String("4.09"); });
    // Byte 883 also changes its meaning at 4.09. Below it, bits 0 to 3 are the "+" marks of the
    // phone table; from it, bits 0 to 2 are the units of the output times and bit 3 is this box.
    check("CheckBox33", "Tr. testowa ze statusem modułu", opts, GsmField(883), 3, [layout] { return layout().version >= QLatin1String("4.09"); });
    c.push_back({.kind = K::Group, .name = lineOk, .caption = T("Powiadamiaj przy sprawnej linii tel."), .gridRow = 1, .gridColumn = 0});
    // Inputs 1 to 4 take the low half of byte 954; the high half holds the manual blocking row of
    // the control page.
    for (int k = 0; k < 4; ++k)
        c.push_back({.kind = K::CheckBox, .name = QStringLiteral("CB_p%1").arg(k),
                     .caption = T("z wejścia") + QStringLiteral(" %1").arg(k + 1), .group = lineOk,
                     .row = {QStringLiteral("CB_p%1").arg(k), BitFlag(GsmField(954), k),
                             [layout] { return layout().version > QLatin1String("4.04"); }},
                     .tag = k});
    c.push_back({.kind = K::Group, .name = period, .caption = T("Transmisja testowa co:"), .gridRow = 2, .gridColumn = 0});
    // Hours and minutes below 4.09, days, hours and minutes from 4.09, each
    // number with its unit in the edit.
    c.push_back({.kind = K::Edit, .name = QStringLiteral("MaskEdit4"), .group = period,
                 .row = {QStringLiteral("MaskEdit4"),
                         CustomText([layout] { return GsmTestPeriodText(QStringLiteral("4.08")); },
                                    [](const QString& t) { StoreGsmTestPeriod(t, QStringLiteral("4.08")); },
                                    [] { return PanelData[916] != PanelDataCopy[916] || PanelData[917] != PanelDataCopy[917]; },
                                    [layout] { return layout().version < QLatin1String("4.09"); }),
                         [layout] { return ModuleAbove402(layout().version); }, kRefillOnExit},
                 .editMask = GsmHoursMinutesMask()});
    // Shares bytes 916 and 917 with MaskEdit4 and adds 918. Each edit passes a fixed version,
    // "4.08" or "4.09", to pick its format, and the last function decides by the real version
    // which of them applies.
    c.push_back({.kind = K::Edit, .name = QStringLiteral("MaskEdit17"), .group = period,
                 .row = {QStringLiteral("MaskEdit17"),
                         CustomText([] { return GsmTestPeriodText(QStringLiteral("4.09")); },
                                    [](const QString& t) { StoreGsmTestPeriod(t, QStringLiteral("4.09")); },
                                    [] { return !std::equal(PanelData.begin() + 916, PanelData.begin() + 919, PanelDataCopy.begin() + 916); },
                                    [layout] { return layout().version >= QLatin1String("4.09"); }),
                         {}, kRefillOnExit},
                 .editMask = GsmDaysHoursMinutesMask()});

    // The phone table.
    GridShape phones{7, 5, 1, 1, {20, 20, 130, 50, 45, 45, 40},
                     {{1, 0, T("+")}, {2, 0, T("Numer telefonu")}, {3, 0, T("Kom.x2")}, {4, 0, T("Il.pow")}, {5, 0, T("Potw.")}, {6, 0, T("SMS")}},
                     {}, false};
    for (int k = 1; k <= 4; ++k) phones.texts.push_back({0, k, QString::number(k)});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("ST_telPow"), .gridRow = 0, .gridColumn = 1, .grid = phones});
    // These take a cell they don't use, so that they fit the usable and greyed callbacks of a cell
    // codec.
    const auto from409 = [layout](GridCell) { return layout().version >= QLatin1String("4.09"); };
    const auto below409 = [layout](GridCell) { return layout().version < QLatin1String("4.09"); };
    // Bits 0 to 3 of byte 883 for rows 1 to 4, usable below 4.09 alone: later the same bits mean
    // the units of the output times and the status box.
    CellCodec plus = BitCells([](GridCell g) { return BitRef{GsmField(883), g.row - 1}; });
    plus.text = [](GridCell g) { return (PanelData[883] >> (g.row - 1)) & 1 ? QStringLiteral(" +") : QString(); };
    plus.usable = below409;
    plus.greyed = [below409](GridCell g) { return !below409(g); };
    // Takes bits 0 to 3 of byte 877. Bit 4 of that byte is an option of the main page and bits 5
    // to 7 are the blocking input of the control page.
    CellCodec twice = BitCells([](GridCell g) { return BitRef{GsmField(877), g.row - 1}; });
    CellCodec attempts;
    attempts.kind = CellKind::Value;
    // Gives the byte and the shift for a row, two rows to a byte with the odd row in the high
    // half: row 1 is 986 shifted by 4, row 2 is 986 unshifted, row 3 is 987 shifted by 4.
    const auto nibble = [](GridCell g) {
        const int k = g.row - 1;
        return std::pair<int, int>{986 + k / 2, k % 2 ? 0 : 4};
    };
    attempts.text = [nibble](GridCell g) {
        const auto [at, shift] = nibble(g);
        // An empty half byte counts as one attempt, as in the spin edits of the small page.
        const int v = (PanelData[size_t(at)] >> shift) & 15;
        return QString::number(v == 0 ? 1 : v);
    };
    // The exclusive or is cut down to this row's half byte, so a change for the neighbouring phone
    // doesn't mark this cell.
    attempts.changed = [nibble](GridCell g) {
        const auto [at, shift] = nibble(g);
        return (((PanelData[size_t(at)] ^ PanelDataCopy[size_t(at)]) >> shift) & 15) != 0;
    };
    attempts.editMask = [](GridCell) { return QStringLiteral("99"); };
    attempts.store = [nibble](GridCell g, const QString& t) {
        const auto [at, shift] = nibble(g);
        // The mask admits two digits but the field has four bits: "0" is stored as 1 and "20" as
        // 15.
        const int v = std::clamp(int(NumberValue(t) & 0xFF), 1, 15);
        uint8_t& b = PanelData[size_t(at)];
        b = uint8_t((b & ~(15 << shift)) | (v << shift));
    };
    attempts.hint = [](GridCell) { return LoadStr(kGsmAttemptsHintText); };
    attempts.usable = from409;
    attempts.greyed = [from409](GridCell g) { return !from409(g); };
    // Two bits of byte 988 for each phone, the even one for column 5 and the odd one for column 6:
    // row 3, column 6 is bit 5.
    CellCodec confirm = BitCells([](GridCell g) { return BitRef{GsmField(988), 2 * (g.row - 1) + (g.col == 6 ? 1 : 0)}; });
    confirm.hint = [](GridCell g) { return LoadStr(g.col == 5 ? kGsmConfirmHintText : kGsmSmsUnconfirmedHintText); };
    confirm.usable = from409;
    confirm.greyed = [from409](GridCell g) { return !from409(g); };
    // The four numbers of a range are first and last column, then first and last row. The
    // telephone numbers are at 584 to 615, directly before the confirmation number at 616.
    page.grids.push_back({QStringLiteral("ST_telPow"),
                          {{1, 1, 1, 4, plus},
                           {2, 2, 1, 4, GsmPhoneCells([](GridCell g) { return 584 + 8 * (g.row - 1); }, 8, layout, QString(16, u'c'))},
                           {3, 3, 1, 4, twice},
                           {4, 4, 1, 4, attempts},
                           {5, 6, 1, 4, confirm}}});

    // The event table.
    static const struct {
        const char* event;
        int codes, text;
    } events[] = {{"Wejście 1 naruszone", 864, 0},   {"Wejście 1 koniec nar.", 872, 128}, {"Wejście 2 naruszone", 865, 32},
                  {"Wejście 2 koniec nar.", 873, 160}, {"Wejście 3 naruszone", 866, 64},  {"Wejście 3 koniec nar.", 874, 192},
                  {"Wejście 4 naruszone", 867, 96},   {"Wejście 4 koniec nar.", 875, 224}, {"Awaria linii tel.", 868, 256},
                  {"Koniec awarii linii", 876, 288},  {"Transmisja testowa", -1, 884}};
    GridShape eventShape{6, 12, 1, 1, {160, 40, 40, 40, 40, 250},
                         {{0, 0, T("ZDARZENIE")}, {1, 0, T("Tel.1")}, {2, 0, T("Tel.2")}, {3, 0, T("Tel.3")}, {4, 0, T("Tel.4")},
                          {5, 0, T("Komunikat SMS")}},
                         {}, false};
    // Grid row r belongs to entry r - 1, as row 0 is the heading. Both the row headings and the
    // codecs below count on that order.
    for (int r = 1; r <= 11; ++r) eventShape.texts.push_back({0, r, T(events[r - 1].event)});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SG_pow"), .gridRow = 1, .gridColumn = 1, .grid = eventShape, .rowSpan = 2});
    // Row 11 has -1 in the table and takes its byte from GsmModuleMap instead. The events table is
    // static, so these lambdas may go on using it after the function has returned, and without
    // capturing it.
    const auto codesOf = [](int row) { return row == 11 ? int(GsmModuleMap[kGsmTestCodesEntry]) : events[row - 1].codes; };
    // The last row, the test transmission, is usable above 4.02 only; the ten rows before it have
    // no condition.
    const auto rowOk = [layout](GridCell g) { return g.row < 11 || ModuleAbove402(layout().version); };
    CellCodec marks;
    marks.kind = CellKind::Bit;
    marks.text = [codesOf, layout](GridCell g) { return NotificationMarkText(PanelData[size_t(codesOf(g.row))], g.col, layout().version); };
    // One byte holds the marks of all four phones for an event. Comparing the decoded marks and
    // not the byte keeps a change for one phone from marking the whole row.
    marks.changed = [codesOf, layout](GridCell g) {
        const int at = codesOf(g.row);
        return NotificationMarkText(PanelData[size_t(at)], g.col, layout().version) !=
               NotificationMarkText(PanelDataCopy[size_t(at)], g.col, layout().version);
    };
    // Reads the current mark, steps it with NextNotificationMark and writes it back for this
    // phone. The version decides both how the byte is read and whether "c" belongs to the cycle.
    marks.toggle = [codesOf, layout](GridCell g) {
        const int at = codesOf(g.row);
        const QString next = NextNotificationMark(NotificationMarkText(PanelData[size_t(at)], g.col, layout().version), layout().version);
        PanelData[size_t(at)] = WithNotificationMark(PanelData[size_t(at)], g.col, next);
    };
    // V and S set "v" and "s", C "c" above 4.02; any other key empties the cell.
    marks.typed = LetterKeys(
        [layout](GridCell) {
            std::vector<CellLetter> l{{u'V', QStringLiteral("v")}, {u'S', QStringLiteral("s")}};
            if (ModuleAbove402(layout().version)) l.push_back({u'C', QStringLiteral("c")});
            return l;
        },
        true);
    marks.setText = [codesOf](GridCell g, const QString& t) {
        const int at = codesOf(g.row);
        PanelData[size_t(at)] = WithNotificationMark(PanelData[size_t(at)], g.col, t);
    };
    marks.bold = [](GridCell) { return true; };
    marks.usable = rowOk;
    marks.greyed = [rowOk](GridCell g) { return !rowOk(g); };
    // Each message has 32 characters. The first ten fill 0 to 319, though not in row order: row 2
    // is at 128, behind the four violation texts. The test message stands apart at 884, up to the
    // period at 916.
    CellCodec texts = GsmTextCells([](GridCell g) { return events[g.row - 1].text; }, 32, layout, QString(32, u'C'));
    texts.usable = rowOk;
    texts.greyed = [rowOk](GridCell g) { return !rowOk(g); };
    page.grids.push_back({QStringLiteral("SG_pow"), {{1, 4, 1, 11, marks}, {5, 5, 1, 11, texts}}});

    // The SMS commands of 4.09.
    GridShape commands{2, 6, 1, 1, {170, 80}, {{0, 0, T("Polecenie")}, {1, 0, T("SMS")}, {0, 1, T("Zmień okres tr. test.")}}, {}, false};
    for (int r = 1; r <= 4; ++r) commands.texts.push_back({0, r + 1, T("Zmień nr tel.") + QStringLiteral(" %1").arg(r)});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("StringGrid4"), .gridRow = 3, .gridColumn = 1, .grid = commands});
    // Rows 1 to 5 lie at 956 to 985, directly before the attempt counts at 986.
    CellCodec cmd = GsmTextCells([](GridCell g) { return 956 + 6 * (g.row - 1); }, 6, layout, QStringLiteral("CCCCCC"));
    cmd.usable = from409;
    cmd.greyed = [from409](GridCell g) { return !from409(g); };
    page.grids.push_back({QStringLiteral("StringGrid4"), {{1, 1, 1, 5, cmd}}});
    return page;
}

// The commands, the input table, the output table and the CLIP numbers each form a grid with
// several codecs over its rows. Several of the bytes used here also carry options of the other
// pages, so the codecs change single bits or half bytes.
PageDecl GsmControlPageDecl(GsmLayoutSource layout)
{
    PageDecl page{QStringLiteral("GsmControlPage"), 0, {}};
    auto& c = page.controls;
    // The command table.
    GridShape ster{3, 25, 1, 1, {230, 80, 60}, {{0, 0, T("Polecenie")}, {1, 0, T("SMS")}, {2, 0, T("DTMF")}}, {}, true};
    const char* fixedCaptions[] = {"Zablokuj wszystkie wejścia", "Odblokuj wszystkie wejścia", "Wyłącz wszystkie wyjścia",
                                   "Załącz wszystkie wyjścia", "Sprawdź stan wejść", "Sprawdź stan wyjść",
                                   "Sprawdź stan wejść i wyjść", "Ustaw format modemu", "Oddzwoń - serwis", "Oddzwoń - użytkownik"};
    // Row r and row r + 5 are the pair for input r; rows 5 and 10 between them are the commands
    // for all inputs, filled from the fixed captions.
    for (int r = 1; r <= 4; ++r) {
        ster.texts.push_back({0, r, T("Zablokuj wejście ") + QString::number(r)});
        ster.texts.push_back({0, r + 5, T("Odblokuj wejście ") + QString::number(r)});
    }
    // Declared with an empty version and so with the names used below 4.09. The outputCaptions
    // codec replaces them when the version calls for it.
    for (int row = 11; row <= 16; ++row) ster.texts.push_back({0, row, GsmOutputCommandCaption(row, QString())});
    // Runs in parallel with fixedCaptions: entry i of one belongs to entry i of the other, ten in
    // both. Row 17 thus gets the command to switch all outputs off.
    const int fixedRows[] = {5, 10, 17, 18, 19, 20, 21, 22, 23, 24};
    for (int i = 0; i < 10; ++i) ster.texts.push_back({0, fixedRows[i], T(fixedCaptions[i])});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SG_ster"), .gridRow = 0, .gridColumn = 0, .grid = ster, .rowSpan = 3});
    CellCodec sms = GsmTextCells([](GridCell g) { return GsmCommandField(g.row, 1); }, 6, layout, QStringLiteral("CCCCCC"));
    CellCodec dtmf = GsmPhoneCells([](GridCell g) { return GsmCommandField(g.row, 2); }, 2, layout, QStringLiteral("9999"));
    // Replaces the telephone key filter: a DTMF code takes the digits 0 to 9 and control
    // characters, not the other characters the layout may permit in a phone number.
    dtmf.key = [](GridCell, QChar k) { return k.unicode() < 32 || (k >= u'0' && k <= u'9') ? k : QChar(); };
    for (CellCodec* cc : {&sms, &dtmf}) {
        cc->usable = [](GridCell g) { return GsmCommandField(g.row, g.col) >= 0; };
        cc->greyed = [](GridCell g) { return GsmCommandField(g.row, g.col) < 0; };
        // The original function is copied out first; a lambda that called cc->text would call
        // itself. The wrappers keep the offset -1 from reaching PanelData and show such cells as
        // empty and unchanged.
        const auto text = cc->text;
        cc->text = [text](GridCell g) { return GsmCommandField(g.row, g.col) < 0 ? QString() : text(g); };
        const auto changed = cc->changed;
        cc->changed = [changed](GridCell g) { return GsmCommandField(g.row, g.col) >= 0 && changed(g); };
    }
    // The output commands are named by what they do in the version.
    CellCodec outputCaptions;
    // Below 4.09 the rows keep the names the page declares (a language
    // module's row headings stand in for them).
    outputCaptions.text = [layout](GridCell g) {
        const QString v = layout().version;
        if (v >= QLatin1String("4.09")) return GsmOutputCommandCaption(g.row, v);
        return DeclaredHeading(QStringLiteral("GsmControlPage"), QStringLiteral("SG_ster"), g, QStringLiteral("FormTrevo"),
                               GsmOutputCommandCaption(g.row, v));
    };
    // These cells are headings: their text follows the version, but they can't be edited.
    outputCaptions.usable = [](GridCell) { return false; };
    page.grids.push_back({QStringLiteral("SG_ster"), {{1, 1, 1, 24, sms}, {2, 2, 1, 24, dtmf}, {0, 0, 11, 16, outputCaptions}}});

    // The input table.
    GridShape we{5, 9, 1, 1, {190, 78, 78, 78, 78},
                 {{0, 0, QString(12, u' ') + T("Wejścia:").toUpper()}, {1, 0, T(" 1 ")}, {2, 0, T(" 2 ")}, {3, 0, T(" 3 ")}, {4, 0, T(" 4 ")}},
                 {}, false};
    const char* weRows[] = {"Typ wejścia", "Czułość wejścia", "Powrót wejścia", "Blokuje po 1 naruszeniu", "Blokuje po 3 naruszeniach",
                            "Wejście blokujące", "Wejścia blokowane", "Można blok. ręcznie"};
    for (int r = 1; r <= 8; ++r) we.texts.push_back({0, r, T(weRows[r - 1])});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SG_we"), .gridRow = 0, .gridColumn = 1, .grid = we});
    // The high half of byte 880 is the type of inputs 1 to 4, bits 4 to 7. The low half is their
    // restore time, edited by the restore codec below.
    CellCodec type = TwoTextBit(880, [](GridCell g) { return g.col + 3; }, QStringLiteral("2:NO"), QStringLiteral("1:NC"), u'2', u'1');
    CellCodec sens;
    sens.kind = CellKind::Value;
    // Inputs 1 and 2 share byte 862 and inputs 3 and 4 byte 863, the odd one in the high half. The
    // window's tick shows the high half of 862, which is input 1.
    const auto sensAt = [](GridCell g) { return std::pair<int, int>{862 + (g.col - 1) / 2, (g.col - 1) % 2 ? 0 : 4}; };
    sens.text = [sensAt](GridCell g) {
        const auto [at, shift] = sensAt(g);
        return SensitivityText((PanelData[size_t(at)] >> shift) & 15);
    };
    sens.changed = [sensAt](GridCell g) {
        const auto [at, shift] = sensAt(g);
        return (((PanelData[size_t(at)] ^ PanelDataCopy[size_t(at)]) >> shift) & 15) != 0;
    };
    const auto sensCode = [sensAt](GridCell g) {
        const auto [at, shift] = sensAt(g);
        return (PanelData[size_t(at)] >> shift) & 15;
    };
    // Clears just this input's half byte before setting it, so the code of the neighbouring input
    // stays as it was.
    const auto storeSens = [sensAt](GridCell g, int code) {
        const auto [at, shift] = sensAt(g);
        uint8_t& b = PanelData[size_t(at)];
        b = uint8_t((b & ~(15 << shift)) | ((code & 15) << shift));
    };
    // "+" and "-" step the column's up-down by one within 0..15.
    sens.typed = [sensCode](GridCell g, QChar key, const QString&) -> std::optional<QString> {
        // The answer is a text, which setText turns back into a code, so SensitivityText and
        // SensitivityCode must undo each other for all codes 0 to 15. At the ends of the range the
        // key gives the same text again.
        if (key == u'+') return SensitivityText(std::min(sensCode(g) + 1, 15));
        if (key == u'-') return SensitivityText(std::max(sensCode(g) - 1, 0));
        return std::nullopt;
    };
    sens.setText = [storeSens](GridCell g, const QString& t) { storeSens(g, SensitivityCode(t)); };
    // A set bit means minutes and a clear one seconds. The keys M and S are fixed, while the shown
    // units come from the string table.
    CellCodec restore = TwoTextBit(880, [](GridCell g) { return g.col - 1; }, QStringLiteral("4 ") + LoadStr(kUnitMinutesText),
                                   QStringLiteral("4 ") + LoadStr(kUnitSecondsText), u'M', u'S');
    // Byte 879 serves both blocking rows: bits 0 to 3 for blocking after one violation, bits 4 to
    // 7 for blocking after three.
    CellCodec block1 = BitCells([](GridCell g) { return BitRef{GsmField(879), g.col - 1}; });
    CellCodec block3 = BitCells([](GridCell g) { return BitRef{GsmField(879), g.col + 3}; });
    CellCodec blocking;
    blocking.kind = CellKind::Bit;
    // Bit 7 set means that no input blocks and gives 0. Otherwise bits 5 and 6 hold the input
    // number less one: 0x00 is input 1, 0x40 input 3.
    const auto blockingInput = [](uint8_t b) { return (b & 0x80) ? 0 : ((b >> 5) & 3) + 1; };
    blocking.text = [blockingInput](GridCell g) { return blockingInput(PanelData[877]) == g.col ? kFlagCellText : QString(); };
    // Compares column by column, so a move from input 1 to input 3 marks those two cells and
    // leaves the others unmarked.
    blocking.changed = [blockingInput](GridCell g) {
        return (blockingInput(PanelData[877]) == g.col) != (blockingInput(PanelDataCopy[877]) == g.col);
    };
    // The row behaves like a single choice: picking another column moves the mark, and picking the
    // marked one sets all three bits, which reads as none. The lower five bits belong to the phone
    // table and an option of the main page and are kept.
    blocking.toggle = [blockingInput](GridCell g) {
        uint8_t& b = PanelData[877];
        if (blockingInput(b) == g.col) b |= 0xE0;
        else b = uint8_t((b & 0x1F) | ((g.col - 1) << 5));
    };
    CellCodec blocked = BitCells([](GridCell g) { return BitRef{GsmField(989), g.col - 1}; });
    blocked.usable = [layout](GridCell) { return layout().version > QLatin1String("4.08"); };
    blocked.greyed = [layout](GridCell) { return layout().version < QLatin1String("4.09"); };
    // Bits 4 to 7 of byte 954; the low half belongs to the boxes CB_p0 to CB_p3 of the
    // notification page.
    CellCodec manual = BitCells([](GridCell g) { return BitRef{GsmField(954), g.col + 3}; });
    manual.usable = [layout](GridCell) { return layout().version > QLatin1String("4.05"); };
    manual.greyed = [layout](GridCell) { return layout().version <= QLatin1String("4.05"); };
    QStringList upDowns;
    for (int k = 1; k <= 4; ++k) {
        const QString name = QStringLiteral("UpDown%1").arg(k);
        upDowns << name;
        // Column k of row 2, the sensitivity row. Each up-down goes through the same sensCode and
        // storeSens as the grid cell it sits in, so the two edit one half byte.
        const GridCell cell{k, 2};
        c.push_back({.kind = K::UpDown, .name = name,
                     .row = {name, CustomInt([sensCode, cell] { return sensCode(cell); },
                                             [storeSens, cell](int code) {
                                                 // The range is tested here because storeSens keeps
                                                 // just the low four bits: 16 would otherwise be
                                                 // stored as 0.
                                                 if (code >= 0 && code <= 15) storeSens(cell, code);
                                             },
                                             [sensAt, cell] {
                                                 const auto [at, shift] = sensAt(cell);
                                                 return (((PanelData[size_t(at)] ^ PanelDataCopy[size_t(at)]) >> shift) & 15) != 0;
                                             }),
                             {}, kNoMark, {}, {QStringLiteral("SG_we")}},
                     .min = 0, .max = 15, .tag = k, .inCell = {QStringLiteral("SG_we"), k, 2}});
    }
    // The up-downs name SG_we in their rows, and the grid in turn gets their names, so the link
    // between them is declared on both sides. An up-down added to one side has to be added to the
    // other.
    page.grids.push_back({QStringLiteral("SG_we"),
                          {{1, 4, 1, 1, type}, {1, 4, 2, 2, sens}, {1, 4, 3, 3, restore}, {1, 4, 4, 4, block1},
                           {1, 4, 5, 5, block3}, {1, 4, 6, 6, blocking}, {1, 4, 7, 7, blocked}, {1, 4, 8, 8, manual}},
                          {}, {}, upDowns});
    // The diagnostic text of the window's tick (first input's code and UpDown1).
    c.push_back({.kind = K::Label, .name = QStringLiteral("Label3"), .gridRow = 4, .gridColumn = 0});

    // The output table.
    GridShape wy{4, 10, 1, 1, {220, 70, 70, 70},
                 {{0, 0, QString(21, u' ') + T("WYJŚCIA:")}, {1, 0, T(" 1 ")}, {2, 0, T(" 2 ")}, {3, 0, T(" 3 ")},
                  {0, 1, T("Czas działania wyjścia (monostab.)")}},
                 {}, false};
    // Rows 2 to 5 are the four inputs and rows 6 to 9 the four CLIP numbers, the split that outAt
    // and pairOf rely on.
    for (int k = 1; k <= 4; ++k) {
        wy.texts.push_back({0, 1 + k, T("Sterowanie") + T(": ") + T("wejście") + QStringLiteral(" %1:").arg(k)});
        wy.texts.push_back({0, 5 + k, T("Sterowanie") + QStringLiteral(": CLIP %1:").arg(k)});
    }
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SG_wy"), .gridRow = 1, .gridColumn = 1, .grid = wy});
    // The unit bits in byte 883 count from 4.09 alone. Below that the same bits are the "+" marks
    // of the phone table, so the unit is seconds whatever they hold.
    const auto unit = [layout](int output) {
        return LoadStr(layout().version >= QLatin1String("4.09") && ((PanelData[883] >> (output - 1)) & 1) ? kUnitMinutesText
                                                                                                           : kUnitSecondsText);
    };
    CellCodec time;
    time.kind = CellKind::Value;
    // Columns 1 to 3 map to bytes 859 to 861; byte 858 before them is the ringing time of the main
    // page.
    time.text = [unit](GridCell g) { return QString::number(PanelData[size_t(858 + g.col)]) + u' ' + unit(g.col); };
    time.changed = [](GridCell g) { return PanelData[size_t(858 + g.col)] != PanelDataCopy[size_t(858 + g.col)]; };
    time.editMask = [unit](GridCell g) { return QStringLiteral("990 ") + PanelMaskLiteral(unit(g.col)); };
    // The editor starts with the number alone, because the mask brings the unit with it.
    time.editText = [](GridCell g, const QString&) { return QString::number(PanelData[size_t(858 + g.col)]); };
    // Three digits may be typed but the field is one byte, so anything above 255 is stored as 255.
    time.store = [](GridCell g, const QString& t) { PanelData[size_t(858 + g.col)] = uint8_t(std::min<uint32_t>(NumberValue(t), 255)); };
    CellCodec out;
    out.kind = CellKind::Bit;
    // Each output has one byte for the inputs, 869 to 871, and one for the CLIP numbers, 951 to
    // 953. pairOf gives the place 1 to 4 within that byte: row 3 is place 2 of the first group,
    // row 7 place 2 of the second.
    const auto outAt = [](GridCell g) { return g.row <= 5 ? 869 + g.col - 1 : 951 + g.col - 1; };
    const auto pairOf = [](GridCell g) { return g.row <= 5 ? g.row - 1 : g.row - 5; };
    out.text = [outAt, pairOf, layout](GridCell g) { return OutputMarkText(PanelData[size_t(outAt(g))], pairOf(g), layout()); };
    // Four marks share a byte, so the marks are compared as decoded texts; a change in another row
    // of the same output doesn't show here.
    out.changed = [outAt, pairOf, layout](GridCell g) {
        return OutputMarkText(PanelData[size_t(outAt(g))], pairOf(g), layout()) !=
               OutputMarkText(PanelDataCopy[size_t(outAt(g))], pairOf(g), layout());
    };
    // Goes from byte to mark, to the next mark and back to the byte, using the same layout
    // throughout, since the layout decides what the mark texts are.
    out.toggle = [outAt, pairOf, layout](GridCell g) {
        uint8_t& b = PanelData[size_t(outAt(g))];
        b = WithOutputMark(b, pairOf(g), NextOutputMark(OutputMarkText(b, pairOf(g), layout()), layout()), layout());
    };
    out.typed = [layout](GridCell, QChar key, const QString& mark) -> std::optional<QString> {
        if (key == u' ') return std::nullopt; // steps the mark
        return OutputMarkAfterKey(mark, key, layout());
    };
    out.setText = [outAt, pairOf, layout](GridCell g, const QString& t) {
        uint8_t& b = PanelData[size_t(outAt(g))];
        b = WithOutputMark(b, pairOf(g), t, layout());
    };
    // From 4.09 the space on an output time toggles its unit (883 bit j-1).
    time.typed = [layout](GridCell g, QChar key, const QString&) -> std::optional<QString> {
        if (key != u' ' || layout().version < QLatin1String("4.09")) return std::nullopt;
        const bool minutes = (PanelData[883] >> (g.col - 1)) & 1;
        // The number is repeated as it stands and just the unit is swapped, so 30 seconds becomes
        // 30 minutes.
        return QString::number(PanelData[size_t(858 + g.col)]) + u' ' + LoadStr(minutes ? kUnitSecondsText : kUnitMinutesText);
    };
    time.setText = [](GridCell g, const QString& t) {
        // Looks at the end of the text alone and sets or clears the unit bit; the number in front
        // isn't stored here but in the store function.
        const uint8_t bit = uint8_t(1 << (g.col - 1));
        if (t.endsWith(LoadStr(kUnitMinutesText))) PanelData[883] |= bit;
        else PanelData[883] &= uint8_t(~bit);
    };
    // Copied after all the callbacks of out are set, as later changes to out would not reach the
    // copy. The CLIP rows differ just in being usable from 4.04.
    CellCodec clipOut = out;
    clipOut.usable = [layout](GridCell) { return layout().version >= QLatin1String("4.04"); };
    clipOut.greyed = [layout](GridCell) { return layout().version < QLatin1String("4.04"); };
    page.grids.push_back({QStringLiteral("SG_wy"), {{1, 3, 1, 1, time}, {1, 3, 2, 5, out}, {1, 3, 6, 9, clipOut}}});

    // CLIP numbers and the confirmation number.
    GridShape clip{2, 4, 1, 0, {60, 150}, {}, {}, false};
    for (int r = 0; r < 4; ++r) clip.texts.push_back({0, r, QStringLiteral("CLIP %1: ").arg(r + 1)});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SG_CLIP"), .gridRow = 2, .gridColumn = 1, .grid = clip});
    // This grid has no heading row, so the row counts from 0: 919, 927, 935 and 943. The last
    // number ends at 950, directly before the CLIP output marks.
    CellCodec clipCells = GsmPhoneCells([](GridCell g) { return 919 + 8 * g.row; }, 8, layout, QString(16, u'c'));
    // Usable without a known version too, which the CLIP rows of the output table are not. The
    // empty case has to be named, since an empty version sorts below "4.04".
    clipCells.usable = [layout](GridCell) { return layout().version >= QLatin1String("4.04") || layout().version.isEmpty(); };
    clipCells.greyed = [layout](GridCell) { return !layout().version.isEmpty() && layout().version < QLatin1String("4.04"); };
    page.grids.push_back({QStringLiteral("SG_CLIP"), {{1, 1, 0, 3, clipCells}}});
    const QString confirm = QStringLiteral("GroupBox5");
    c.push_back({.kind = K::Group, .name = confirm, .caption = T("Potwierdzenie sterowania"), .gridRow = 3, .gridColumn = 0});
    // The 8 bytes at 616 lie between the phone table and the first output command at 624, hence
    // the limit of 16 digits.
    c.push_back({.kind = K::Edit, .name = QStringLiteral("MaskEdit2"), .caption = T("Prześlij SMS na nr telefonu:"), .group = confirm,
                 .row = {QStringLiteral("MaskEdit2"), GsmPhoneCodec(616, 8, layout)}, .maxLength = 16,
                 .keys = [layout](QChar k) { return GsmKey(k, layout().phoneChars); }, .label = QStringLiteral("Label9")});
    return page;
}

} // namespace zel
