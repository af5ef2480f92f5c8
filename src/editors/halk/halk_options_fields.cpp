#include "editors/halk/halk_options_fields.h"

#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/users.h"
#include "core/value_texts.h"
#include "editors/halk/halk_texts.h"
#include "editors/halk/halk_versions.h"

#include <algorithm>
#include <array>

namespace zel {

namespace {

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
    static const ParamDef* const kTimers[4] = {&timer_0, &timer_1, &timer_2, &timer_3};
    return FieldRef::Param(*kTimers[timer - 1]);
}

bool TimeCellChanged(const FieldRef& f) { return f.BytesChanged(2); }

std::function<bool()> FromType(int type)
{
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
        return FieldRef::Resolved([] {
            if (PanelType >= 6) return FieldRef::Fixed(kHalkOptionByte5);
            if (PanelType == 5) return FieldRef::Param(_zd_str0, 5);
            return FieldRef();
        });
    default: return FieldRef();
    }
}

BitRef HalkOptionBit(int tag) { return BitRef{HalkOptionByte(tag >> 4), tag & 7}; }

int ClockCorrectionValue(uint8_t stored)
{
    const int magnitude = int(NumberValue(HexText(std::min<uint8_t>(stored & 0x1F, 0x19))));
    return (stored & 0x80) ? -magnitude : magnitude;
}

uint8_t ClockCorrectionByte(int seconds)
{
    const int magnitude = std::min(std::abs(seconds), 19);
    return uint8_t((seconds < 0 ? 0x80 : 0) | HexValue(QString::number(magnitude)));
}

int OutputTransmissionItem(uint8_t optionByte2, uint8_t optionByte3)
{
    if (!(optionByte2 & 0x02)) return 0;
    if (optionByte3 & 0x02) return 2;
    if (optionByte3 & 0x01) return 3;
    return 1;
}

QString CommunicationCodeText(const ParamDef& code)
{
    const FieldRef f = FieldRef::Param(code);
    QString text;
    for (int i = 0; i < 3; ++i) text += SwappedHexText(f.Byte(i));
    return text;
}

void WriteCommunicationCode(const ParamDef& code, const QString& text)
{
    if (text.size() != 6) return;
    const FieldRef f = FieldRef::Param(code);
    f.Location(2);
    for (int i = 0; i < 3; ++i)
        f.SetByte(i, uint8_t(HexValue(QString(text[2 * i + 1]) + text[2 * i])));
}

QString ServicePasswordText()
{
    const FieldRef f = FieldRef::Param(haslo_serw);
    QString text;
    if (HalkPackedServicePassword()) {
        for (int i = 0; i < 3; ++i) text += HexText(f.Byte(i));
        text.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    } else {
        for (int i = 0; i < 6; ++i)
            if (const uint8_t b = f.Byte(i); b < 10) text += QChar(u'0' + b);
    }
    return text;
}

void WriteServicePassword(const QString& typed)
{
    QString text = typed.left(6);
    while (text.size() < 6) text += u'A';
    const FieldRef f = FieldRef::Param(haslo_serw);
    if (HalkPackedServicePassword()) {
        f.Location(2);
        for (int i = 0; i < 3; ++i) f.SetByte(i, uint8_t(HexValue(text.mid(2 * i, 2))));
    } else {
        f.Location(5);
        for (int i = 0; i < 6; ++i) f.SetByte(i, uint8_t(HexValue(QStringLiteral("0") + text[i])));
    }
}

int TimerFunction(int timer)
{
    const FieldRef f = FieldRef::Param(tim_fun);
    return FieldNibble(f.Byte(0), f.Byte(1), timer);
}

void SetTimerFunction(int timer, int function)
{
    const FieldRef f = FieldRef::Param(tim_fun);
    const int index = timer <= 2 ? 0 : 1;
    const uint8_t b = f.Byte(index);
    const uint8_t v = uint8_t(function & 0x0F);
    f.SetByte(index, timer % 2 ? uint8_t((b & 0x0F) | (v << 4)) : uint8_t((b & 0xF0) | v));
}

QString TimerFunctionCellText(int timer, int function)
{
    QString text = TimerFunctionText(uint8_t(function), true);
    if (function == 7) text += u' ' + QChar(u'A' + timer - 1);
    return text;
}

QString KeypadAddressCell(int line, int col)
{
    const FieldRef f = FieldRef::Param(adr_man);
    const int nibble = FieldNibble(f.Byte(0), f.Byte(1), line);
    if (nibble == 0 || nibble == 15) return QStringLiteral("  -");
    return (nibble >> (4 - col)) & 1 ? kFlagCellText : QString();
}

QStringList HalkGlobalTimeTitles()
{
    return {QStringLiteral("Czas na wejście"), QStringLiteral("Czas na wyjście"), QStringLiteral("Czas alarmu"),
            QStringLiteral("Opóźnienie awarii zas. AC")};
}

std::vector<ControlRow> HalkOptionRows()
{
    std::vector<ControlRow> rows;
    // Downloading: the panel's number is kept with the data file.
    rows.push_back({QStringLiteral("EditTelDwnl"),
                    CustomText([] { return PanelPhoneNumber; }, [](const QString& t) { PanelPhoneNumber = t; }),
                    {}, kNoMark});
    rows.push_back({QStringLiteral("TelDwnlPC"), PhoneNumber(FieldRef::Param(tel_dwnl), HalkEscapedPhoneNumbers), {},
                    kFillStores});

    for (const HalkOptionBox& b : kBoxes)
        rows.push_back({QString::fromLatin1(b.name), TaggedFlag([tag = b.tag] { return tag; }, HalkOptionBit),
                        FromType(b.fromType)});

    rows.push_back({QStringLiteral("RG_TP"), MaskedChoice(FieldRef::Param(ee_swtch2), 0x40, {0, 0x40}), {}, kFillStores});
    rows.push_back({QStringLiteral("RG_PRatio"), MaskedChoice(FieldRef::Param(ee_swtch4), 0x20, {0, 0x20}),
                    HalkHasOptionByte4, kFillStores});
    rows.push_back({QStringLiteral("RG_BPS"), MaskedChoice(FieldRef::Param(ee_swtch1), 0x04, {0, 0x04}), {}, kFillStores});
    // Parity: bit 1 clear is none (bit 0 cleared with it).
    rows.push_back({QStringLiteral("RG_PA"), MaskedChoice(FieldRef::Param(ee_swtch1), 0x03, {0, 2, 3}), {}, kFillStores});
    rows.push_back({QStringLiteral("RG_56"),
                    CustomInt(
                        [] {
                            return OutputTransmissionItem(FieldRef::Param(ee_swtch2).Byte(),
                                                          FieldRef::Param(ee_swtch3).Byte());
                        },
                        [](int item) {
                            const FieldRef b2 = FieldRef::Param(ee_swtch2), b3 = FieldRef::Param(ee_swtch3);
                            uint8_t v2 = b2.Byte() & ~0x02, v3 = b3.Byte() & ~0x03;
                            if (item >= 1) v2 |= 0x02;
                            if (item == 2) v3 |= 0x02;
                            if (item == 3) v3 |= 0x01;
                            b2.SetByte(0, v2);
                            b3.SetByte(0, v3);
                        },
                        [] {
                            const FieldRef b2 = FieldRef::Param(ee_swtch2), b3 = FieldRef::Param(ee_swtch3);
                            return OutputTransmissionItem(b2.Byte(), b3.Byte()) !=
                                   OutputTransmissionItem(b2.CopyByte(), b3.CopyByte());
                        }),
                    {}, kFillStores});

    rows.push_back({QStringLiteral("SE_dz"), NumberBits(FieldRef::Param(ee_ilrng), 0, 0x07, 0xFF, 0xFF), {}, kFillStores});
    rows.push_back({QStringLiteral("SE_tdel"), BcdNumber(FieldRef::Param(tawl_min)), {}, kFillStores});
    rows.push_back({QStringLiteral("SpinEdit_kor"),
                    CustomInt([] { return ClockCorrectionValue(ParamByte(kor_RTC)); },
                              [](int v) { FieldRef::Param(kor_RTC).SetByte(0, ClockCorrectionByte(v)); },
                              [] { return FieldRef::Param(kor_RTC).BytesChanged(1); }),
                    HalkHasOptionByte4, kFillStores});
    // The stored byte beside it; below version 4 there is no clock correction.
    rows.push_back({QStringLiteral("Edit1"),
                    CustomText([] { return HalkHasOptionByte4() ? HexText(ParamByte(kor_RTC)) : QString(); },
                               [](const QString&) {}),
                    HalkHasOptionByte4, kNoMark | kFillDisabled});

    // Communication codes: shown only to a user with the codes right, who
    // alone may change them.
    for (const auto& [name, param] : {std::pair{"Edit2", &has_cent}, std::pair{"Edit3", &has_komp}}) {
        const ParamDef* p = param;
        rows.push_back({QString::fromLatin1(name),
                        CustomText([p] { return CommunicationCodeText(*p); },
                                   [p](const QString& t) {
                                       if (LoggedUserHas(rtCodes)) WriteCommunicationCode(*p, t);
                                   }),
                        {}, kNoMark | kFillDisabled | kFillStores});
    }
    rows.push_back({QStringLiteral("Edit4"), CustomText(ServicePasswordText, WriteServicePassword), {},
                    kNoMark | kFillStores});
    return rows;
}

std::vector<GridRows> HalkOptionGrids()
{
    std::vector<GridRows> grids;

    // Global times, two BCD digits each: rows 0..2 seconds, row 3 minutes.
    auto timeRow = [](const ParamDef& p, const QString& unit) {
        ByteFormat f;
        f.mask = QStringLiteral("90 ") + unit + QStringLiteral(";1;_");
        f.show = [unit](uint8_t b) { return HexText(b) + u' ' + unit; };
        f.parse = [](const QString& t) { return uint8_t(HexValue(t.left(2))); };
        return ValueCells([&p](GridCell) { return FieldRef::Param(p); }, f);
    };
    grids.push_back({QStringLiteral("SG_T"),
                     {{1, 1, 0, 0, timeRow(ee_gt_we, HalkUnitSeconds())},
                      {1, 1, 1, 1, timeRow(ee_gt_wy, HalkUnitSeconds())},
                      {1, 1, 2, 2, timeRow(ee_gt_al, HalkUnitSeconds())},
                      {1, 1, 3, 3, timeRow(ac_trdel, HalkUnitMinutes())}}});

    // Counting inputs L1..L3: counter limit 0..7 and counting time 0..255.
    auto counting = [](const ParamDef& p, const QString& mask, unsigned max) {
        return ValueCells([&p](GridCell c) { return FieldRef::Param(p, c.col - 1); }, DecimalFormat(mask, max));
    };
    grids.push_back({QStringLiteral("SG_L"),
                     {{1, 3, 1, 1, counting(licz_ll1, QStringLiteral("0"), 7)},
                      {1, 3, 2, 2, counting(twd_lc1, QStringLiteral("990"), 255)}}});

    // Timers 1..4: switch-on and switch-off times, function, mode bit.
    CellCodec times;
    times.kind = CellKind::Value;
    auto timeField = [](GridCell c) { return TimerField(c.row).At(2 * (c.col - 1)); };
    times.text = [timeField](GridCell c) { return BcdTimeText(timeField(c).Location()); };
    times.changed = [timeField](GridCell c) { return TimeCellChanged(timeField(c)); };
    times.editMask = [](GridCell) { return QStringLiteral("90:00"); };
    times.store = [timeField](GridCell c, const QString& v) { WriteBcdTime(timeField(c).Location(), v); };

    CellCodec function;
    function.kind = CellKind::Value;
    function.text = [](GridCell c) { return TimerFunctionCellText(c.row, TimerFunction(c.row)); };
    function.changed = [](GridCell c) {
        const FieldRef f = FieldRef::Param(tim_fun);
        return FieldNibble(f.Byte(0), f.Byte(1), c.row) != FieldNibble(f.CopyByte(0), f.CopyByte(1), c.row);
    };
    function.editMask = [](GridCell) { return QStringLiteral("A"); };
    function.editText = [](GridCell, const QString& cellText) { return cellText.left(1); };
    function.store = [](GridCell c, const QString& v) {
        if (v.trimmed().isEmpty()) return;
        const uint32_t f = HexValue(v.left(1));
        SetTimerFunction(c.row, f > 11 ? 0 : int(f));
    };
    function.pickItems = [](GridCell) { return NumberedItems(0, 11, TimerFunctionText); };
    function.pickIndex = [](GridCell, const QString& cellText) { return int(HexValue(cellText.left(1))); };
    function.pickStore = [](GridCell c, int index) { SetTimerFunction(c.row, index); };

    CellCodec mode = BitCells([](GridCell c) { return BitRef{FieldRef::Param(ee_swtch4), 4 - c.row}; });
    mode.usable = [](GridCell) { return HalkHasTimerModes(); };
    mode.greyed = [](GridCell) { return !HalkHasTimerModes(); };

    grids.push_back({QStringLiteral("SG_TMR"),
                     {{1, 2, 1, 4, times}, {3, 3, 1, 4, function}, {4, 4, 1, 4, mode}},
                     QStringLiteral("ListBox1")});

    // Keypad addresses, shown only.
    CellCodec address = TextCells([](GridCell c) { return KeypadAddressCell(c.row, c.col); });
    address.shade = [](GridCell) { return CellShade{CellShade::ButtonFace, {}}; };
    address.usable = [](GridCell) { return false; };
    grids.push_back({QStringLiteral("SG_ADR"), {{1, 4, 1, 4, address}}});
    return grids;
}

} // namespace zel
