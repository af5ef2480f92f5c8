/*
 * Reads and edits the radio base's device slots directly in the 1024-byte image it is handed,
 * keeping no state of its own. Slots count from 1 while the image's type, configuration and filter
 * bytes start at the offset itself, hence the slot - 1 in the indices. A device of several slots
 * holds its type in the first one and 0 in the rest, so its slots are tied together by the low 20
 * bits of the serial. ConfigKind picks one codec for showing, masking and parsing a configuration
 * byte. RegisterDevice checks neither slot nor serial, so FreeSlot and IsSerialFree have to be
 * asked before it.
 */
#include "modules/radio_device_table.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include "comm/radio_base_link.h"
#include "core/field_codecs.h"
#include "core/value_texts.h"

#include <algorithm>
#include <cstring>

namespace zel {

namespace {

constexpr int kTypeOffset = RadioBaseMap::Types;

int TypeByte(const BaseImage& image, int slot) { return image[kTypeOffset + slot - 1]; }

QString Padded(QString text, int n)
{
    while (text.size() < n) text += u' ';
    return text;
}

// A position past the end or a blank left in the edit mask counts as 0, so half-typed text still
// parses.
int DigitAt(const QString& text, int i)
{
    return i < text.size() && text[i].isDigit() ? text[i].digitValue() : 0;
}

} // namespace

QString RadioDeviceTypeName(int type)
{
    if (type == 0) return QStringLiteral("^");
    if (type >= 1 && type <= 7) return LoadStr(kDeviceTypeNameText + type);
    if (type == 10) return LoadStr(kDeviceTypeNameText + 8);
    return QStringLiteral("???");
}

int SlotsOfType(int type)
{
    if (type == 3 || type == 6 || type == 10) return 2;
    if (type == 5) return 4;
    return 1;
}

int SlotType(const BaseImage& image, int slot)
{
    if (slot < 1 || slot > kRadioSlots) return 0;
    const int t = TypeByte(image, slot);
    // With type 10 in slot 7 and 0 in slot 8, slot 8 is reported as 10 too and gets the same
    // configuration codec.
    if (t == 0 && slot > 1 && TypeByte(image, slot - 1) == 10) return 10;
    return t;
}

int TypeOfSerial(const BaseImage& image, uint32_t serial)
{
    for (int s = 1; s <= kRadioSlots; ++s)
        if (SlotSerial(image, s) == serial && TypeByte(image, s) != 0) return TypeByte(image, s);
    return 0;
}

bool IsExpanderInput(const BaseImage& image, int slot)
{
    // Compared on the 20 bits every slot of a device holds: the first slot
    // of an expander may keep 4 more.
    const uint32_t shown = Serial20(SlotSerial(image, slot));
    // Without this test a slot with serial 0 would match an expander whose low 20 bits are 0.
    if (shown == 0) return false;
    for (int s = 1; s <= kRadioSlots; ++s)
        if (TypeByte(image, s) == 5 && Serial20(SlotSerial(image, s)) == shown) return true;
    return false;
}

// Rounds up to the next time in the table: 150 gives index 7 (300 ms), 0 gives index 0, and
// anything above 5100 gives the last index, 31.
int ResponseTimeIndex(int ms)
{
    for (int i = 0; i < int(ResponseTimes.size()); ++i)
        if (ResponseTimes[i] >= ms) return i;
    return 31;
}

// Known types decide first. Other slots, an expander's own first slot included, are looked up by
// serial, since the further inputs hold type 0.
ConfigKind SlotConfigKind(const BaseImage& image, int slot)
{
    switch (SlotType(image, slot)) {
    case 1: return ConfigKind::Sensitivity;
    case 7: return ConfigKind::Mode;
    case 6: return ConfigKind::Sounder;
    case 10: return ConfigKind::Signaller;
    case 9: return ConfigKind::Plain;
    default: return IsExpanderInput(image, slot) ? ConfigKind::ExpanderInput : ConfigKind::None;
    }
}

uint8_t NormalisedConfig(ConfigKind kind, uint8_t n)
{
    switch (kind) {
    case ConfigKind::Sensitivity:
    // Bit 7 is kept while the value is cut to 2: 0x85 becomes 0x82.
    case ConfigKind::Mode: return (n & 0x7F) > 2 ? uint8_t((n & 0x80) | 2) : n;
    case ConfigKind::Sounder: return uint8_t(n & 0x8F);
    default: return n;
    }
}

QString ConfigCellText(ConfigKind kind, uint8_t n)
{
    n = NormalisedConfig(kind, n);
    switch (kind) {
    case ConfigKind::Sensitivity: return QString::number((n & 0x7F) + 1);
    case ConfigKind::Mode: return QString::number(n & 0x7F);
    // Two bits each, shown from 1: a byte of 6 reads "2-3".
    case ConfigKind::Sounder: return QStringLiteral("%1-%2").arg((n & 0x0F) / 4 + 1).arg((n & 3) + 1);
    case ConfigKind::Signaller:
        // Bits 0-1, 2-3 and 4, with only the first shown from 1: a byte of 24 reads "1-2-1".
        return QStringLiteral("%1-%2-%3").arg((n & 3) + 1).arg((n / 4) & 3).arg((n / 16) & 1);
    case ConfigKind::Plain: return QString::number(n);
    // The top three bits are the line type, the low five an index into ResponseTimes: 71 is 2 * 32
    // + 7 and reads "2-300".
    case ConfigKind::ExpanderInput: return QStringLiteral("%1-%2").arg(n / 32).arg(ResponseTimes[n & 31]);
    case ConfigKind::None: break;
    }
    return QStringLiteral("-");
}

QString ConfigDrawnText(ConfigKind kind, uint8_t n)
{
    const QString cell = ConfigCellText(kind, n);
    n = NormalisedConfig(kind, n);
    switch (kind) {
    case ConfigKind::Sensitivity:
        return cell + LoadStr(kConfigSensitivityText) + LoadStr(kConfigLevelText + std::min(n & 0x7F, 2));
    case ConfigKind::Mode: return cell + LoadStr(kConfigModeText) + cell;
    case ConfigKind::Sounder: {
        // The two low bits stand for 1, 3, 6 and 9 minutes, not for a plain count.
        const int g = (n & 0x0F) / 4, h = n & 3;
        return cell + QStringLiteral(": ") + LoadStr(kConfigSoundText) + QStringLiteral(" %1 - ").arg(g + 1) +
               LoadStr(kConfigTimeText) + QStringLiteral(" %1").arg(h == 0 ? 1 : 3 * h) + LoadStr(kConfigMinutesText);
    }
    case ConfigKind::Signaller: {
        const int t = n & 3, s = (n / 4) & 3, o = (n / 16) & 1;
        QString text = cell + u':' + LoadStr(kConfigTimeText) +
                       (t == 0 ? QStringLiteral("1 ") : QStringLiteral(" %1").arg(3 * t)) + LoadStr(kConfigMinutesText);
        text += QStringLiteral(" - ") + LoadStr(kConfigSoundText) + QStringLiteral(" %1").arg(s);
        if (o == 1) text += QStringLiteral(" +opt.");
        return text;
    }
    case ConfigKind::ExpanderInput:
        return LineTypeText(uint8_t(n / 32), true) + QStringLiteral(" - %1").arg(ResponseTimes[n & 31]) +
               LoadStr(kUnitMillisecondsText);
    default: return cell;
    }
}

// The masks put the digits at positions 0, 2 and 4, where ConfigFromText looks for them; change
// both together. Plain and None have no mask and store nothing.
QString ConfigEditMask(ConfigKind kind)
{
    switch (kind) {
    case ConfigKind::Sensitivity:
    case ConfigKind::Mode: return QStringLiteral("9");
    case ConfigKind::Sounder: return QStringLiteral("0-0");
    case ConfigKind::Signaller: return QStringLiteral("9-9-9");
    case ConfigKind::ExpanderInput: return QStringLiteral("0-9990");
    default: return {};
    }
}

uint8_t ConfigFromText(ConfigKind kind, const QString& text, uint8_t old)
{
    const uint8_t keep = old & 0x80;
    // Takes back the 1 added for display; a typed 0 counts as 1 instead of going negative.
    const auto minusOne = [](int d) { return d > 0 ? d - 1 : 0; };
    switch (kind) {
    case ConfigKind::Sensitivity: return uint8_t(keep | (minusOne(DigitAt(text, 0)) & 0x7F));
    case ConfigKind::Mode: return uint8_t(keep | std::min(DigitAt(text, 0), 2));
    case ConfigKind::Sounder: {
        const int d = std::min(minusOne(DigitAt(text, 0)), 3), e = std::min(minusOne(DigitAt(text, 2)), 3);
        return uint8_t(keep | (4 * d + e));
    }
    case ConfigKind::Signaller: {
        const int t = std::min(minusOne(DigitAt(text, 0)), 3), s = std::min(DigitAt(text, 2), 3);
        const int o = DigitAt(text, 4) != 0 ? 1 : 0;
        // Mirrors the cell text: "1-2-1" gives 0 + 4 * 2 + 16 = 24.
        return uint8_t(keep | ((t + 4 * s + 16 * o) & 0x1F));
    }
    case ConfigKind::ExpanderInput: {
        int d = DigitAt(text, 0);
        if (d > 5) d = 0;
        // Padding keeps the cut at position 2 within short text. "2-300" gives 64 + 7 = 71, and a
        // missing time parses as 0, which is stored as 20 ms. Bit 7 of the old byte is not kept,
        // being part of the line type.
        const QString t = Padded(text, 5).mid(2, 4).trimmed();
        return uint8_t(32 * d + ResponseTimeIndex(t.toInt()));
    }
    default: return old;
    }
}

int LinkQuality(int counter, int periodSeconds, const QDateTime& testStart, const QDateTime& now)
{
    if (!testStart.isValid() || counter > 254 || now < testStart || periodSeconds <= 0) return 255;
    // One count is expected per four periods. With a 60 s period and 40 minutes gone n is 10, then
    // 9, and a counter of 3 gives 6 / 9, so 66. Fewer than 20 periods give no figure.
    int n = int(testStart.secsTo(now) / periodSeconds / 4);
    if (n < 5) return 255;
    n -= 1;
    if (counter > n) return 255;
    return int(double(n - counter) / n * 100);
}

QDateTime LinkTestStart(const BaseImage& image)
{
    // On a little-endian machine this is the double's sign and top exponent byte, so negative and
    // very large values and a field filled with 0xFF are refused before decoding.
    if (image[RadioBaseMap::LinkTestStart + 7] > 0x40) return {};
    double days = 0;
    std::memcpy(&days, image.data() + RadioBaseMap::LinkTestStart, 8);
    // Written as a negation so that NaN, which fails every comparison, is refused together with 0.
    if (!(days > 0) || days > 2958465) return {};
    // The date is kept as days since 30 December 1899 with the time as the fraction: 1.5 is noon
    // on 31 December 1899. Adding 0.5 rounds to the nearest millisecond.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.addMSecs(qint64(days * 86400000.0 + 0.5));
}

void SetLinkTestStart(BaseImage& image, const QDateTime& when)
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const double days = double(epoch.msecsTo(when)) / 86400000.0;
    std::memcpy(image.data() + RadioBaseMap::LinkTestStart, &days, 8);
}

int FreeSlot(const BaseImage& image, int type)
{
    const int n = SlotsOfType(type);
    // The slots have to be adjacent and the whole run has to fit before the end of the table, so a
    // type 5 device needs four free ones in a row.
    for (int s = 1; s + n - 1 <= kRadioSlots; ++s) {
        bool free = true;
        for (int k = 0; k < n && free; ++k) free = !SlotUsed(image, s + k);
        if (free) return s;
    }
    return kNoSlot;
}

bool IsSerialFree(const BaseImage& image, uint32_t serial)
{
    // Serials that differ only above bit 19, such as 0x123456 and 0x923456, count as the same
    // device, because continuing slots could not tell them apart.
    for (int s = 1; s <= kRadioSlots; ++s)
        if (SlotUsed(image, s) && Serial20(SlotSerial(image, s)) == Serial20(serial)) return false;
    return true;
}

void RegisterDevice(BaseImage& image, std::span<uint8_t> names, int slot, uint32_t serial, int type,
                    const QString& name, int output, int input)
{
    const int n = SlotsOfType(type);
    for (int k = 0; k < n && slot + k <= kRadioSlots; ++k) {
        const int f = slot + k;
        uint32_t value = serial;
        QString text = name;
        if (k > 0) {
            value = Serial20(serial);
            text = Padded(name, 16).left(13) + u' ' + QString::number(f);
        }
        WriteNameField(names, 0, f, Padded(text, 16));
        uint8_t* r = image.data() + DeviceRecordOffset(f);
        std::memset(r, 0, 8);
        r[0] = uint8_t(value);
        r[1] = uint8_t(value >> 8);
        r[2] = uint8_t(value >> 16);
        // Output and input come numbered from 1 and are stored from 0; a 0 is stored like a 1.
        r[3] = uint8_t(std::max(output, 1) - 1);
        r[4] = uint8_t(std::max(input, 1) - 1);
        // The two slots of a type 10 device start out as "1-1-0" and "1-2-1".
        image[RadioBaseMap::Config + f - 1] = type == 10 ? uint8_t(k == 0 ? 4 : 24) : 1;
        image[RadioBaseMap::Filters + f - 1] = 20;
        // The 0 in the further slots is what DeviceSlots takes as the sign of a continuation.
        image[RadioBaseMap::Types + f - 1] = uint8_t(k == 0 ? type : 0);
    }
}

QString DefaultDeviceName(int slot)
{
    return Padded(QStringLiteral("Urządzenie "), 13) + u' ' + (slot == kNoSlot ? QString() : QString::number(slot));
}

std::vector<int> DeviceSlots(const BaseImage& image, int slot)
{
    if (slot < 1 || slot > kRadioSlots || !SlotUsed(image, slot)) return {};
    const uint32_t serial = Serial20(SlotSerial(image, slot));
    // The device's first slot: this one, or the nearest one above that
    // holds the same serial and a type.
    int first = slot;
    if (TypeByte(image, slot) == 0) {
        // Three slots back is enough, as the largest device takes four.
        for (int s = slot - 1; s >= std::max(1, slot - 3); --s) {
            if (!SlotUsed(image, s) || Serial20(SlotSerial(image, s)) != serial) break;
            if (TypeByte(image, s) != 0) {
                first = s;
                break;
            }
        }
    }
    std::vector<int> owned{first};
    // A slot without a type and without a first slot above it stands alone.
    const int n = first == slot && TypeByte(image, slot) == 0 ? 1 : SlotsOfType(TypeByte(image, first));
    for (int k = 1; k < n && first + k <= kRadioSlots; ++k) {
        const int s = first + k;
        if (!SlotUsed(image, s) || Serial20(SlotSerial(image, s)) != serial || TypeByte(image, s) != 0) break;
        owned.push_back(s);
    }
    // A slot with the same serial but beyond the length its type allows, such as a third one after
    // a type 3 device, is handled by itself.
    if (std::find(owned.begin(), owned.end(), slot) == owned.end()) return {slot};
    return owned;
}

std::vector<int> DeleteDevice(BaseImage& image, std::span<uint8_t> names, int slot)
{
    // The slots are collected before clearing, because the search compares the serials that the
    // memset wipes.
    const std::vector<int> owned = DeviceSlots(image, slot);
    for (int s : owned) std::memset(image.data() + DeviceRecordOffset(s), 0, 8);
    if (!owned.empty()) WriteNameField(names, 0, slot, QString(16, u' '));
    return owned;
}

int OutputCount(int m)
{
    // Modes 1 to 5 give 16 to 48 outputs and modes 9 to 14 give 8 to 48, in steps of 8.
    if (m >= 1 && m <= 5) return 8 + 8 * m;
    if (m >= 6 && m <= 8) return 16;
    if (m >= 9 && m <= 14) return 8 * (m - 8);
    return 8;
}

int InputCount(int m) { return m >= 1 && m <= 5 ? 4 + 4 * m : 4; }

bool OutputUsable(int m, int k)
{
    if (m == 10 || k >= OutputCount(m)) return false;
    // Mode 6 blocks outputs 8 to 13 and mode 8 only 8 and 9, leaving the top of the second group
    // usable.
    if (m >= 6 && m <= 8 && k >= 8 && k <= 7 + 2 * (9 - m)) return false;
    return true;
}

QString DeviceCountLine(int a, int b, int c, int n, int p)
{
    // The first non-zero count in the order c, b, a is used, and it also settles the capacity; p
    // decides where the counts do not. With c 0, b 60, n 15 and p 1 the line shows 75 devices and
    // 75 * 100 / 300 = 25%.
    const int count = c > 0 ? c : b > 0 ? b : a;
    const int capacity = (c > 0 || p == 0) ? 150 : (b > 0 || p == 1) ? 300 : 450;
    return LoadStr(kDeviceCountInRangeText) + QString::number(count + n) + LoadStr(kDeviceCountLoggedText) +
           QString::number(n) + LoadStr(kDeviceCountOccupancyText) + QString::number((count + n) * 100 / capacity) +
           QStringLiteral("% ");
}

} // namespace zel
