/*
 * Declares the Zol options page and supplies the option boxes, names, telephone numbers and key
 * filters that the monitoring page uses too. An option box is found by name in one table; its tag,
 * which depends on ZolVersion, is split into a byte selector and a bit number to reach the panel
 * data. Passwords and codes are stored as hex digits, two to a byte. ZolOptionsPageDecl combines
 * these parts into groups, fields and two name grids, whose closures read and write the data when
 * they run.
 */
#include "editors/zol/zol_options_fields.h"

#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/users.h"
#include "editors/common/key_rules.h"
#include "editors/common/shared_option_rows.h"

#include <array>

namespace zel {

namespace {

// A row holds the name, the tag below ZolVersion 9, the tag from 9 on, the lowest version that has
// the option (0 for no limit) and the caption. The tens of a tag select the byte, the units the
// bit. CB6_1 moves from 61 to 83 at version 9, CB7_1 takes over 61, and CB7_1n takes the 71 thus
// freed. When a tag is changed, check for clashes in both columns; only CB4_0 and CB4_0b share a
// bit on purpose of showing it twice.
constexpr std::array<ZolOptionBox, 33> kBoxes = {{
    {"CB1_0", 10, 10, 0, "Dozwolony alarm NAPAD"},
    {"CB1_1", 11, 11, 0, "Dozwolony alarm POŻAR"},
    {"CB1_2", 12, 12, 0, "Dozwolony alarm MED."},
    {"CB1_3", 13, 13, 0, "Szybkie uzbrajanie"},
    {"CB1_4", 14, 14, 0, "Cichy alarm NAPAD"},
    {"CB2_0", 20, 20, 0, "Sygnalizuj czas na wejście"},
    {"CB2_1", 21, 21, 0, "Sygnalizuj czas na wyjście"},
    {"CB2_2", 22, 22, 0, "Sygnalizuj alarmy"},
    {"CB3_0", 30, 30, 0, "Użytkownik 4 - PRZYMUS"},
    {"CB3_1", 31, 31, 0, "Użytk. 5  - wył. tylko gdy zał."},
    {"CB3_2", 32, 32, 0, "3 błędne hasła - zdarzenie"},
    {"CB3_3", 33, 33, 0, "3 błędne hasła - alarm"},
    {"CB3_4", 34, 34, 0, "Alarm gdy brak manipulatora"},
    {"CB7_0", 70, 70, 8, "sygn. awarii do przeglądu"},
    {"CB7_1", 71, 61, 8, "głośny sabotaż tylko w czuw."},
    {"CB7_2", 72, 62, 8, "wygaś sygn. czuwania"},
    {"CB7_1n", 71, 71, 9, "sygn. pam. alamu do przeglądu"},
    {"CB4_0", 40, 40, 0, "Monitorowanie"},
    {"CB4_1", 41, 41, 0, "Blokada testu sygnałów tel."},
    {"CB4_2", 42, 42, 0, "Ground Start"},
    {"CB5_0", 50, 50, 0, "Downloading z zewnątrz"},
    {"CB5_1", 51, 51, 0, "Podwójne wywołanie"},
    {"CB6_0", 60, 60, 0, "Dozw. wejście w tryb serw."},
    {"CB5_3", 53, 53, 0, "Blokada DWNL gdy czuwa"},
    {"CB6_1", 61, 83, 0, "Sygnał POŻAR taki jak ALARM"},
    {"CB6_2", 62, 84, 0, "Potwierdzanie zał./wył./kas."},
    {"CB6_3", 63, 80, 0, "Odwrotna polaryzacja"},
    {"CB7_3", 73, 81, 8, "Odwrotna polaryzacja"},
    {"CB7_4", 74, 82, 8, "Odwrotna polaryzacja"},
    {"CB4_0b", 40, 40, 0, "Monitorowanie"},
    {"CB5_2", 52, 52, 0, ""},
    {"CB6_4", 64, 64, 0, ""},
}};

// Two digits for each byte, with the leading zero: the communication code needs exactly 16
// characters from its 8 bytes.
QString Hex2(uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

ControlDecl Label(const char* name, const QString& text, const QString& group)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = text, .group = group};
}

// The unit that stands after the field declared before it.
ControlDecl Unit(const char* name, const QString& text, const QString& group)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = text, .group = group, .style = kUnit};
}

ControlDecl Group(const char* name, const QString& caption, int row, int column, int rowSpan = 1)
{
    return {.kind = ControlKind::Group,
            .name = QString::fromLatin1(name),
            .caption = caption,
            .gridRow = row,
            .gridColumn = column,
            .rowSpan = rowSpan};
}

ControlDecl Spin(const char* name, const QString& group, FieldCodecPtr codec, int min, int max)
{
    return {.kind = ControlKind::SpinEdit,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{}, std::move(codec)},
            .min = min,
            .max = max};
}

// Passed to the controls as a function, not as a result, so the right is looked up at each call
// and not frozen when the page is built.
bool CodesRight() { return LoggedUserHas(rtCodes); }

ControlDecl CodeEdit(const char* name, const ParamDef& code, const QString& group)
{
    // The closures keep this address and run after the function has returned, so the argument must
    // be a definition that outlives the page.
    const ParamDef* p = &code;
    return {.kind = ControlKind::Edit,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{},
                    CustomText([p] { return ZolCommunicationCodeText(*p); },
                               [p](const QString& t) {
                                   // Checked where the store runs, not only by the edit's enabling.
                                   if (CodesRight()) WriteZolCommunicationCode(*p, t);
                               }),
                    CodesRight,
                    kNoMark | kFillDisabled},
            .maxLength = 16,
            .style = kPasswordChars,
            .keys = ZolHexKey};
}

// The button finds its edit by name, so the string must match the name of an edit declared on the
// same page. The condition is kept as a function and asked later.
ControlDecl Reveal(const char* name, const char* edit, std::function<bool()> allowed, const QString& group)
{
    return {.kind = ControlKind::RevealButton,
            .name = QString::fromLatin1(name),
            .group = group,
            .revealFor = QString::fromLatin1(edit),
            .revealAllowed = std::move(allowed)};
}

} // namespace

std::span<const ZolOptionBox> ZolOptionBoxes() { return kBoxes; }

// Returns a reference into the constant table, which stays valid for the whole run;
// ZolOptionBoxRow keeps its address. The comparison is case-sensitive, and an unknown name ends
// the program through qFatal, so a mistyped name shows up as soon as its page is built.
const ZolOptionBox& ZolOptionBoxOf(const char* name)
{
    for (const ZolOptionBox& b : kBoxes)
        if (qstrcmp(b.name, name) == 0) return b;
    qFatal("no Zol option box %s", name);
}

// The same box can sit on a different bit from version 9 on: CB7_2 has tag 72 in version 8 and 62
// in version 9. Go through this function instead of reading either tag directly.
int ZolOptionTag(const ZolOptionBox& box) { return ZolVersion >= 9 ? box.tagFrom9 : box.tag; }

// Not every selector has a parameter of its own: 5 is the second byte of iOpcjeT1 and 8 is the
// byte just before iOpcje4. Also, 6 and 7 lead to iOpcje4 and iOpcje5, so the number in the name
// is not the selector. Other values give an empty FieldRef.
FieldRef ZolOptionByte(int selector)
{
    switch (selector) {
    case 1: return FieldRef::Param(iOpcje1);
    case 2: return FieldRef::Param(iOpcje2);
    case 3: return FieldRef::Param(iOpcje3);
    case 4: return FieldRef::Param(iOpcjeT1);
    case 5: return FieldRef::Param(iOpcjeT1, 1);
    case 6: return FieldRef::Param(iOpcje4);
    case 7: return FieldRef::Param(iOpcje5);
    case 8: return FieldRef::Param(iOpcje4, -1);
    default: return FieldRef();
    }
}

BitRef ZolOptionBit(int tag)
{
    // A tag needs a selector of at least 1 and a bit from 0 to 7. Tag 61 passes and means selector
    // 6, bit 1; tags 5 and 68 are refused and give an empty reference.
    if (tag < 10 || tag % 10 > 7) return BitRef{FieldRef(), 0};
    return BitRef{ZolOptionByte(tag / 10), tag % 10};
}

// The flag works out its tag each time it is used, so it follows ZolVersion and reaches the right
// bit after the version changes. The pointer is good for that long because it points into the
// constant table.
ControlRow ZolOptionBoxRow(const char* name)
{
    const ZolOptionBox* b = &ZolOptionBoxOf(name);
    std::function<bool()> gate;
    // Boxes with a minimum of 0 keep an empty gate, meaning no condition. The others compare with
    // ZolVersion at each call; only the minimum itself is copied into the closure.
    if (b->minVersion > 0) gate = [min = b->minVersion] { return ZolVersion >= min; };
    return {QString::fromLatin1(b->name), TaggedFlag([b] { return ZolOptionTag(*b); }, ZolOptionBit), gate};
}

// The tag in the declaration is the one for the ZolVersion at the time of building, whereas the
// row inside it looks its tag up again on each use.
ControlDecl ZolOptionBoxDecl(const char* name, const QString& group)
{
    const ZolOptionBox& b = ZolOptionBoxOf(name);
    return {.kind = ControlKind::CheckBox,
            .name = QString::fromLatin1(b.name),
            .caption = QString::fromUtf8(b.caption),
            .group = group,
            .row = ZolOptionBoxRow(name),
            .tag = ZolOptionTag(b)};
}

// Keeps decimal digits only, which drops the A that fills the unused places of a short password:
// bytes 0x12, 0x34, 0xAA give "1234".
QString ZolServicePasswordText()
{
    const FieldRef f = FieldRef::Param(HasloSerw);
    QString digits;
    for (int i = 0; i < 3; ++i)
        for (QChar c : Hex2(f.Byte(i)))
            if (c.isDigit()) digits += c;
    return digits;
}

// The inverse of ZolServicePasswordText. Text is filled with A on the right up to six characters,
// so "1234" is stored as 0x12, 0x34, 0xAA. Filling with zeros would make the padding read back as
// digits. Characters after the sixth are ignored.
void WriteZolServicePassword(const QString& text)
{
    QString t = text;
    while (t.size() < 6) t += u'A';
    const FieldRef f = FieldRef::Param(HasloSerw);
    // Addresses the last of the three bytes before the first is written; the result is not used.
    f.Location(2);
    for (int i = 0; i < 3; ++i) f.SetByte(i, uint8_t(HexValue(t.mid(2 * i, 2))));
}

// All 8 bytes are shown in full, letters included, giving 16 characters. Unlike the service
// password, this code has no filler to drop.
QString ZolCommunicationCodeText(const ParamDef& code)
{
    const FieldRef f = FieldRef::Param(code);
    QString text;
    for (int i = 0; i < 8; ++i) text += Hex2(f.Byte(i));
    return text;
}

void WriteZolCommunicationCode(const ParamDef& code, const QString& text)
{
    // Only a complete code is stored. A shorter or longer text leaves all 8 bytes as they were,
    // instead of being padded or cut.
    if (text.size() != 16) return;
    const FieldRef f = FieldRef::Param(code);
    f.Location(7);
    for (int i = 0; i < 8; ++i) f.SetByte(i, uint8_t(HexValue(text.mid(2 * i, 2))));
}

// Names lie one after the other at a fixed length and n counts from 1: the third name starts at 2
// * kNameFieldLength. For a parameter with a single name, such as OpisUzM, n is 1.
FieldRef ZolNameField(const ParamDef& names, int n) { return FieldRef::Param(names, kNameFieldLength * (n - 1)); }

QString ZolNameText(const FieldRef& name)
{
    name.Location(kNameFieldLength - 1);
    return NameFieldText(PanelData, name.Location(), 1);
}

// Compares the texts, not the bytes, at the same location in the data and in its copy. Bytes that
// differ but read as the same text are therefore not marked as a change.
bool ZolNameChanged(const FieldRef& name)
{
    name.Location(kNameFieldLength - 1);
    return NameFieldText(PanelData, name.Location(), 1) != NameFieldText(PanelDataCopy, name.Location(), 1);
}

// Text longer than the field is cut, so that a name cannot run into the one stored after it.
void WriteZolName(const FieldRef& name, const QString& text)
{
    name.Location(kNameFieldLength - 1);
    WriteNameField(PanelData, name.Location(), 1, text.left(kNameFieldLength));
}

// The caller's function maps a cell to its name field, and reading, marking and storing all go
// through it, so they cannot end up on different names. Each closure has its own copy of that
// function, because the codec is used after this call returns.
CellCodec ZolNameCells(std::function<FieldRef(GridCell)> field)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [field](GridCell g) { return ZolNameText(field(g)); };
    c.changed = [field](GridCell g) { return ZolNameChanged(field(g)); };
    c.editMask = [](GridCell) { return QStringLiteral("cccccccccccccccc;1; "); };
    c.chars = [](GridCell) { return TextChars(Cp1250NameHolds); };
    c.store = [field](GridCell g, const QString& v) { WriteZolName(field(g), v); };
    return c;
}

QString ZolPhoneText(const ParamDef& number)
{
    const FieldRef f = FieldRef::Param(number);
    f.Location(kPhoneNumberBytes - 1);
    return PhoneNumberTextZol(PanelData, f.Location());
}

// Both numbers are decoded before the comparison, so a change is what the user would see as a
// different number, not just a different byte.
bool ZolPhoneChanged(const ParamDef& number)
{
    const FieldRef f = FieldRef::Param(number);
    f.Location(kPhoneNumberBytes - 1);
    return PhoneNumberTextZol(PanelData, f.Location()) != PhoneNumberTextZol(PanelDataCopy, f.Location());
}

// The hex digit A is missing on purpose of the set: a telephone number takes 0 to 9 and B to F,
// while ZolHexKey also lets A through. The rule is static and so is built on the first key only.
QChar ZolPhoneKey(QChar key)
{
    static const KeyRule rule = KeepOnly(QStringLiteral("0123456789BCDEF"), true);
    return rule(key);
}

QChar ZolHexKey(QChar key)
{
    static const KeyRule rule = KeepOnly(QStringLiteral("0123456789ABCDEF"), true);
    return rule(key);
}

QString ZolSeconds() { return LoadStr(kUnitSecondsText); }
QString ZolMinutes() { return LoadStr(kUnitMinutesText); }

// Groups are placed by row and column: the keypad options and the names each take a column of
// three rows, and columns 1 and 2 hold three groups each. Fields join a group by its name, so a
// group must be pushed under the same string that its fields carry.
PageDecl ZolOptionsPageDecl()
{
    PageDecl page{QStringLiteral("ZolOptionsPage"), 520, {}, {}};
    std::vector<ControlDecl>& c = page.controls;
    const QString keypad = QStringLiteral("GroupBox1"), dialer = QStringLiteral("GroupBox2"),
                  service = QStringLiteral("GroupBox3"), clock = QStringLiteral("GroupBox4"),
                  dwnl = QStringLiteral("GroupBox5"), password = QStringLiteral("GroupBox6"),
                  names = QStringLiteral("GroupBox7"), times = QStringLiteral("GroupBox8");

    c.push_back(Group("GroupBox1", QStringLiteral("Opcje manipulatora"), 0, 0, 3));
    // CB7_1 and CB7_1n both belong here. The second is gated to version 9, where the first has
    // moved to tag 61, so they do not work on the same bit.
    for (const char* n : {"CB1_0", "CB1_1", "CB1_2", "CB1_3", "CB1_4", "CB2_0", "CB2_1", "CB2_2", "CB3_0", "CB3_1",
                          "CB3_2", "CB3_3", "CB3_4", "CB7_0", "CB7_1", "CB7_2", "CB7_1n"})
        c.push_back(ZolOptionBoxDecl(n, keypad));
    // Mask 0x18 covers bits 3 and 4 of iOpcje2; the boxes CB2_0 to CB2_2 use bits 0 to 2 of the
    // same byte. The values stand in the order of the items, so 0x10 is the third one, "auto
    // (klaw.)".
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RG2_34"),
                 .caption = QStringLiteral("Podświetlenie"),
                 .group = keypad,
                 .row = {{}, MaskedChoice(FieldRef::Param(iOpcje2), 0x18, {0x00, 0x08, 0x10, 0x18})},
                 .items = {QStringLiteral("Brak"), QStringLiteral("stałe"), QStringLiteral("auto (klaw.)"),
                           QStringLiteral("auto (kl.+we.)")}});

    c.push_back(Group("GroupBox2", QStringLiteral("Opcje dialera"), 0, 1));
    for (const char* n : {"CB4_0", "CB4_1", "CB4_2", "CB5_0", "CB5_1"}) c.push_back(ZolOptionBoxDecl(n, dialer));
    // Bit 4 of iOpcjeT1, set for tone dialling. The next group uses bit 3, and the boxes with tags
    // 40 to 42 use bits 0 to 2, so the masks must stay apart within this byte.
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RG_T1_4"),
                 .caption = QStringLiteral("Wybieranie"),
                 .group = dialer,
                 .row = {{}, MaskedChoice(FieldRef::Param(iOpcjeT1), 0x10, {0x00, 0x10})},
                 .items = {QStringLiteral("Impulsowe"), QStringLiteral("Tonowe")}});
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RG_T1_3"),
                 .caption = QStringLiteral("Wybieranie impulsowe"),
                 .group = dialer,
                 .row = {{}, MaskedChoice(FieldRef::Param(iOpcjeT1), 0x08, {0x00, 0x08})},
                 .items = {QStringLiteral("1/2"), QStringLiteral("1/1,5")}});
    c.push_back(Label("Label1", QStringLiteral("Ilość dzwonków:"), dialer));
    // Shown: the low three bits; stored: the value as the whole byte.
    c.push_back(Spin("SE_dz", dialer, NumberBits(FieldRef::Param(IleDzwonk), 0, 0x07, 0xFF, 0xFF), 0, 7));
    c.push_back(Label("Label2", QStringLiteral("Opóźnienie awarii tel.:"), dialer));
    c.push_back(Spin("SE_tdel", dialer, ByteNumber(FieldRef::Param(iMaxBrakTel)), 0, 99));

    c.push_back(Group("GroupBox3", QStringLiteral("Opcje serwisowe"), 1, 1));
    for (const char* n : {"CB6_0", "CB5_3"}) c.push_back(ZolOptionBoxDecl(n, service));

    c.push_back(Group("GroupBox8", QString(), 2, 1));
    c.push_back(Label("Label3", QStringLiteral("Czas na wyjście:"), times));
    c.push_back(Spin("SE_TWY", times, ByteNumber(FieldRef::Param(iCzasNaWy)), 0, 255));
    c.push_back(Unit("SE_TWYUnit", ZolSeconds(), times));
    c.push_back(Label("Label4", QStringLiteral("Czas alarmu w manip.:"), times));
    c.push_back(Spin("SE_TAL", times, ByteNumber(FieldRef::Param(iCzasAlMan)), 0, 255));
    c.push_back(Unit("SE_TALUnit", ZolSeconds(), times));

    c.push_back(Group("GroupBox4", QStringLiteral("Korekta zegara"), 0, 2));
    {
        // The spin edit shows a signed number, while the panel keeps it in a coded byte.
        // ClockCorrectionValue and ClockCorrectionByte convert between them and must be used as a
        // pair; the changed test compares the raw bytes.
        ControlDecl kor = Spin("SpinEdit_kor", clock,
                               CustomInt([] { return ClockCorrectionValue(FieldRef::Param(kor_RTC).Byte()); },
                                         [](int v) { FieldRef::Param(kor_RTC).SetByte(0, ClockCorrectionByte(v)); },
                                         [] {
                                             const FieldRef f = FieldRef::Param(kor_RTC);
                                             return f.Byte() != f.CopyByte();
                                         }),
                               -19, 19);
        // Edit1 shows the same byte in hex, so it has to be filled again whenever the correction
        // changes.
        kor.row.refills = {QStringLiteral("Edit1")};
        c.push_back(std::move(kor));
    }
    c.push_back(Unit("Label5", QStringLiteral("sek./24h"), clock));
    // Display only: the store function is empty, so the correction can be written through
    // SpinEdit_kor alone.
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("Edit1"),
                 .group = clock,
                 .row = {{}, CustomText([] { return Hex2(FieldRef::Param(kor_RTC).Byte()); }, [](const QString&) {}),
                         {}, kNoMark | kFillDisabled},
                 .style = kReadOnly | kDisabled});

    c.push_back(Group("GroupBox5", QStringLiteral("Downloading"), 1, 2));
    c.push_back(Label("Label6", QStringLiteral("Nr telefonu do centrali:"), dwnl));
    // The panel's number is kept with the data file, never marked.
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("EditTelDwnl"),
                 .group = dwnl,
                 .row = {{}, CustomText([] { return PanelPhoneNumber; }, [](const QString& t) { PanelPhoneNumber = t; }),
                         {}, kNoMark},
                 .maxLength = 16,
                 .style = kOverwriteFull,
                 .keys = KeepOnly(QStringLiteral(",0123456789DEFW"), true)});
    c.push_back(Label("Label7", QStringLiteral("Nr telefonu do komputera:"), dwnl));
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("TelDwnlPC"),
                 .group = dwnl,
                 .row = {{},
                         CustomText([] { return ZolPhoneText(NrKomp); },
                                    [](const QString& t) {
                                        const FieldRef f = FieldRef::Param(NrKomp);
                                        f.Location(kPhoneNumberBytes - 1);
                                        WritePhoneNumberZol(t, PanelData, f.Location());
                                    },
                                    [] { return ZolPhoneChanged(NrKomp); })},
                 .maxLength = 16,
                 .style = kOverwriteFull,
                 .keys = ZolPhoneKey});
    c.push_back(Label("Label8", QStringLiteral("Hasło komunikacji centrali:"), dwnl));
    c.push_back(CodeEdit("Edit2", HasCent, dwnl));
    // Uses the same right as the store in CodeEdit: a user who may not change the code may not
    // reveal it either.
    c.push_back(Reveal("SpeedButton1", "Edit2", CodesRight, dwnl));
    c.push_back(Label("Label9", QStringLiteral("Hasło komunikacji komp.:"), dwnl));
    c.push_back(CodeEdit("Edit3", HasKomp, dwnl));
    c.push_back(Reveal("SpeedButton2", "Edit3", CodesRight, dwnl));

    c.push_back(Group("GroupBox6", QStringLiteral("Hasło serwisowe"), 2, 2));
    // Shown only: it cannot be typed into, and showing it stores nothing.
    c.push_back({.kind = ControlKind::Edit,
                 .name = QStringLiteral("Edit4"),
                 .group = password,
                 .row = {{}, CustomText(ZolServicePasswordText, WriteZolServicePassword), {}, kNoMark | kFillDisabled},
                 .maxLength = 6,
                 .style = kPasswordChars | kDisabled,
                 .keys = KeepOnly(QStringLiteral("0123456789"), false)});
    // The service password has a stricter condition than the communication codes: it is revealed
    // to the main user, not to everyone with the codes right.
    c.push_back(Reveal("SpeedButton3", "Edit4", LoggedUserIsMain, password));

    // Names of the inputs and users.
    c.push_back(Group("GroupBox7", QStringLiteral("Nazwy"), 0, 3, 3));
    GridShape inputs{2, 6, 1, 1, {30, 140}, {{0, 0, QStringLiteral("Nr")}, {1, 0, QStringLiteral("Nazwa wejścia")}}};
    for (int r = 1; r <= 5; ++r) inputs.texts.push_back({0, r, QString::number(r)});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_NazwyW"), .group = names, .grid = inputs});
    GridShape users{2, 7, 1, 1, {30, 140}, {{0, 0, QStringLiteral("Nr")}, {1, 0, QStringLiteral("Użytkownik")},
                                            {0, 1, QStringLiteral("M")}}};
    // Row 1 is the master, marked M, so user numbers lag the rows by one: row 2 shows 1 and row 6
    // shows 5.
    for (int r = 2; r <= 6; ++r) users.texts.push_back({0, r, QString::number(r - 1)});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_NazwyU"), .group = names, .grid = users});

    page.grids.push_back({QStringLiteral("SG_NazwyW"),
                          {{1, 1, 1, 5, ZolNameCells([](GridCell g) { return ZolNameField(OpisWe0, g.row); })}}});
    // The master's name has its own parameter, hence two ranges. User rows start at 2, so row 2 is
    // name 1 of OpisUz1. The grid SG_KodySTR on the monitoring page has the master last, in row 6,
    // so row numbers cannot be carried over from one grid to the other.
    page.grids.push_back({QStringLiteral("SG_NazwyU"),
                          {{1, 1, 1, 1, ZolNameCells([](GridCell) { return ZolNameField(OpisUzM, 1); })},
                           {1, 1, 2, 6, ZolNameCells([](GridCell g) { return ZolNameField(OpisUz1, g.row - 1); })}}});
    return page;
}

} // namespace zel
