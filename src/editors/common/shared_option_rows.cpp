/*
 * Declares the option-page controls that several panel families share, together with the codecs
 * that turn their stored bytes into text and back. The functions ending in Controls build labels,
 * edits, spin boxes and radio groups, with the read and write callbacks held in each control's
 * row. Most functions ending in Rows run those same declarations with an empty group and keep just
 * the rows, so a binding is defined once. The codes, the service password and the clock correction
 * go through the read and write pairs at the end, which must stay mirror images. Grid shapes and
 * grid cells are built apart and have to agree on row and column numbers.
 */
#include "editors/common/shared_option_rows.h"

#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/users.h"
#include "editors/common/edit_masks.h"
#include "editors/common/key_rules.h"

#include <algorithm>
#include <cstdlib>

namespace zel {

QString UnitSeconds() { return LoadStr(kUnitSecondsText); }
QString UnitMinutes() { return LoadStr(kUnitMinutesText); }

// The tag is fixed here but handed over as a callback, and the family's optionBit rule turns it
// into a bit, so the same tag can stand for different bytes in two families.
ControlRow OptionBoxRow(const PanelFamilyTraits& family, const QString& box, int tag, std::function<bool()> gate)
{
    return {box, TaggedFlag([tag] { return tag; }, family.optionBit), std::move(gate)};
}

namespace {

ControlDecl LabelDecl(const char* name, const QString& text, const QString& group)
{
    return {.kind = ControlKind::Label, .name = QString::fromLatin1(name), .caption = text, .group = group};
}

// Passed to Reveal as a function, so the right is looked up when the function is called and not
// fixed when the page is built.
bool CodesRight() { return LoggedUserHas(rtCodes); }

// A communication code: shown only to a user with the codes right, who
// alone may change it.
ControlDecl CodeEdit(const char* name, const ParamDef& code, const QString& group)
{
    // The callbacks keep this pointer, not a copy, so the ParamDef passed in must live as long as
    // the control does.
    const ParamDef* p = &code;
    return {.kind = ControlKind::Edit,
            .name = QString::fromLatin1(name),
            .group = group,
            .row = {{},
                    CustomText([p] { return CommunicationCodeText(*p); },
                               [p](const QString& t) {
                                   // The right is tested at the moment of storing, because a fill
                                   // that stores back would otherwise write the code for a user
                                   // who may not change it. A half-typed code comes this way too
                                   // and is dropped by WriteCommunicationCode.
                                   if (LoggedUserHas(rtCodes)) WriteCommunicationCode(*p, t);
                               }),
                    {},
                    kNoMark | kFillDisabled | kFillStores},
            .maxLength = 6,
            .style = kPasswordChars,
            .keys = KeepOnly(QStringLiteral("0123456789ABCDEF"), true)};
}

// The button finds its edit by name alone: `edit` must equal the name of a control declared beside
// it, as SpeedButton1 does with Edit2, so renaming the edit means changing this argument as well.
ControlDecl Reveal(const char* name, const char* edit, std::function<bool()> allowed, const QString& group)
{
    return {.kind = ControlKind::RevealButton,
            .name = QString::fromLatin1(name),
            .group = group,
            .revealFor = QString::fromLatin1(edit),
            .revealAllowed = std::move(allowed)};
}

} // namespace

// The edits are picked out by name further down: DownloadNumberRows takes the two numbers,
// ClockAndCodeRows the two codes. An edit renamed here drops out of those lists without any error.
std::vector<ControlDecl> DownloadingControls(const PanelFamilyTraits& family, const QString& group)
{
    return {
        LabelDecl("Label12", QStringLiteral("Nr telefonu do centrali:"), group),
        // The panel's number is kept with the data file.
        {.kind = ControlKind::Edit,
         .name = QStringLiteral("EditTelDwnl"),
         .group = group,
         .row = {{}, CustomText([] { return PanelPhoneNumber; }, [](const QString& t) { PanelPhoneNumber = t; }), {}, kNoMark},
         .maxLength = 16,
         .style = kOverwriteFull,
         .keys = KeepOnly(QStringLiteral(",0123456789DEFW"), true)},
        LabelDecl("Label14", QStringLiteral("Hasło komunikacji centrali:"), group),
        CodeEdit("Edit2", has_cent, group),
        Reveal("SpeedButton1", "Edit2", CodesRight, group),
        LabelDecl("Label13", QStringLiteral("Nr telefonu do komputera:"), group),
        {.kind = ControlKind::Edit,
         .name = QStringLiteral("TelDwnlPC"),
         .group = group,
         .row = {{}, PhoneNumber(FieldRef::Param(tel_dwnl), family.escapedPhoneNumbers), {},
                 family.fillStoresBack ? kFillStores : 0u},
         .maxLength = 16,
         .style = kOverwriteFull,
         .keys = family.downloadNumberKeys},
        LabelDecl("Label15", QStringLiteral("Hasło komunikacji komp.:"), group),
        CodeEdit("Edit3", has_komp, group),
        Reveal("SpeedButton2", "Edit3", CodesRight, group),
    };
}

std::vector<ControlDecl> ServicePasswordControls(const PanelFamilyTraits& family, const QString& group)
{
    // The family's callback is copied, so the control does not depend on the traits object staying
    // alive. A family that sets none counts as storing one digit a byte.
    const auto packed = [p = family.packedServicePassword] { return p && p(); };
    return {
        {.kind = ControlKind::Edit,
         .name = QStringLiteral("Edit4"),
         .group = group,
         .row = {{},
                 CustomText([packed] { return ServicePasswordText(packed()); },
                            [packed](const QString& t) { WriteServicePassword(t, packed()); }),
                 {},
                 kNoMark | (family.fillStoresBack ? kFillStores : 0u)},
         .maxLength = 6,
         .style = kPasswordChars,
         .keys = KeepOnly(QStringLiteral("0123456789"), false)},
        // Shown in clear to the main user only.
        Reveal("SpeedButton3", "Edit4", LoggedUserIsMain, group),
    };
}

// SpinEdit_kor and Edit1 show one byte in two forms: 0x92 reads -12 in the spin box and 92 in the
// edit. The limits -19 and 19 match the clamp in ClockCorrectionByte; widening them here alone
// would let the user pick a value that is then cut on its way to the byte.
std::vector<ControlDecl> ClockCorrectionControls(const PanelFamilyTraits& family, const QString& group)
{
    return {
        {.kind = ControlKind::SpinEdit,
         .name = QStringLiteral("SpinEdit_kor"),
         .group = group,
         .row = {{},
                 CustomInt([] { return ClockCorrectionValue(ParamByte(kor_RTC)); },
                           [](int v) { FieldRef::Param(kor_RTC).SetByte(0, ClockCorrectionByte(v)); },
                           [] { return FieldRef::Param(kor_RTC).BytesChanged(1); }),
                 family.clockCorrectionGate,
                 family.fillStoresBack ? kFillStores : 0u,
                 {},
                 {QStringLiteral("Edit1")}},
         .min = -19,
         .max = 19},
        {.kind = ControlKind::Label, .name = QStringLiteral("Lx"), .caption = QStringLiteral("sek./24h"), .group = group,
         .style = kUnit},
        // The stored byte beside it; a version without the clock correction
        // shows nothing there.
        {.kind = ControlKind::Edit,
         .name = QStringLiteral("Edit1"),
         .group = group,
         .row = {{},
                 CustomText(
                     [gate = family.clockCorrectionGate] {
                         // A missing gate means the correction applies, so the box is blank only
                         // when a gate exists and answers false. The store callback does nothing,
                         // which leaves the spin box as the one writer of kor_RTC.
                         return !gate || gate() ? HexText(ParamByte(kor_RTC)) : QString();
                     },
                     [](const QString&) {}),
                 family.clockCorrectionGate,
                 kNoMark | kFillDisabled},
         .maxLength = 2,
         .style = kReadOnly},
    };
}

// The values of each choice stand in the order of its captions: 0 belongs to the first item and
// the set bit to the second, so ee_swtch2 with 0x40 set shows "Tonowe". Reordering the items alone
// would reverse the meaning of stored data.
std::vector<ControlDecl> DialingControls(const PanelFamilyTraits& family, const QString& group)
{
    return {
        {.kind = ControlKind::RadioGroup,
         .name = QStringLiteral("RG_TP"),
         .caption = QStringLiteral("Wybieranie"),
         .group = group,
         .row = {{}, MaskedChoice(FieldRef::Param(ee_swtch2), 0x40, {0, 0x40}), {}, kFillStores},
         .items = {QStringLiteral("Impulsowe"), QStringLiteral("Tonowe")}},
        {.kind = ControlKind::RadioGroup,
         .name = QStringLiteral("RG_PRatio"),
         .caption = QStringLiteral("Wybieranie impulsowe"),
         .group = group,
         .row = {{}, MaskedChoice(FieldRef::Param(ee_swtch4), 0x20, {0, 0x20}), family.pulseRatioGate, kFillStores},
         .items = {QStringLiteral("1/2"), QStringLiteral("1/1,5")}},
    };
}

std::vector<ControlDecl> TroubleDelayControls(const QString& group, bool fillStoresBack)
{
    return {
        LabelDecl("Label2", QStringLiteral("Opóźnienie awarii tel.:"), group),
        {.kind = ControlKind::SpinEdit,
         .name = QStringLiteral("SE_tdel"),
         .group = group,
         .row = {{}, BcdNumber(FieldRef::Param(tawl_min)), {}, fillStoresBack ? kFillStores : 0u},
         .min = 0,
         .max = 99},
    };
}

QStringList GlobalTimeTitles()
{
    return {QStringLiteral("Czas na wejście"), QStringLiteral("Czas na wyjście"), QStringLiteral("Czas alarmu"),
            QStringLiteral("Opóźnienie awarii zas. AC")};
}

ControlDecl GlobalTimesGrid(const QString& group)
{
    // There is no heading row, so the four times stand in rows 0 to 3, the same numbers
    // GlobalParameterGrids uses for SG_T. Another title would need a new row in both places and a
    // higher loop bound.
    GridShape shape{2, 4, 1, 0, {160, 70}, {}};
    const QStringList titles = GlobalTimeTitles();
    for (int r = 0; r < 4; ++r) shape.texts.push_back({0, r, titles[r]});
    return {.kind = ControlKind::Grid, .name = QStringLiteral("SG_T"), .group = group, .grid = shape};
}

ControlDecl CountingInputsGrid(const QString& group)
{
    // Row 0 and column 0 hold headings, which leaves columns 1 to 3 of rows 1 and 2 for values,
    // the ranges GlobalParameterGrids fills for SG_L.
    GridShape shape{4, 3, 1, 1, {160, 40, 40, 40}, {}};
    shape.texts.push_back({0, 0, QStringLiteral("Liczniki wejść liczących")});
    for (int c = 1; c <= 3; ++c) shape.texts.push_back({c, 0, u' ' + QString::number(c)});
    shape.texts.push_back({0, 1, QStringLiteral("Maksimum licznika")});
    shape.texts.push_back({0, 2, QStringLiteral("Czas zliczania") + u'(' + UnitSeconds() + u')'});
    return {.kind = ControlKind::Grid, .name = QStringLiteral("SG_L"), .group = group, .grid = shape};
}

namespace {

// DeclaredRows takes a page, so the controls are wrapped in a nameless one. The result is a vector
// of its own, from which the callers below can move rows after the declarations are gone.
std::vector<ControlRow> RowsOf(const std::vector<ControlDecl>& controls)
{
    return DeclaredRows(PageDecl{{}, 0, controls});
}

} // namespace

std::vector<ControlRow> DownloadNumberRows(const PanelFamilyTraits& family)
{
    std::vector<ControlRow> rows;
    for (ControlRow& r : RowsOf(DownloadingControls(family, {})))
        if (r.control == QLatin1String("EditTelDwnl") || r.control == QLatin1String("TelDwnlPC")) rows.push_back(std::move(r));
    return rows;
}

std::vector<ControlRow> DialingRows(const PanelFamilyTraits& family) { return RowsOf(DialingControls(family, {})); }

// The name test is needed because DownloadingControls also yields the two phone numbers.
// DownloadNumberRows hands those out, and a page using both functions would otherwise get them
// twice.
std::vector<ControlRow> ClockAndCodeRows(const PanelFamilyTraits& family)
{
    std::vector<ControlRow> rows = RowsOf(TroubleDelayControls({}));
    for (ControlRow& r : RowsOf(ClockCorrectionControls(family, {}))) rows.push_back(std::move(r));
    for (ControlRow& r : RowsOf(DownloadingControls(family, {})))
        if (r.control == QLatin1String("Edit2") || r.control == QLatin1String("Edit3")) rows.push_back(std::move(r));
    for (ControlRow& r : RowsOf(ServicePasswordControls(family, {}))) rows.push_back(std::move(r));
    return rows;
}

std::vector<GridRows> GlobalParameterGrids()
{
    std::vector<GridRows> grids;
    // Global times, two BCD digits each: rows 0..2 seconds, row 3 minutes.
    auto timeRow = [](const ParamDef& p, const QString& unit) {
        // The hexadecimal digits of a BCD byte are its decimal digits, so no conversion is needed:
        // 0x25 is shown as 25 and the unit, and the first two characters are read back as 0x25.
        ByteFormat f;
        f.mask = QStringLiteral("90 ") + PanelMaskLiteral(unit) + QStringLiteral(";1;_");
        f.show = [unit](uint8_t b) { return HexText(b) + u' ' + unit; };
        f.parse = [](const QString& t) { return uint8_t(HexValue(t.left(2))); };
        return ValueCells([&p](GridCell) { return FieldRef::Param(p); }, f);
    };
    grids.push_back({QStringLiteral("SG_T"),
                     {{1, 1, 0, 0, timeRow(ee_gt_we, UnitSeconds())},
                      {1, 1, 1, 1, timeRow(ee_gt_wy, UnitSeconds())},
                      {1, 1, 2, 2, timeRow(ee_gt_al, UnitSeconds())},
                      {1, 1, 3, 3, timeRow(ac_trdel, UnitMinutes())}}});

    // Counting inputs L1..L3: counter limit 0..7 and counting time 0..255.
    auto counting = [](const ParamDef& p, const QString& mask, unsigned max) {
        // Column 1 gives offset 0 and column 3 offset 2, so p has to name the field of the first
        // counting input. The cell callback refers to that ParamDef itself, which must outlive the
        // grid.
        return ValueCells([&p](GridCell c) { return FieldRef::Param(p, c.col - 1); }, DecimalFormat(mask, max));
    };
    grids.push_back({QStringLiteral("SG_L"),
                     {{1, 3, 1, 1, counting(licz_ll1, QStringLiteral("0"), 7)},
                      {1, 3, 2, 2, counting(twd_lc1, QStringLiteral("990"), 255)}}});
    return grids;
}

// Bits 5 and 6 are ignored and the digits are capped at 0x19 before they are read as decimal: 0x95
// leaves 0x15 and gives -15, while 0x1C is cut to 0x19 and gives 19. A stored 0x80 is plain 0.
int ClockCorrectionValue(uint8_t stored)
{
    const int magnitude = int(NumberValue(HexText(std::min<uint8_t>(stored & 0x1F, 0x19))));
    return (stored & 0x80) ? -magnitude : magnitude;
}

// Builds the byte from scratch, so bits 5 and 6 become 0. For -12 the text "12" is read as 0x12
// and the sign adds 0x80, giving 0x92; -30 is first cut to 19 and gives 0x99.
uint8_t ClockCorrectionByte(int seconds)
{
    const int magnitude = std::min(std::abs(seconds), 19);
    return uint8_t((seconds < 0 ? 0x80 : 0) | HexValue(QString::number(magnitude)));
}

QString CommunicationCodeText(const ParamDef& code)
{
    const FieldRef f = FieldRef::Param(code);
    QString text;
    for (int i = 0; i < 3; ++i) text += SwappedHexText(f.Byte(i));
    return text;
}

// Each pair of characters is swapped before it is read: "12AB3F" is stored as 0x21, 0xBA, 0xF3,
// and CommunicationCodeText swaps the nibbles back. The length test comes first, so the indexing
// below stays within the text and a partly typed code leaves the old one untouched.
void WriteCommunicationCode(const ParamDef& code, const QString& text)
{
    if (text.size() != 6) return;
    const FieldRef f = FieldRef::Param(code);
    f.Location(2);
    for (int i = 0; i < 3; ++i)
        f.SetByte(i, uint8_t(HexValue(QString(text[2 * i + 1]) + text[2 * i])));
}

// Fillers are skipped wherever they stand, so the text can be shorter than six characters: packed
// bytes 0x12, 0x34, 0xAA give "1234", and so do the single bytes 1, 2, 3, 4, 10, 10.
QString ServicePasswordText(bool packed)
{
    const FieldRef f = FieldRef::Param(haslo_serw);
    QString text;
    if (packed) {
        for (int i = 0; i < 3; ++i) text += HexText(f.Byte(i));
        text.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    } else {
        for (int i = 0; i < 6; ++i)
            if (const uint8_t b = f.Byte(i); b < 10) text += QChar(u'0' + b);
    }
    return text;
}

void WriteServicePassword(const QString& typed, bool packed)
{
    // The text is cut or padded to exactly six characters, so all digit places are rewritten and
    // nothing of a longer old password remains. "1234" becomes "1234AA", stored packed as 0x12,
    // 0x34, 0xAA; an empty text stores fillers throughout.
    QString text = typed.left(6);
    while (text.size() < 6) text += u'A';
    const FieldRef f = FieldRef::Param(haslo_serw);
    if (packed) {
        f.Location(2);
        for (int i = 0; i < 3; ++i) f.SetByte(i, uint8_t(HexValue(text.mid(2 * i, 2))));
    } else {
        f.Location(5);
        // The leading "0" makes each character a byte of its own, so the filler A becomes 10,
        // which ServicePasswordText passes over.
        for (int i = 0; i < 6; ++i) f.SetByte(i, uint8_t(HexValue(QStringLiteral("0") + text[i])));
    }
}

} // namespace zel
