#include "modules/gsm_page_fields.h"

#include "core/globals.h"
#include "core/users.h"

namespace zel {

namespace {

using K = ControlKind;

QString S(const char* text) { return QString::fromUtf8(text); }

// The user may see and edit the communication codes (right bit 1).
bool CodesAllowed() { return LoggedUser >= 1 && LoggedUser <= kUserCount && (LoggedUserRights() & rtCodes) != 0; }
// Only the main user reveals the service password.
bool MainUser() { return LoggedUser == 1; }

std::function<QChar(QChar)> PhoneKeys(GsmLayoutSource layout)
{
    return [layout](QChar k) { return GsmKey(k, layout().phoneChars); };
}
std::function<QChar(QChar)> TextKeys(GsmLayoutSource layout)
{
    return [layout](QChar k) { return GsmKey(k, layout().textChars); };
}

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

ControlDecl Check(const char* name, const char* caption, const QString& group, FieldCodecPtr codec,
                  std::function<bool()> enabled = {}, int tag = -1)
{
    return {.kind = K::CheckBox, .name = QString::fromLatin1(name), .caption = S(caption), .group = group,
            .row = {QString::fromLatin1(name), std::move(codec), std::move(enabled)}, .tag = tag};
}

ControlDecl PhoneEdit(const char* name, const char* caption, const QString& group, int offset, int bytes,
                      GsmLayoutSource layout, unsigned style = 0, std::function<bool()> enabled = {}, unsigned flags = 0)
{
    return {.kind = K::Edit, .name = QString::fromLatin1(name), .caption = S(caption), .group = group,
            .row = {QString::fromLatin1(name), GsmPhoneCodec(offset, bytes, layout), std::move(enabled), flags},
            .maxLength = 2 * bytes, .style = style, .keys = PhoneKeys(layout)};
}

GridRows PhoneGrid(const char* name, int firstRow, int lastRow, std::function<int(GridCell)> offset, int bytes,
                   GsmLayoutSource layout)
{
    const QString mask = QString(2 * bytes, u'c');
    return {QString::fromLatin1(name), {{1, 1, firstRow, lastRow, GsmPhoneCells(std::move(offset), bytes, layout, mask)}}};
}

GridShape NumberedShape(int rows, const char* heading, int width)
{
    GridShape g{2, rows + 1, 1, 1, {24, width}, {{1, 0, S(heading)}}};
    for (int r = 1; r <= rows; ++r) g.texts.push_back({0, r, QString::number(r)});
    return g;
}

} // namespace

BitRef GsmOptionBit(int tag)
{
    const int byte = tag < 10 ? 878 : tag < 20 ? 881 : 877;
    return {GsmField(byte), tag % 10};
}

int GsmSpeedItem(const QString& v)
{
    int item = (PanelData[881] >> 3) & 1;
    if (v >= QLatin1String("4.04") && (PanelData[883] & 0x10)) item = 2;
    return item;
}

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

PageDecl GsmMainPageDecl(GsmLayoutSource layout)
{
    const QString hasla = QStringLiteral("GroupBox4"), gsm = QStringLiteral("GroupBox3"),
                  coop = QStringLiteral("GroupBox6"), opcje = QStringLiteral("GroupBox1");
    PageDecl page{QStringLiteral("GsmMainPage"), 0, {}};
    auto& c = page.controls;
    c.push_back({.kind = K::Group, .name = hasla, .caption = S("Hasła"), .gridRow = 0, .gridColumn = 0});
    c.push_back({.kind = K::Edit, .name = QStringLiteral("EditHdwnl"), .caption = S("Hasło DWNL:"), .group = hasla,
                 .row = {QStringLiteral("EditHdwnl"), GsmTextCodec(756, 6, layout), CodesAllowed, kNoMark},
                 .maxLength = 6, .style = kPasswordChars, .keys = TextKeys(layout)});
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton1"), .group = hasla,
                 .revealFor = QStringLiteral("EditHdwnl"), .revealAllowed = CodesAllowed});
    // The service password is masked too; only the main user reveals it.
    c.push_back(PhoneEdit("EditHS", "Hasło serwisowe:", hasla, 762, 4, layout, kPasswordChars, CodesAllowed));
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButtonHS"), .group = hasla,
                 .revealFor = QStringLiteral("EditHS"), .revealAllowed = [] { return CodesAllowed() && MainUser(); }});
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
    c.push_back(PhoneEdit("MaskEdit3", "Kod PIN:", gsm, 854, 2, layout, kPasswordChars, CodesAllowed));
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton3"), .group = gsm,
                 .revealFor = QStringLiteral("MaskEdit3"), .revealAllowed = CodesAllowed});
    c.push_back(Check("CheckBox11", "Karta SIM wymaga kodu PIN", gsm, BitFlag(GsmField(881), 5), {}, 15));
    c.push_back(PhoneEdit("MaskEdit1", "Centrum SMS:", gsm, 576, 8, layout));
    c.push_back({.kind = K::Label, .name = QStringLiteral("Label10"), .caption = S("Format modemu"), .group = gsm});
    c.push_back({.kind = K::ComboBox, .name = QStringLiteral("ComboBox1"), .group = gsm,
                 .row = {QStringLiteral("ComboBox1"),
                         CustomInt([] { return PanelData[882] > 16 ? 0 : int(PanelData[882]); },
                                   [](int i) { PanelData[882] = uint8_t(std::max(0, i)); },
                                   [] { return PanelData[882] != PanelDataCopy[882]; })}});
    c.push_back({.kind = K::Group, .name = coop, .caption = S("Współpraca z Dax/Halk/Morv"), .gridRow = 3, .gridColumn = 0});
    c.push_back(PhoneEdit("Edit1", "Nr stacji PAGER:", coop, 810, 2, layout));
    c.push_back(PhoneEdit("Edit2", "Nr stacji Morv:", coop, 812, 2, layout));
    c.push_back(PhoneEdit("Edit3", "Prefiks dla SMS:", coop, 806, 4, layout));

    c.push_back({.kind = K::Group, .name = opcje, .caption = S("Opcje"), .gridRow = 0, .gridColumn = 1, .rowSpan = 3});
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
    c.push_back(Check("CB_Plo6", "Wyjście OT3 - wskaźnik aw. linii tel.", opcje, BitFlag(GsmField(883), 6), Above(layout, "4.06")));
    c.push_back(Check("CB_Plo5", "Przełącz linię przy awarii", opcje, BitFlag(GsmField(883), 5), Above(layout, "4.04")));
    c.push_back({.kind = K::RadioGroup, .name = QStringLiteral("RadioGroup2"), .caption = S("Podświetlenie LCD"),
                 .row = {QStringLiteral("RadioGroup2"),
                         DecodedChoice(GsmField(881), 0x03, [](uint8_t b) { return (b & 3) == 3 ? 0 : int(b & 3); },
                                       [](int i) { return uint8_t(i == 1 ? 1 : i == 2 ? 2 : 3); })},
                 .gridRow = 3, .gridColumn = 1, .items = {S("Brak"), S("auto"), S("stałe")}});

    GridShape times{2, 3, 1, 0, {190, 40},
                    {{0, 0, S("Czas braku telefonu (min.):")}, {0, 1, S("Czas braku GSM      (min.):")},
                     {0, 2, S("Czas dzwonienia     (sek.):")}}, {}, false};
    c.push_back({.kind = K::Grid, .name = QStringLiteral("StringGrid1"), .gridRow = 4, .gridColumn = 0, .grid = times});
    page.grids.push_back({QStringLiteral("StringGrid1"), {{1, 1, 0, 2, GsmDecimalCells([](GridCell g) { return 856 + g.row; })}}});

    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGnrwy"), .gridRow = 4, .gridColumn = 1,
                 .grid = NumberedShape(4, "Numery wyjściowe", 110)});
    page.grids.push_back(PhoneGrid("SGnrwy", 1, 4, [](GridCell g) { return 766 + 4 * (g.row - 1); }, 4, layout));
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGprefst"), .gridRow = 5, .gridColumn = 1,
                 .grid = NumberedShape(4, "Prefiksy stałe", 110)});
    page.grids.push_back(PhoneGrid("SGprefst", 1, 4, [](GridCell g) { return 782 + 4 * (g.row - 1); }, 4, layout));
    GridShape pref{2, 3, 1, 1, {80, 110}, {{1, 0, S("Prefiksy:")}, {0, 1, S("Usuwany")}, {0, 2, S("Dodawany")}}, {}, false};
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGpref"), .gridRow = 5, .gridColumn = 0, .grid = pref});
    page.grids.push_back(PhoneGrid("SGpref", 1, 2, [](GridCell g) { return g.row == 1 ? 798 : 802; }, 4, layout));
    c.push_back({.kind = K::Grid, .name = QStringLiteral("SGNrTel"), .gridRow = 0, .gridColumn = 2,
                 .grid = NumberedShape(32, "Dozwolone numery telefonów:", 150), .rowSpan = 6});
    page.grids.push_back(PhoneGrid("SGNrTel", 1, 32, [](GridCell g) { return 320 + 8 * (g.row - 1); }, 8, layout));
    return page;
}

PageDecl GsmSmallPageDecl(GsmLayoutSource layout)
{
    const QString gsm = QStringLiteral("GroupBoxSmallGsm"), prog = QStringLiteral("GroupBox10"),
                  coop = QStringLiteral("GroupBox9"), tests = QStringLiteral("Panel7");
    PageDecl page{QStringLiteral("GsmSmallPage"), 0, {}};
    auto& c = page.controls;
    c.push_back({.kind = K::Group, .name = gsm, .caption = S("GSM"), .gridRow = 0, .gridColumn = 0});
    c.push_back(PhoneEdit("MaskEdit6", "Kod PIN:", gsm, 30, 2, layout, kPasswordChars, CodesAllowed));
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton2"), .group = gsm,
                 .revealFor = QStringLiteral("MaskEdit6"), .revealAllowed = CodesAllowed});
    c.push_back(Check("CheckBox16", "Karta SIM wymaga kodu PIN", gsm, BitFlag(GsmField(35), 5),
                      [layout] { return layout().version <= QLatin1String("1.01"); }));
    c.push_back(PhoneEdit("MaskEdit5", "Centrum SMS:", gsm, 0, 8, layout));
    c.push_back(Check("CheckBox21", "Pełen, międzynarodowy numer", gsm, BitFlag(GsmField(35), 1), From(layout, "1.06")));
    c.push_back(Check("CheckBox17", "Fax/Modem", gsm, BitFlag(GsmField(35), 7)));
    c.push_back({.kind = K::Label, .name = QStringLiteral("Label18"), .caption = S("Format modemu"), .group = gsm});
    c.push_back({.kind = K::ComboBox, .name = QStringLiteral("ComboBox2"), .group = gsm,
                 .row = {QStringLiteral("ComboBox2"),
                         CustomInt([] { return PanelData[36] > 16 ? 0 : int(PanelData[36]); },
                                   [](int i) { PanelData[36] = uint8_t(std::max(0, i)); },
                                   [] { return PanelData[36] != PanelDataCopy[36]; })}});
    c.push_back({.kind = K::Group, .name = prog, .caption = S("Kod programowania"), .gridRow = 1, .gridColumn = 0});
    c.push_back(PhoneEdit("MaskEdit9", "", prog, 32, 3, layout, kPasswordChars, CodesAllowed));
    c.push_back({.kind = K::RevealButton, .name = QStringLiteral("SpeedButton4"), .group = prog,
                 .revealFor = QStringLiteral("MaskEdit9"), .revealAllowed = CodesAllowed});
    c.push_back({.kind = K::RadioGroup, .name = QStringLiteral("RadioGroup3"), .caption = S("Prędkość RS-232"),
                 .row = {QStringLiteral("RadioGroup3"),
                         DecodedChoice(GsmField(35), 0x18, [](uint8_t b) { return (b & 0x10) ? 2 : (b & 0x08) ? 1 : 0; },
                                       [](int i) { return uint8_t(i == 1 ? 0x08 : i == 2 ? 0x10 : 0); })},
                 .gridRow = 2, .gridColumn = 0, .items = {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")}});
    c.push_back({.kind = K::Group, .name = coop, .caption = S("Współpraca z Dax/Halk/Morv"), .gridRow = 3, .gridColumn = 0});
    c.push_back(PhoneEdit("MaskEdit7", "Nr stacji PAGER:", coop, 26, 2, layout));
    c.push_back(PhoneEdit("MaskEdit8", "Nr stacji Morv:", coop, 28, 2, layout));
    c.push_back(Check("CheckBox18", "Wył. nap. linii tel. przy awarii GSM", coop, BitFlag(GsmField(35), 6), From(layout, "1.01")));
    c.push_back(Check("CheckBox19", "Generuj sygnał marszrutowania", coop, BitFlag(GsmField(35), 5), From(layout, "1.05")));
    c.push_back(Check("CheckBox20", "Priorytet transmisji testowej", coop, BitFlag(GsmField(35), 2), From(layout, "1.06")));

    GridShape commands{2, 4, 1, 1, {170, 80}, {{0, 0, S("Polecenie")}, {1, 0, S("SMS")}, {0, 1, S("Ustaw format modemu")},
                                               {0, 2, S("Oddzwoń - serwis")}, {0, 3, S("Oddzwoń - użytkownik")}}, {}, false};
    c.push_back({.kind = K::Grid, .name = QStringLiteral("StringGrid2"), .gridRow = 0, .gridColumn = 1, .grid = commands});
    page.grids.push_back({QStringLiteral("StringGrid2"),
                          {{1, 1, 1, 3, GsmTextCells([](GridCell g) { return 8 + 6 * (g.row - 1); }, 6, layout, QStringLiteral("CCCCCC"))}}});

    c.push_back({.kind = K::Group, .name = tests, .caption = S("Transmisje testowe"), .gridRow = 1, .gridColumn = 1, .rowSpan = 3});
    const char* phones[] = {"MaskEdit10", "MaskEdit12", "MaskEdit13", "MaskEdit14"};
    for (int k = 0; k < 4; ++k) {
        ControlDecl e = PhoneEdit(phones[k], "", tests, 40 + 8 * k, 8, layout, 0, From(layout, "1.06"));
        e.caption = QStringLiteral("Tel.%1").arg(k + 1);
        e.tag = k;
        c.push_back(e);
        c.push_back({.kind = K::SpinEdit, .name = QStringLiteral("SpinEdit%1").arg(k + 1), .caption = QStringLiteral("P"),
                     .group = tests,
                     .row = {QStringLiteral("SpinEdit%1").arg(k + 1),
                             CustomInt(
                                 [k] {
                                     const int v = (PanelData[110 + k / 2] >> (k % 2 ? 0 : 4)) & 15;
                                     return v == 0 ? 1 : v;
                                 },
                                 [k](int v) {
                                     v = std::clamp(v & 0xFF ? v : 1, 1, 15);
                                     const int shift = k % 2 ? 0 : 4;
                                     uint8_t& b = PanelData[110 + k / 2];
                                     b = uint8_t((b & ~(15 << shift)) | (v << shift));
                                 },
                                 [k] { return ((PanelData[110 + k / 2] ^ PanelDataCopy[110 + k / 2]) >> (k % 2 ? 0 : 4)) & 15; }),
                             From(layout, "1.09")},
                     .min = 1, .max = 15});
        c.push_back(Check(QStringLiteral("CheckBox%1").arg(23 + k).toLatin1().constData(), "Wymagaj potwierdzenia", tests,
                          BitFlag(GsmField(144), 2 * k), From(layout, "1.09")));
        c.push_back(Check(QStringLiteral("CheckBox%1").arg(27 + k).toLatin1().constData(), "Wyślij SMS, gdy niepotwierdzone pow.",
                          tests, BitFlag(GsmField(144), 2 * k + 1),
                          [layout, k] { return layout().version >= QLatin1String("1.09") && (PanelData[144] >> (2 * k)) & 1; }));
    }
    c.push_back(PhoneEdit("MaskEdit16", "Wyślij SMS o zmianie na tel.:", tests, 72, 8, layout, 0, From(layout, "1.08")));
    c.push_back({.kind = K::Edit, .name = QStringLiteral("Edit5"), .caption = S("SMS - problem z pow.:"), .group = tests,
                 .row = {QStringLiteral("Edit5"),
                         CustomText(
                             [] {
                                 QString s;
                                 for (int i = 112; i < 144 && PanelData[size_t(i)] >= 32; ++i) s += QChar(PanelData[size_t(i)]);
                                 return s.trimmed();
                             },
                             [](const QString& t) {
                                 for (int i = 0; i < 32; ++i)
                                     PanelData[size_t(112 + i)] = i < t.size() && t[i].unicode() < 256 ? uint8_t(t[i].unicode()) : 0;
                             },
                             [] { return !std::equal(PanelData.begin() + 112, PanelData.begin() + 144, PanelDataCopy.begin() + 112); }),
                         From(layout, "1.09")},
                 .maxLength = 32});
    GridShape more{2, 6, 1, 1, {170, 80}, {{0, 0, S("Polecenie")}, {1, 0, S("SMS")}, {0, 1, S("Zmień okres tr. test.")}}, {}, false};
    for (int r = 1; r <= 4; ++r) more.texts.push_back({0, r + 1, S("Zmień nr tel.") + QStringLiteral(" %1").arg(r)});
    c.push_back({.kind = K::Grid, .name = QStringLiteral("StringGrid3"), .gridRow = 4, .gridColumn = 1, .grid = more});
    CellCodec moreCells = GsmTextCells([](GridCell g) { return 80 + 6 * (g.row - 1); }, 6, layout, QStringLiteral("CCCCCC"));
    moreCells.usable = [layout](GridCell) { return layout().version >= QLatin1String("1.08"); };
    page.grids.push_back({QStringLiteral("StringGrid3"), {{1, 1, 1, 5, moreCells}}});
    return page;
}

} // namespace zel
