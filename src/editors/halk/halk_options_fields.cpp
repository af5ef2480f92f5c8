/*
 * Turns the panel's setting bytes into the rows, controls and grids of the options page, and typed
 * or picked values back into bytes. HalkOptionsPageDecl lists the groups and controls; check boxes
 * come from the table kBoxes, whose Tags HalkOptionBit splits into byte and bit, and grid cells
 * get their codecs in HalkOptionGrids, which call the timer and keypad helpers. Several settings
 * share a byte, so the writers here keep the neighbouring bits and the change tests compare just
 * their own part. Groups, grids and pick lists are tied together by their name strings.
 */
#include "editors/halk/halk_options_fields.h"

#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/users.h"
#include "core/value_texts.h"
#include "editors/common/key_rules.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

#include <algorithm>
#include <array>

namespace zel {

namespace {

// The name is the key by which the page declarations find an entry, so a renamed box must be
// renamed there too. Example of a Tag: 20 is 1 * 16 + 4, bit 4 of option byte 1; 87 is 5 * 16 + 7,
// bit 7 of option byte 5.
constexpr std::array<HalkOptionBox, 28> kBoxes = {{
    {"CheckBox1", 20, 1, "Drukowanie bieżące"},
    {"CheckBox2", 19, 1, "Auto-LF"},
    {"CheckBox3", 23, 1, "Powiadamianie słowne"},
    {"CheckBox4", 22, 1, "Monitorowanie"},
    {"CheckBox5", 21, 1, "Odpowiadanie na tel."},
    {"CheckBox6", 39, 1, "Downloading z zewnątrz"},
    {"CheckBox7", 37, 1, "Podwójny komunikat"},
    {"CheckBox8", 36, 1, "Ground Start"},
    {"CheckBox9", 35, 1, "Bez testu sygnału centrali tel."},
    {"CheckBox10", 34, 1, "Bez testu odebrania telefonu"},
    {"CheckBox11", 32, 1, "Podwójne wywołanie"},
    {"CheckBox12", 55, 3, "Tryb serwisowy niedostępny w czuwaniu"},
    {"CheckBox13", 54, 3, "Downloading niedostępny w czuwaniu"},
    {"CheckBox14", 53, 3, "Alarm po czasie na wyjście, jeśli nar. wejścia"},
    {"CheckBox15", 52, 3, "Alarmy POŻAR niezależne w strefach"},
    {"CheckBox16", 51, 3, "Alarmy z klawiatur niezależne w strefach"},
    {"CheckBox17", 71, 4, "Blokada trybu serwisowego"},
    {"CheckBox18", 68, 4, "Globalny zasięg haseł użytkowników"},
    {"CheckBox19", 70, 4, "Obsługa modułu ster. tel."},
    {"CheckBox20", 50, 3, "Zawieszanie monitorowania"},
    {"CheckBox21", 85, 5, "Tryb Serwisowy tylko w jednej strefie"},
    {"CheckBox22", 86, 5, "Automatyczne kasowanie liczników Auto-Reset"},
    {"CheckBox23", 87, 5, "Nie załączaj czuwania przy awarii akumulatora"},
    {"CheckBox24", 84, 5, "Komunikat serwisowy po alarmie sabotażowym"},
    {"CheckBox25", 83, 6, "Sygnalizacja awarii do skasowania"},
    {"CheckBox26", 82, 6, "Głośny alarm sabotażow tylko w czuwaniu"},
    {"CheckBox27", 81, 6, "Ogranicz ilość alarmów do 3 z jednej linii"},
    {"CB_vis", 80, 1, "Monitorowanie radiowe"},
}};

// Nibble n (1..4) of a two-byte field: 1 = high nibble of the first byte,
// 2 its low nibble, 3 and 4 the same of the second byte.
int FieldNibble(uint8_t first, uint8_t second, int n)
{
    const uint8_t b = n <= 2 ? first : second;
    return n % 2 ? b >> 4 : b & 0x0F;
}

FieldRef TimerField(int timer)
{
    // The index is not checked, so `timer` must be 1..4; the grid rows that call this are limited
    // to that range.
    static const ParamDef* const kTimers[4] = {&timer_0, &timer_1, &timer_2, &timer_3};
    return FieldRef::Param(*kTimers[timer - 1]);
}

// One time cell fills two bytes, so both take part in the comparison.
bool TimeCellChanged(const FieldRef& f) { return f.BytesChanged(2); }

std::function<bool()> FromType(int type)
{
    // Types 0 and 1 give an empty function, meaning no condition. Otherwise PanelType is read at
    // each call, so the answer follows a panel type set after the rows were made.
    if (type <= 1) return {};
    return [type] { return PanelType >= type; };
}

} // namespace

std::span<const HalkOptionBox> HalkOptionBoxes() { return kBoxes; }

FieldRef HalkOptionByte(int selector)
{
    switch (selector) {
    case 1: return FieldRef::Param(ee_swtch1);
    case 2: return FieldRef::Param(ee_swtch2);
    case 3: return FieldRef::Param(ee_swtch3);
    case 4: return FieldRef::Param(ee_swtch4);
    case 5:
        // The place of byte 5 depends on PanelType, so it is given as a function that makes the
        // choice instead of an address fixed here. Below type 5 the result is an empty FieldRef.
        return FieldRef::Resolved([] {
            if (PanelType >= 6) return FieldRef::Fixed(kHalkOptionByte5);
            if (PanelType == 5) return FieldRef::Param(_zd_str0, 5);
            return FieldRef();
        });
    default: return FieldRef();
    }
}

// Tag 55 gives 55 >> 4 = 3 and 55 & 7 = 7, so bit 7 of ee_swtch3. Bit 3 of the Tag takes no part:
// 80 and 88 would name the same bit.
BitRef HalkOptionBit(int tag) { return BitRef{HalkOptionByte(tag >> 4), tag & 7}; }

bool HalkOptionBoxOnStationsPage(const char* name)
{
    return qstrcmp(name, "CheckBox20") == 0 || qstrcmp(name, "CB_vis") == 0;
}

const PanelFamilyTraits& HalkFamily()
{
    // Made once, on the first call, and kept until the program ends, so the returned reference may
    // be stored. The values are positional: HalkHasOptionByte4 stands twice because it answers two
    // separate traits, and a changed order would mix up the functions.
    static const PanelFamilyTraits traits{HalkOptionBit,      HalkEscapedPhoneNumbers, HalkPackedServicePassword,
                                          HalkHasOptionByte4, HalkHasOptionByte4,      PhoneNumberKeys()};
    return traits;
}

ControlDecl HalkOptionBoxDecl(const char* name, const QString& group)
{
    // Names are compared by content and the first match wins. Captions hold Polish letters and are
    // read as UTF-8, while the names are plain ASCII. The row is looked up by the same name in
    // HalkOptionBoxRow, so caption, Tag and row come from one table entry.
    for (const HalkOptionBox& b : kBoxes)
        if (qstrcmp(b.name, name) == 0)
            return {.kind = ControlKind::CheckBox,
                    .name = QString::fromLatin1(b.name),
                    .caption = QString::fromUtf8(b.caption),
                    .group = group,
                    .row = HalkOptionBoxRow(name),
                    .tag = b.tag};
    // A name missing from the table ends the program here, so a misspelt entry in a page
    // declaration shows up as soon as the page is declared.
    qFatal("no option box %s", name);
}

ControlRow HalkOptionBoxRow(const char* name)
{
    for (const HalkOptionBox& b : kBoxes)
        if (qstrcmp(b.name, name) == 0)
            return OptionBoxRow(HalkFamily(), QString::fromLatin1(b.name), b.tag, FromType(b.fromType));
    qFatal("no option box %s", name);
}

int OutputTransmissionItem(uint8_t optionByte2, uint8_t optionByte3)
{
    // Bit 1 of byte 2 is the main switch: while it is clear, the bits of byte 3 do not count. With
    // it set, bit 1 of byte 3 is tested before bit 0, so low bits 3 give item 2, 2 gives 2, 1
    // gives 3 and 0 gives 1.
    if (!(optionByte2 & 0x02)) return 0;
    if (optionByte3 & 0x02) return 2;
    if (optionByte3 & 0x01) return 3;
    return 1;
}

// The argument selects the shared overload that takes the packing flag, so this does not call
// itself. Reading and writing ask for the same flag and thus agree on the layout.
QString ServicePasswordText() { return ServicePasswordText(HalkPackedServicePassword()); }

void WriteServicePassword(const QString& text) { WriteServicePassword(text, HalkPackedServicePassword()); }

int TimerFunction(int timer)
{
    // With tim_fun holding 0x12 0x34, timers 1 to 4 have the functions 1, 2, 3 and 4.
    const FieldRef f = FieldRef::Param(tim_fun);
    return FieldNibble(f.Byte(0), f.Byte(1), timer);
}

void SetTimerFunction(int timer, int function)
{
    const FieldRef f = FieldRef::Param(tim_fun);
    const int index = timer <= 2 ? 0 : 1;
    const uint8_t b = f.Byte(index);
    const uint8_t v = uint8_t(function & 0x0F);
    // Two timers share a byte, so the other timer's nibble is read and put back. Odd timers use
    // the high nibble: with 0x35 stored, function 11 makes it 0xB5 for timer 1 and 0x3B for timer
    // 2. Of a function above 15 only the low four bits are kept.
    f.SetByte(index, timer % 2 ? uint8_t((b & 0x0F) | (v << 4)) : uint8_t((b & 0xF0) | v));
}

QString TimerFunctionCellText(int timer, int function)
{
    QString text = TimerFunctionText(uint8_t(function), true);
    // Function 7 also names a letter that follows the timer's number: A for timer 1, up to D for
    // timer 4.
    if (function == 7) text += u' ' + QChar(u'A' + timer - 1);
    return text;
}

QString KeypadAddressCell(int line, int col)
{
    const FieldRef f = FieldRef::Param(adr_man);
    const int nibble = FieldNibble(f.Byte(0), f.Byte(1), line);
    // The values 0 and 15 put a dash in all four columns instead of flags.
    if (nibble == 0 || nibble == 15) return QStringLiteral("  -");
    // Column 1 is the highest bit of the nibble and column 4 the lowest. Nibble 5 (binary 0101)
    // therefore flags columns 2 and 4, that is B and D.
    return (nibble >> (4 - col)) & 1 ? kFlagCellText : QString();
}

QStringList HalkGlobalTimeTitles() { return GlobalTimeTitles(); }

namespace {

ControlDecl Group(const char* name, const QString& caption, int row, int column)
{
    return {.kind = ControlKind::Group, .name = QString::fromLatin1(name), .caption = caption, .gridRow = row, .gridColumn = column};
}

ControlDecl OptionBoxDecl(const char* name, const QString& group) { return HalkOptionBoxDecl(name, group); }

template <typename Decls>
void Append(std::vector<ControlDecl>& to, Decls&& from)
{
    // The elements are moved out of `from`, so pass a temporary, as the calls below do; a named
    // list would be left with emptied entries.
    for (auto& d : from) to.push_back(std::move(d));
}

} // namespace

PageDecl HalkOptionsPageDecl()
{
    // The control list starts empty and is filled through `c` below. The grids' rows come ready
    // from HalkOptionGrids and belong to the grid controls of the same names, so SG_TMR and SG_ADR
    // must be spelt alike in both functions.
    PageDecl page{QStringLiteral("HalkOptionsPage"), 1010, {}, HalkOptionGrids()};
    // In four columns: the global parameters, RG_56 and the clock
    // correction; the printing options, the keypad addresses and the
    // service password; the dialer options; the panel options and
    // downloading.
    page.columns = true;
    std::vector<ControlDecl>& c = page.controls;
    // These texts must equal the names given to Group() below, since a control refers to its group
    // by name.
    const QString global = QStringLiteral("GroupBox5"), printing = QStringLiteral("GroupBox6"),
                  dialer = QStringLiteral("GroupBox7"), clock = QStringLiteral("GroupBox9"),
                  keypads = QStringLiteral("GroupBoxAdr"), options = QStringLiteral("GroupBox8"),
                  dwnl = QStringLiteral("GroupBoxDwnl"), service = QStringLiteral("GroupBoxSerw");

    // Global parameters: times, timers with their pick list, counting inputs.
    c.push_back(Group("GroupBox5", QStringLiteral("Parametry globalne"), 0, 0));
    c.push_back(GlobalTimesGrid(global));
    // Five columns and five rows, the first of each for headings, which leaves cells 1..4 by 1..4
    // as the codecs in HalkOptionGrids expect. Heading texts are given as column, row, text.
    GridShape timers{5, 5, 1, 1, {40, 50, 50, 150, 20}, {}};
    const char* const tmrTitles[] = {"Timer", "Zał.", "Wył.", "Funkcja", "P"};
    for (int col = 0; col < 5; ++col) timers.texts.push_back({col, 0, QString::fromUtf8(tmrTitles[col])});
    for (int r = 1; r <= 4; ++r) timers.texts.push_back({0, r, u' ' + QString::number(r)});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_TMR"), .group = global, .grid = timers});
    // HalkOptionGrids names this list as the pick list of SG_TMR.
    c.push_back({.kind = ControlKind::PickList, .name = QStringLiteral("ListBox1"), .group = global});
    c.push_back(CountingInputsGrid(global));

    // Printing options.
    c.push_back(Group("GroupBox6", QStringLiteral("Opcje drukowania"), 0, 1));
    c.push_back(OptionBoxDecl("CheckBox1", printing));
    // Speed is bit 2 of ee_swtch1 and parity, below, bits 0 and 1. The check boxes with Tags 19 to
    // 23 own bits 3 to 7 of the same byte, so the masks must not grow.
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RG_BPS"),
                 .caption = QStringLiteral("Transmisja"),
                 .group = printing,
                 .row = {{}, MaskedChoice(FieldRef::Param(ee_swtch1), 0x04, {0, 0x04}), {}, kFillStores},
                 .items = {QStringLiteral("1200"), QStringLiteral("2400")}});
    c.push_back(OptionBoxDecl("CheckBox2", printing));
    // Only the names of odd and even parity depend on the edition; the stored values stay the
    // same.
    const bool german = EditionCode() == QLatin1String("GE");
    // Parity: bit 1 clear is none (bit 0 cleared with it).
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RG_PA"),
                 .caption = QStringLiteral("Parzystość"),
                 .group = printing,
                 .row = {{}, MaskedChoice(FieldRef::Param(ee_swtch1), 0x03, {0, 2, 3}), {}, kFillStores},
                 .items = {QStringLiteral("Brak"), german ? QStringLiteral("ungerade") : QStringLiteral("Odd"),
                           german ? QStringLiteral("gerade") : QStringLiteral("Even")}});
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RG_56"),
                 .caption = QStringLiteral("Transmisja na OUT") + QStringLiteral("5/6"),
                 .row = {{},
                    CustomInt(
                        [] {
                            // This choice is spread over two option bytes, so it has its own
                            // functions for reading, writing and comparing instead of a masked
                            // choice.
                            return OutputTransmissionItem(FieldRef::Param(ee_swtch2).Byte(),
                                                          FieldRef::Param(ee_swtch3).Byte());
                        },
                        [](int item) {
                            const FieldRef b2 = FieldRef::Param(ee_swtch2), b3 = FieldRef::Param(ee_swtch3);
                            // The three bits are cleared first, so no bit of the former choice
                            // survives, and the others, which belong to check boxes, are kept.
                            // Item 2 then sets bit 1 in both bytes, item 3 sets bit 1 of byte 2
                            // and bit 0 of byte 3, item 1 only the bit in byte 2.
                            uint8_t v2 = b2.Byte() & ~0x02, v3 = b3.Byte() & ~0x03;
                            if (item >= 1) v2 |= 0x02;
                            if (item == 2) v3 |= 0x02;
                            if (item == 3) v3 |= 0x01;
                            b2.SetByte(0, v2);
                            b3.SetByte(0, v3);
                        },
                        [] {
                            // The decoded items are compared, not the bytes. A check box changed
                            // in the same byte does not mark this group, nor do different low bits
                            // of byte 3 while the main switch is off in both.
                            const FieldRef b2 = FieldRef::Param(ee_swtch2), b3 = FieldRef::Param(ee_swtch3);
                            return OutputTransmissionItem(b2.Byte(), b3.Byte()) !=
                                   OutputTransmissionItem(b2.CopyByte(), b3.CopyByte());
                        }),
                         {}, kFillStores},
                 .gridRow = 1,
                 .items = {QStringLiteral("Nie"), QStringLiteral("Format PC16OUT"), QStringLiteral("Format UA"),
                           QStringLiteral("Format LV&&BY")}});

    // Dialer options.
    c.push_back(Group("GroupBox7", QStringLiteral("Opcje dialera"), 0, 2));
    for (const char* n : {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9",
                          "CheckBox10", "CheckBox11"})
        c.push_back(OptionBoxDecl(n, dialer));
    Append(c, DialingControls(HalkFamily(), dialer));
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Label1"), .caption = QStringLiteral("Ilość dzwonków:"),
                 .group = dialer});
    // The mask 0x07 covers three bits, which matches the range 0..7 of the spin box; a larger
    // maximum would not fit.
    c.push_back({.kind = ControlKind::SpinEdit,
                 .name = QStringLiteral("SE_dz"),
                 .group = dialer,
                 .row = {{}, NumberBits(FieldRef::Param(ee_ilrng), 0, 0x07, 0xFF, 0xFF), {}, kFillStores},
                 .min = 0,
                 .max = 7});
    Append(c, TroubleDelayControls(dialer));

    // Clock correction and keypad addresses.
    c.push_back(Group("GroupBox9", QStringLiteral("Korekta zegara"), 2, 0));
    Append(c, ClockCorrectionControls(HalkFamily(), clock));
    c.push_back(Group("GroupBoxAdr", QStringLiteral("Adresy manipulatorów"), 1, 1));
    GridShape addresses{5, 5, 1, 1, {50, 20, 20, 20, 20}, {}};
    for (int col = 1; col <= 4; ++col) addresses.texts.push_back({col, 0, u' ' + QString(QChar(u'A' + col - 1))});
    for (int r = 1; r <= 4; ++r) addresses.texts.push_back({0, r, QStringLiteral("CLK ") + QString::number(r)});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_ADR"), .group = keypads, .style = kDisabled,
                 .grid = addresses});

    // Panel options.
    c.push_back(Group("GroupBox8", QStringLiteral("Opcje"), 0, 3));
    // CheckBox20 is left out here, and CB_vis appears in no list of this page: they are the two
    // names HalkOptionBoxOnStationsPage accepts. A box moved between the pages needs both places
    // changed.
    for (const char* n : {"CheckBox12", "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16", "CheckBox17",
                          "CheckBox18", "CheckBox19", "CheckBox21", "CheckBox22", "CheckBox23", "CheckBox24",
                          "CheckBox25", "CheckBox26", "CheckBox27"})
        c.push_back(OptionBoxDecl(n, options));

    // Downloading and the service password.
    c.push_back(Group("GroupBoxDwnl", QStringLiteral("Downloading"), 1, 3));
    Append(c, DownloadingControls(HalkFamily(), dwnl));
    c.push_back(Group("GroupBoxSerw", QStringLiteral("Hasło serwisowe"), 2, 1));
    Append(c, ServicePasswordControls(HalkFamily(), service));
    return page;
}

// Builds the whole declaration anew and keeps just its rows, so rows and page cannot drift apart.
std::vector<ControlRow> HalkOptionRows() { return DeclaredRows(HalkOptionsPageDecl()); }

std::vector<GridRows> HalkOptionGrids()
{
    std::vector<GridRows> grids = GlobalParameterGrids();

    // Timers 1..4: switch-on and switch-off times, function, mode bit.
    CellCodec times;
    times.kind = CellKind::Value;
    // The row selects the timer's field and the column the time in it: column 1 starts at byte 0,
    // column 2 at byte 2. The codec functions hold copies of this lambda because they outlive the
    // call that makes them.
    auto timeField = [](GridCell c) { return TimerField(c.row).At(2 * (c.col - 1)); };
    times.text = [timeField](GridCell c) { return BcdTimeText(timeField(c).Location()); };
    times.changed = [timeField](GridCell c) { return TimeCellChanged(timeField(c)); };
    times.editMask = [](GridCell) { return QStringLiteral("90:00"); };
    times.store = [timeField](GridCell c, const QString& v) { WriteBcdTime(timeField(c).Location(), v); };

    CellCodec function;
    function.kind = CellKind::Value;
    function.text = [](GridCell c) { return TimerFunctionCellText(c.row, TimerFunction(c.row)); };
    // Compares this timer's nibble alone; a change to the other timer in the same byte leaves the
    // cell unmarked.
    function.changed = [](GridCell c) {
        const FieldRef f = FieldRef::Param(tim_fun);
        return FieldNibble(f.Byte(0), f.Byte(1), c.row) != FieldNibble(f.CopyByte(0), f.CopyByte(1), c.row);
    };
    function.editMask = [](GridCell) { return QStringLiteral("A"); };
    // Only the first character is edited. Here and in pickIndex it is taken as the function's
    // number in hex, so the cell text has to begin with that digit.
    function.editText = [](GridCell, const QString& cellText) { return cellText.left(1); };
    function.store = [](GridCell c, const QString& v) {
        // Blank input leaves the stored function as it was. Numbers past the last function become
        // 0: "B" stores 11, while "C" is 12 and stores 0.
        if (v.trimmed().isEmpty()) return;
        const uint32_t f = HexValue(v.left(1));
        SetTimerFunction(c.row, f > 11 ? 0 : int(f));
    };
    function.pickItems = [](GridCell) { return NumberedItems(0, 11, TimerFunctionText); };
    // The list starts at function 0, so list index and function number are the same and need no
    // conversion in either direction.
    function.pickIndex = [](GridCell, const QString& cellText) { return int(HexValue(cellText.left(1))); };
    function.pickStore = [](GridCell c, int index) { SetTimerFunction(c.row, index); };

    // The bits run against the rows: timer 1 is bit 3 of ee_swtch4 and timer 4 is bit 0. The check
    // boxes in this byte use bits 4, 6 and 7.
    CellCodec mode = BitCells([](GridCell c) { return BitRef{FieldRef::Param(ee_swtch4), 4 - c.row}; });
    // `usable` and `greyed` must stay opposites, so that a cell looks disabled exactly when it
    // cannot be used.
    mode.usable = [](GridCell) { return HalkHasTimerModes(); };
    mode.greyed = [](GridCell) { return !HalkHasTimerModes(); };

    grids.push_back({QStringLiteral("SG_TMR"),
                     {{1, 2, 1, 4, times}, {3, 3, 1, 4, function}, {4, 4, 1, 4, mode}},
                     QStringLiteral("ListBox1")});

    // Keypad addresses, shown only.
    CellCodec address = TextCells([](GridCell c) { return KeypadAddressCell(c.row, c.col); });
    // The grey shade and `usable` returning false go together: the addresses are displayed, and no
    // store function is set for them here.
    address.shade = [](GridCell) { return CellShade{CellShade::ButtonFace, {}}; };
    address.usable = [](GridCell) { return false; };
    grids.push_back({QStringLiteral("SG_ADR"), {{1, 4, 1, 4, address}}});
    return grids;
}

} // namespace zel
