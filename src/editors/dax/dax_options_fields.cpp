/*
 * Declares the options page by filling a list of grids and a list of controls, partly from local
 * tables and partly from rows shared with other editors. The controls read the live panel data
 * through functions when asked and write it in their store functions; a change is found by
 * comparing with the copy of the data. Several settings share a byte, namely the timer functions,
 * the output transmission and the option bits, so their writers read the byte, replace their own
 * bits and write it back. Some ranges and one check box depend on PanelType. The option box tables
 * also serve the zones and monitoring pages through DaxOptionBoxDecl.
 */
#include "editors/dax/dax_options_fields.h"

#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/value_texts.h"
#include "editors/common/shared_option_rows.h"
#include "editors/dax/dax_family.h"

#include <array>

namespace zel {

namespace {

// The tag is the address of the box: 47 is bit 7 of option byte 4. A wrong tag would tie the
// caption to another setting. Boxes are looked up by name, so a name must be unique across all
// three tables; with a duplicate the first match would win.
constexpr std::array<DaxOptionBox, 17> kPageBoxes = {{
    {"CheckBox1", 47, "Blokada trybu serwisowego"},
    {"CheckBox2", 14, "Zawieszanie monitorowania"},
    {"CheckBox3", 17, "Powiadamianie słowne"},
    {"CheckBox4", 16, "Monitorowanie"},
    {"CheckBox5", 15, "Odpowiadanie na tel."},
    {"CheckBox6", 27, "Downloading z zewnątrz"},
    {"CheckBox7", 25, "Podwójny komunikat"},
    {"CheckBox8", 24, "Ground Start"},
    {"CheckBox9", 23, "Bez testu sygnału centrali tel."},
    {"CheckBox10", 22, "Bez testu odebrania telefonu"},
    {"CheckBox11", 20, "Podwójne wywołanie"},
    {"CheckBox12", 35, "Alarm po czasie na wyjście, jeśli nar. wejścia"},
    {"CheckBox13", 36, "Downloading niedostępny w czuwaniu"},
    {"CheckBox31", 46, "Blokada downloadingu"},
    {"CB_4_4", 44, "Obsługa modułu ster. tel."},
    {"CheckBox32", 77, "Nie załączaj czuwania przy awarii akumulatora"},
    {"CheckBox33", 76, "Automatyczne kasowanie liczników Auto-Reset"},
}};

constexpr std::array<DaxOptionBox, 16> kZoneBoxes = {{
    {"CheckBox14", 50, "Bez szybkiego uzbr. strefy A"},
    {"CheckBox15", 51, "Bez szybkiego uzbr. strefy B"},
    {"CheckBox16", 52, "Bez szybkiego uzbr. całości"},
    {"CheckBox17", 53, ""},
    {"CheckBox18", 54, "Nie licz błędnych haseł"},
    {"CheckBox19", 55, "Zablok. alarm NAPAD"},
    {"CheckBox20", 56, "Zablok. alarm MEDYCZNY"},
    {"CheckBox21", 57, "Zablok. alarm POŻAR"},
    {"CheckBox22", 60, "Alarm do skasowania"},
    {"CheckBox23", 61, "Alarm na czas"},
    {"CheckBox24", 62, "Sygn. wejść cicha/głośna"},
    {"CheckBox25", 63, "Sygn. GONGU"},
    {"CheckBox26", 64, "Sygn. AWARII"},
    {"CheckBox27", 65, "Sygn. WYJŚCIA"},
    {"CheckBox28", 66, "Sygn. WEJŚCIA"},
    {"CheckBox29", 67, "Potwierdzanie klawiszy"},
}};

// Carries the same tag, 14, as CheckBox2 of the options page, so both boxes show and change the
// same bit. Change the two tags together.
constexpr DaxOptionBox kSuspendBox{"CheckBox30", 14, "Zawieszanie monitorowania"};

// Searches the page table, then the zone table, then the single suspend box. An unknown name ends
// the program through qFatal, so a misspelt box name shows up as soon as its page is built.
const DaxOptionBox& BoxOf(const char* name)
{
    for (const DaxOptionBox& b : kPageBoxes)
        if (qstrcmp(b.name, name) == 0) return b;
    for (const DaxOptionBox& b : kZoneBoxes)
        if (qstrcmp(b.name, name) == 0) return b;
    if (qstrcmp(name, kSuspendBox.name) == 0) return kSuspendBox;
    qFatal("no option box %s", name);
}

bool Version100() { return PanelType >= 100; }

// Takes timers 1 to 4, held in four separate parameters; the number is not checked, and anything
// else would index outside the array.
FieldRef TimerField(int timer)
{
    static const ParamDef* const kTimers[4] = {&timer_0, &timer_1, &timer_2, &timer_3};
    return FieldRef::Param(*kTimers[timer - 1]);
}

// Timers 1 and 2 use the first byte, 3 and 4 the second, with the odd timer in the high nibble.
// Bytes 0x12 and 0x34 therefore give 1, 2, 3 and 4 for timers 1 to 4.
int Nibble(uint8_t first, uint8_t second, int timer)
{
    const uint8_t b = timer <= 2 ? first : second;
    return timer % 2 ? b >> 4 : b & 0x0F;
}

ControlDecl Group(const char* name, const QString& caption, int row, int column, int rowSpan = 1)
{
    return {.kind = ControlKind::Group, .name = QString::fromLatin1(name), .caption = caption, .gridRow = row,
            .gridColumn = column, .rowSpan = rowSpan};
}

// Moves the elements out of the source, which suits the temporary lists returned by the shared
// builders; a named list passed here would be left with emptied entries.
template <typename Decls>
void Append(std::vector<ControlDecl>& to, Decls&& from)
{
    for (auto& d : from) to.push_back(std::move(d));
}

GridRows TimersGrid()
{
    CellCodec times;
    times.kind = CellKind::Value;
    // A timer's parameter starts with two times of two bytes each: column 1 (on) is at offset 0
    // and column 2 (off) at offset 2. Text, change test and store all use this one function and so
    // agree on the place.
    auto timeField = [](GridCell c) { return TimerField(c.row).At(2 * (c.col - 1)); };
    times.text = [timeField](GridCell c) { return BcdTimeText(timeField(c).Location()); };
    times.changed = [timeField](GridCell c) { return timeField(c).BytesChanged(2); };
    times.editMask = [](GridCell) { return QStringLiteral("90:00"); };
    times.store = [timeField](GridCell c, const QString& v) { WriteBcdTime(timeField(c).Location(), v); };

    CellCodec function;
    function.kind = CellKind::Value;
    function.text = [](GridCell c) { return DaxTimerFunctionCellText(c.row, DaxTimerFunction(c.row)); };
    // Compares this timer's nibble alone, because its neighbour shares the byte: a new function
    // for timer 1 must not mark timer 2.
    function.changed = [](GridCell c) {
        const FieldRef f = FieldRef::Param(tim_fun);
        return Nibble(f.Byte(0), f.Byte(1), c.row) != Nibble(f.CopyByte(0), f.CopyByte(1), c.row);
    };
    function.editMask = [](GridCell) { return QStringLiteral("A"); };
    // Editing starts with the first character of the cell, as in "7" from "7: ------". The cell
    // text must therefore begin with the function digit; pickIndex relies on the same thing.
    function.editText = [](GridCell, const QString& cellText) { return cellText.left(1); };
    // A function the panel does not have (10 and above) is not stored.
    function.accepts = [](GridCell, const QString& v) {
        // Blank text is accepted here but skipped by store, so clearing the cell leaves the old
        // function in place. "9" passes, while "A" reads as 10 and is refused.
        return v.trimmed().isEmpty() || HexValue(v.left(1)) <= uint32_t(kDaxLastTimerFunction);
    };
    function.store = [](GridCell c, const QString& v) {
        if (v.trimmed().isEmpty()) return;
        const uint32_t f = HexValue(v.left(1));
        if (f <= uint32_t(kDaxLastTimerFunction)) SetDaxTimerFunction(c.row, int(f));
    };
    // The list starts at 0 and has no gaps, so the index of an item is also its function number
    // and pickStore can write it directly.
    function.pickItems = [](GridCell) { return NumberedItems(0, kDaxLastTimerFunction, TimerFunctionTextDax); };
    function.pickIndex = [](GridCell, const QString& cellText) { return int(HexValue(cellText.left(1))); };
    function.pickStore = [](GridCell c, int index) { SetDaxTimerFunction(c.row, index); };

    // Columns 1 and 2 hold the times and column 3 the function. The last name is that of the
    // PickList control which DaxOptionsPageDecl declares beside this grid.
    return {QStringLiteral("SG_TMR"), {{1, 2, 1, 4, times}, {3, 3, 1, 4, function}}, QStringLiteral("ListBox1")};
}

} // namespace

std::span<const DaxOptionBox> DaxOptionsPageBoxes() { return kPageBoxes; }
std::span<const DaxOptionBox> DaxZoneOptionBoxes() { return kZoneBoxes; }
const DaxOptionBox& DaxMonitoringSuspendBox() { return kSuspendBox; }

ControlDecl DaxOptionBoxDecl(const char* name, const QString& group)
{
    const DaxOptionBox& b = BoxOf(name);
    // CB_4_4 serves from PanelType 100; below it still shows its bit.
    const bool gated = qstrcmp(name, "CB_4_4") == 0;
    // CB_4_4 alone gets the version test; every other box passes a null function.
    ControlRow row = OptionBoxRow(DaxFamily(), QString::fromLatin1(b.name), b.tag, gated ? Version100 : nullptr);
    if (gated) row.flags |= kFillDisabled;
    return {.kind = ControlKind::CheckBox,
            .name = QString::fromLatin1(b.name),
            .caption = QString::fromUtf8(b.caption),
            .group = group,
            .row = row,
            .tag = b.tag};
}

// Bit 1 of byte 2 switches the transmission on, and bit 1 of byte 3 selects the format only while
// it is on. Bytes 0x02 and 0x02 give 2, but 0x00 and 0x02 give 0.
int DaxOutputTransmissionItem(uint8_t optionByte2, uint8_t optionByte3)
{
    if (!(optionByte2 & 0x02)) return 0;
    return optionByte3 & 0x02 ? 2 : 1;
}

// Both limits must fit the mask used to read ee_ilrng in DaxOptionsPageDecl: 0x07 allows up to 7,
// 0x0F up to 15.
int DaxRingCountMin() { return Version100() ? 1 : 0; }
int DaxRingCountMax() { return Version100() ? 15 : 7; }

int DaxTimerFunction(int timer)
{
    const FieldRef f = FieldRef::Param(tim_fun);
    return Nibble(f.Byte(0), f.Byte(1), timer);
}

// Replaces one nibble and keeps the other timer's. With 0x35 in the second byte, setting timer 3
// to 9 gives 0x95, while setting timer 4 to 9 gives 0x39. Values above 15 lose their upper bits
// here, so the limit of 9 has to be kept by the callers.
void SetDaxTimerFunction(int timer, int function)
{
    const FieldRef f = FieldRef::Param(tim_fun);
    const int index = timer <= 2 ? 0 : 1;
    const uint8_t b = f.Byte(index);
    const uint8_t v = uint8_t(function & 0x0F);
    f.SetByte(index, timer % 2 ? uint8_t((b & 0x0F) | (v << 4)) : uint8_t((b & 0xF0) | v));
}

// Function 7 depends on the timer: timers 1 and 2 get the letter A or B appended, while timers 3
// and 4 show dashes in place of a name. The pick list has no timer to go by and shows the plain
// text for 7.
QString DaxTimerFunctionCellText(int timer, int function)
{
    if (function == 7 && timer >= 3) return QStringLiteral("7: ------");
    QString text = TimerFunctionTextDax(uint8_t(function), true);
    if (function == 7) text += u' ' + QChar(u'A' + timer - 1);
    return text;
}

PageDecl DaxOptionsPageDecl()
{
    std::vector<GridRows> grids = GlobalParameterGrids();
    grids.push_back(TimersGrid());
    PageDecl page{QStringLiteral("DaxOptionsPage"), 615, {}, grids};
    page.columns = true;
    std::vector<ControlDecl>& c = page.controls;
    // Controls refer to their group by these strings, so each must equal the name given to Group
    // further down.
    const QString global = QStringLiteral("GroupBox5"), dialer = QStringLiteral("GroupBox7"),
                  options = QStringLiteral("GroupBox8"), clock = QStringLiteral("GroupBox9"),
                  dwnl = QStringLiteral("GroupBoxDwnl"), service = QStringLiteral("GroupBoxSerw");
    const PanelFamilyTraits& dax = DaxFamily();

    c.push_back(Group("GroupBox5", QStringLiteral("Parametry globalne"), 0, 0));
    c.push_back(GlobalTimesGrid(global));
    // Five rows are the heading plus four timers, and the columns match the ranges set in
    // TimersGrid.
    GridShape timers{4, 5, 1, 1, {40, 50, 50, 170}, {}};
    const char* const titles[] = {"Timer", "Zał.", "Wył.", "Funkcja"};
    for (int col = 0; col < 4; ++col) timers.texts.push_back({col, 0, QString::fromUtf8(titles[col])});
    for (int r = 1; r <= 4; ++r) timers.texts.push_back({0, r, u' ' + QString::number(r)});
    c.push_back({.kind = ControlKind::Grid, .name = QStringLiteral("SG_TMR"), .group = global, .grid = timers});
    c.push_back({.kind = ControlKind::PickList, .name = QStringLiteral("ListBox1"), .group = global});
    c.push_back(CountingInputsGrid(global));

    // The global parameters, RG_56 alone and the clock correction stand in
    // the first column, the dialer options in the second, the options,
    // downloading and the service password in the third.
    c.push_back({.kind = ControlKind::RadioGroup,
                 .name = QStringLiteral("RG_56"),
                 .caption = QStringLiteral("Transmisja na OUT") + QStringLiteral("4/5"),
                 .row = {{},
                         CustomInt(
                             [] {
                                 return DaxOutputTransmissionItem(FieldRef::Param(ee_swtch2).Byte(),
                                                                  FieldRef::Param(ee_swtch3).Byte());
                             },
                             [](int item) {
                                 const FieldRef b2 = FieldRef::Param(ee_swtch2), b3 = FieldRef::Param(ee_swtch3);
                                 // Clears bit 1 in both bytes before setting it again, so a former
                                 // choice leaves nothing behind: item 0 leaves both clear, item 1
                                 // sets byte 2, item 2 sets both. The other option bits in these
                                 // bytes are kept.
                                 uint8_t v2 = b2.Byte() & ~0x02, v3 = b3.Byte() & ~0x02;
                                 if (item >= 1) v2 |= 0x02;
                                 if (item == 2) v3 |= 0x02;
                                 b2.SetByte(0, v2);
                                 b3.SetByte(0, v3);
                             },
                             [] {
                                 // Compares the resulting items and not the raw bits, so a
                                 // different format bit in byte 3 does not count as a change while
                                 // the transmission is off in both data sets.
                                 const FieldRef b2 = FieldRef::Param(ee_swtch2), b3 = FieldRef::Param(ee_swtch3);
                                 return DaxOutputTransmissionItem(b2.Byte(), b3.Byte()) !=
                                        DaxOutputTransmissionItem(b2.CopyByte(), b3.CopyByte());
                             })},
                 .gridRow = 1,
                 .items = {QStringLiteral("Nie"), QStringLiteral("Format PC16OUT"), QStringLiteral("Format UA")},
                 .hint = LoadStr(kDaxUaFormatHintText)});

    c.push_back(Group("GroupBox7", QStringLiteral("Opcje dialera"), 0, 1));
    // The order of the names is the order in which the boxes are declared in the group, and it
    // need not follow the table.
    for (const char* n : {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9",
                          "CheckBox10", "CheckBox11", "CB_4_4"})
        c.push_back(DaxOptionBoxDecl(n, dialer));
    Append(c, DialingControls(dax, dialer));
    c.push_back({.kind = ControlKind::Label, .name = QStringLiteral("Label1"),
                 .caption = QStringLiteral("Ilość dzwonków:"), .group = dialer});
    // The ring count: the low three bits below PanelType 100, the low
    // nibble (at least 1) from 100, within the version's range; an edit
    // writes the whole byte.
    ControlRow rings{{},
                     CustomInt([] { return int(FieldRef::Param(ee_ilrng).Byte() & (Version100() ? 0x0F : 0x07)); },
                               [](int v) { FieldRef::Param(ee_ilrng).SetByte(0, uint8_t(v)); },
                               [] { return FieldRef::Param(ee_ilrng).BytesChanged(1); })};
    // The range is a function so that it follows PanelType at the time of the call; the fixed 0 to
    // 15 in the declaration below spans both versions.
    rings.range = [] { return std::pair{DaxRingCountMin(), DaxRingCountMax()}; };
    c.push_back({.kind = ControlKind::SpinEdit,
                 .name = QStringLiteral("SE_dz"),
                 .group = dialer,
                 .row = rings,
                 .min = 0,
                 .max = 15});
    Append(c, TroubleDelayControls(dialer, dax.fillStoresBack));

    c.push_back(Group("GroupBox8", QStringLiteral("Opcje"), 0, 2));
    for (const char* n : {"CheckBox1", "CheckBox31", "CheckBox13", "CheckBox12", "CheckBox32", "CheckBox33",
                          "CheckBox2"})
        c.push_back(DaxOptionBoxDecl(n, options));

    c.push_back(Group("GroupBox9", QStringLiteral("Korekta zegara"), 2, 0));
    // back() is the group just added, so this line must directly follow its push_back; a control
    // inserted between them would receive the hint instead.
    c.back().hint = LoadStr(kDaxClockCorrectionHintText);
    Append(c, ClockCorrectionControls(dax, clock));
    c.push_back(Group("GroupBoxDwnl", QStringLiteral("Downloading"), 1, 2));
    Append(c, DownloadingControls(dax, dwnl));
    c.push_back(Group("GroupBoxSerw", QStringLiteral("Hasło serwisowe"), 2, 2));
    Append(c, ServicePasswordControls(dax, service));
    return page;
}

} // namespace zel
