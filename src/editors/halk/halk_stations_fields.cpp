#include "editors/halk/halk_stations_fields.h"

#include "editors/halk/halk_options_fields.h"

#include "core/event_code_codecs.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/value_texts.h"
#include "editors/halk/halk_versions.h"

namespace zel {

namespace {

const ParamDef& IdentifierParam(int station) { return station == 1 ? id_s1_lin : id_s2_lin; }

FieldRef Identifier(int station, int k) { return FieldRef::Param(IdentifierParam(station), 2 * (k - 1)); }

FieldRef Fixed(int location) { return FieldRef::Fixed(location); }

// A byte of the fixed block read and written whole.
FieldCodecPtr FixedByteMarked(int location, std::function<int(uint8_t)> show, std::function<uint8_t(int)> store)
{
    return CustomInt([location, show] { return show(Fixed(location).Byte()); },
                     [location, store](int v) { Fixed(location).SetByte(0, store(v)); },
                     [location] { return Fixed(location).BytesChanged(1); }, HalkAboveVersion5);
}

} // namespace

int HalkStationMode() { return FieldRef::Param(opcje_mon).Byte() & 0x03; }
bool HalkStationsSeparate() { return HalkStationMode() == 3; }

QStringList HalkFormatItems()
{
    QStringList items;
    for (int i = 0; i <= 15; ++i) items << HexText(uint32_t(i)) + QStringLiteral(": ") + MonitoringFormatText(uint16_t(i));
    if (HalkAboveVersion5()) items << HexText(141) + QStringLiteral(": ") + MonitoringFormatText(141);
    return items;
}

int HalkFormatItem(uint8_t value)
{
    const int count = HalkAboveVersion5() ? 17 : 16;
    const int item = HalkAboveVersion5() && value == 141 ? 16 : value;
    return item < count ? item : -1;
}

uint8_t HalkFormatValue(int item) { return item == 16 ? 141 : uint8_t(item); }

QString HalkIdentifierText(int station, int k)
{
    const FieldRef f = Identifier(station, k);
    // The zeros stay: the text shown is the text stored back.
    return IdentifierText(f.Byte(0), f.Byte(1), true, true);
}

void WriteHalkIdentifier(int station, int k, const QString& typed)
{
    QString t = typed;
    t.remove(u' ');
    if (t.size() <= 2) return;
    if (t.size() == 3) t.prepend(u'0');
    const FieldRef f = Identifier(station, k);
    f.Location(1);
    f.SetByte(0, uint8_t(HexValue(QString(t[1]) + t[0])));
    f.SetByte(1, uint8_t(HexValue(QString(t[3]) + t[2])));
}

int TelimSlotMessage(int slot)
{
    return TelimMessageIndex(QChar(SwapNibbles(Fixed(kHalkTelimSlots + slot).Byte())));
}

uint8_t TelimSlotByteOf(int messageIndex)
{
    return SwapNibbles(uint8_t(HexValue(TelimMessageText(messageIndex).right(2))));
}

QString TelimCodeHint(const QString& codeText)
{
    if (codeText.size() != 3) return {};
    const QChar x = codeText[0];
    QString channel;
    if (x == u'9') channel = QStringLiteral("Kanal: S1 (Batterie)");
    else if (x == u'A') channel = QStringLiteral("Kanal: S2 (Netz)");
    else if (x == u'B') channel = QStringLiteral("Kanal: S3");
    else channel = QStringLiteral("Kanal  : ") + x;
    const int slot = int(HexValue(QString(codeText[2])));
    const int message = TelimSlotMessage(slot);
    return channel + u'\n' + QStringLiteral("Meldung: ") +
           (message >= 0 ? TelimMessageText(message) : QStringLiteral("????"));
}

QChar HexKey(QChar key)
{
    const QChar u = key.toUpper();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') ? u : QChar();
}

QChar PrefixKey(QChar key)
{
    const QChar u = key.toUpper();
    const char16_t c = u.unicode();
    return (c >= 58 && c <= 64) || (c >= 71 && c <= 122) ? QChar(u' ') : u;
}

QString HalkRadioTestPeriodText()
{
    return HexText(Fixed(kHalkRadioTestPeriod).Byte()) + HexText(Fixed(kHalkRadioTestPeriod + 1).Byte());
}

void WriteHalkRadioTestPeriod(const QString& digits)
{
    QString t = digits;
    t.remove(u' ');
    while (t.size() < 4) t.prepend(u'0');
    Fixed(kHalkRadioTestPeriod).SetByte(0, uint8_t(HexValue(t.mid(0, 2)) & 0xFF));
    Fixed(kHalkRadioTestPeriod + 1).SetByte(0, uint8_t(HexValue(t.mid(2, 2)) & 0xFF));
}

QStringList HalkIdentifierRowTitles()
{
    return {QStringLiteral("Wejść"),          QStringLiteral("Strefy") + QStringLiteral(" A"),
            QStringLiteral("Strefy") + QStringLiteral(" B"), QStringLiteral("Strefy") + QStringLiteral(" C"),
            QStringLiteral("Strefy") + QStringLiteral(" D"), QStringLiteral("System")};
}

std::vector<ControlRow> HalkStationRows()
{
    std::vector<ControlRow> rows;
    rows.push_back({QStringLiteral("EditTS1"), PhoneNumber(FieldRef::Param(nr_tel_s1), HalkEscapedPhoneNumbers), {},
                    kFillStores});
    rows.push_back({QStringLiteral("EditTS2"), PhoneNumber(FieldRef::Param(nr_tel_s2), HalkEscapedPhoneNumbers), {},
                    kFillStores});
    for (const auto& [name, param] : {std::pair{"ComboBox_FS1", &format_s1}, std::pair{"ComboBox_FS2", &format_s2}}) {
        const ParamDef* p = param;
        rows.push_back({QString::fromLatin1(name),
                        CustomInt([p] { return HalkFormatItem(FieldRef::Param(*p).Byte()); },
                                  [p](int item) {
                                      if (item >= 0) FieldRef::Param(*p).SetByte(0, HalkFormatValue(item));
                                  },
                                  [p] { return FieldRef::Param(*p).BytesChanged(1); }),
                        // A format change decides the Telim rule of the identifiers.
                        {}, kFillStores, {}, {QStringLiteral("SG_ID")}});
    }
    rows.push_back({QStringLiteral("RGStacje"), MaskedChoice(FieldRef::Param(opcje_mon), 0x03, {1, 2, 0, 3}), {},
                    kFillStores});
    for (int bit = 2; bit <= 7; ++bit)
        rows.push_back({QStringLiteral("CB_Mb%1").arg(bit), BitFlag(FieldRef::Param(opcje_mon), bit)});

    rows.push_back({QStringLiteral("SpinEdit1"),
                    FixedByteMarked(kHalkRadioAddress, [](uint8_t b) { return b & 0x07; },
                                    [](int v) { return uint8_t(v); })});
    rows.push_back({QStringLiteral("MaskEdit2"),
                    CustomText(HalkRadioTestPeriodText, WriteHalkRadioTestPeriod,
                               [] { return Fixed(kHalkRadioTestPeriod).BytesChanged(2); }, HalkAboveVersion5),
                    {}, kRefillOnExit});
    for (int s = 0; s < 2; ++s) {
        const int location = kHalkTelimPrefix1 + s;
        rows.push_back({QStringLiteral("EditPT%1").arg(s + 1),
                        CustomText([location] { return HexText(SwapNibbles(Fixed(location).Byte())); },
                                   [location](const QString& t) {
                                       Fixed(location).SetByte(0, SwapNibbles(uint8_t(HexValue(t) & 0xFF)));
                                   },
                                   [location] { return Fixed(location).BytesChanged(1); }, HalkAboveVersion5),
                        {}, kFillStores});
    }
    // The two boxes of the options table that stand on this sub-page.
    rows.push_back(HalkOptionBoxRow("CheckBox20"));
    rows.push_back(HalkOptionBoxRow("CB_vis"));
    return rows;
}

GridRows HalkIdentifierGrid()
{
    CellCodec ids;
    ids.kind = CellKind::Value;
    ids.text = [](GridCell c) { return HalkIdentifierText(c.col, c.row); };
    ids.changed = [](GridCell c) { return Identifier(c.col, c.row).BytesChanged(2); };
    ids.editMask = [](GridCell) { return QStringLiteral("CCCC;0;_"); };
    ids.key = [](GridCell, QChar k) { return HexKey(k); };
    ids.store = [](GridCell c, const QString& v) { WriteHalkIdentifier(c.col, c.row, v); };
    return GridRows{QStringLiteral("SG_ID"), {{1, 2, 1, 6, ids}}};
}

namespace {

// A message chosen for a slot may change the codes shown in every slot.
QStringList TelimCodeEdits()
{
    QStringList edits;
    for (int t = 0; t < kHalkTelimSlotCount; ++t) edits << QStringLiteral("Edit%1").arg(t + 5);
    return edits;
}

} // namespace

std::vector<ControlRow> HalkTelimRows()
{
    std::vector<ControlRow> rows;
    for (int t = 0; t < kHalkTelimSlotCount; ++t) {
        const int location = kHalkTelimSlots + t;
        auto changed = [location] { return Fixed(location).BytesChanged(1); };
        rows.push_back({QStringLiteral("ComboBox%1").arg(t + 1),
                        CustomInt([t] { return TelimSlotMessage(t); },
                                  [location](int index) {
                                      if (index >= 0 && index < kTelimMessageCount)
                                          Fixed(location).SetByte(0, TelimSlotByteOf(index));
                                  },
                                  changed, HalkAboveVersion5),
                        {}, 0, {}, TelimCodeEdits()});
        rows.push_back({QStringLiteral("Edit%1").arg(t + 5),
                        CustomText([location] { return SwappedHexText(Fixed(location).Byte()); },
                                   [location](const QString& text) {
                                       Fixed(location).SetByte(0, SwapNibbles(uint8_t(HexValue(text) & 0xFF)));
                                   },
                                   changed, HalkAboveVersion5),
                        {}, 0, {}, {QStringLiteral("ComboBox%1").arg(t + 1)}});
    }
    return rows;
}

} // namespace zel
