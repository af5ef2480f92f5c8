#include "editors/common/shared_option_rows.h"

#include "core/data_files.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/users.h"

#include <algorithm>
#include <cstdlib>

namespace zel {

QString UnitSeconds() { return QStringLiteral("sek."); }
QString UnitMinutes() { return QStringLiteral("min."); }

ControlRow OptionBoxRow(const PanelFamilyTraits& family, const QString& box, int tag, std::function<bool()> gate)
{
    return {box, TaggedFlag([tag] { return tag; }, family.optionBit), std::move(gate)};
}

std::vector<ControlRow> DownloadNumberRows(const PanelFamilyTraits& family)
{
    std::vector<ControlRow> rows;
    // Downloading: the panel's number is kept with the data file.
    rows.push_back({QStringLiteral("EditTelDwnl"),
                    CustomText([] { return PanelPhoneNumber; }, [](const QString& t) { PanelPhoneNumber = t; }),
                    {}, kNoMark});
    rows.push_back({QStringLiteral("TelDwnlPC"), PhoneNumber(FieldRef::Param(tel_dwnl), family.escapedPhoneNumbers), {},
                    kFillStores});
    return rows;
}

std::vector<ControlRow> DialingRows(const PanelFamilyTraits& family)
{
    std::vector<ControlRow> rows;
    rows.push_back({QStringLiteral("RG_TP"), MaskedChoice(FieldRef::Param(ee_swtch2), 0x40, {0, 0x40}), {}, kFillStores});
    rows.push_back({QStringLiteral("RG_PRatio"), MaskedChoice(FieldRef::Param(ee_swtch4), 0x20, {0, 0x20}),
                    family.pulseRatioGate, kFillStores});
    return rows;
}

std::vector<ControlRow> ClockAndCodeRows(const PanelFamilyTraits& family)
{
    std::vector<ControlRow> rows;
    rows.push_back({QStringLiteral("SE_tdel"), BcdNumber(FieldRef::Param(tawl_min)), {}, kFillStores});
    rows.push_back({QStringLiteral("SpinEdit_kor"),
                    CustomInt([] { return ClockCorrectionValue(ParamByte(kor_RTC)); },
                              [](int v) { FieldRef::Param(kor_RTC).SetByte(0, ClockCorrectionByte(v)); },
                              [] { return FieldRef::Param(kor_RTC).BytesChanged(1); }),
                    family.clockCorrectionGate, kFillStores, {}, {QStringLiteral("Edit1")}});
    rows.push_back({QStringLiteral("Edit1"),
                    CustomText([] { return HexText(ParamByte(kor_RTC)); }, [](const QString&) {}), {},
                    kNoMark | kFillDisabled});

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
    rows.push_back({QStringLiteral("Edit4"), CustomText([packed = family.packedServicePassword] { return ServicePasswordText(packed && packed()); },
                               [packed = family.packedServicePassword](const QString& t) {
                                   WriteServicePassword(t, packed && packed());
                               }), {},
                    kNoMark | kFillStores});
    return rows;
}

std::vector<GridRows> GlobalParameterGrids()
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
                     {{1, 1, 0, 0, timeRow(ee_gt_we, UnitSeconds())},
                      {1, 1, 1, 1, timeRow(ee_gt_wy, UnitSeconds())},
                      {1, 1, 2, 2, timeRow(ee_gt_al, UnitSeconds())},
                      {1, 1, 3, 3, timeRow(ac_trdel, UnitMinutes())}}});

    // Counting inputs L1..L3: counter limit 0..7 and counting time 0..255.
    auto counting = [](const ParamDef& p, const QString& mask, unsigned max) {
        return ValueCells([&p](GridCell c) { return FieldRef::Param(p, c.col - 1); }, DecimalFormat(mask, max));
    };
    grids.push_back({QStringLiteral("SG_L"),
                     {{1, 3, 1, 1, counting(licz_ll1, QStringLiteral("0"), 7)},
                      {1, 3, 2, 2, counting(twd_lc1, QStringLiteral("990"), 255)}}});
    return grids;
}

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
    QString text = typed.left(6);
    while (text.size() < 6) text += u'A';
    const FieldRef f = FieldRef::Param(haslo_serw);
    if (packed) {
        f.Location(2);
        for (int i = 0; i < 3; ++i) f.SetByte(i, uint8_t(HexValue(text.mid(2 * i, 2))));
    } else {
        f.Location(5);
        for (int i = 0; i < 6; ++i) f.SetByte(i, uint8_t(HexValue(QStringLiteral("0") + text[i])));
    }
}

} // namespace zel
