/*
 * Translates between the bytes of the GSM module image and the texts shown in edits and grids.
 * GsmLayoutFor derives character sets and marks from the module version, and the plain encode and
 * decode functions apply them to a field. The codec and cell builders bind these functions to
 * offsets in PanelData and compare with PanelDataCopy to mark changes. They ask the layout source
 * at each use, so a new version takes effect without rebuilding the rows. GsmLayoutFor also
 * rewrites one entry of the global GsmModuleMap, so offsets should be read after the layout has
 * been applied.
 */
#include "modules/gsm_module_fields.h"

#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"

namespace zel {

// Not constant, because GsmLayoutFor changes entry 57; the 918 here is the value for 4.00 up to
// 4.08.
std::array<uint16_t, kGsmMapSize> GsmModuleMap = {
    48,  0,   32,  64,  96,  128, 160, 192, 224, 256, 288, 320, 576, 584, 616, 624, 672, 732,
    756, 762, 766, 782, 798, 802, 806, 810, 812, 814, 834, 836, 852, 854, 856, 857, 858, 859,
    862, 864, 865, 866, 867, 868, 869, 872, 873, 874, 875, 876, 877, 878, 879, 880, 881, 882,
    883, 884, 916, 918, 919, 951, 954, 956, 962, 968, 974, 980, 986, 987, 988, 989};

QString DefaultGsmTextChars()
{
    QString s;
    for (int c = 32; c <= 125; ++c)
        if (!QStringLiteral("\"'<>?\\^_`|").contains(QChar(c))) s += QChar(c);
    return s;
}

GsmLayout GsmLayoutFor(const QString& v, const GsmLayout& previous)
{
    // What the branches below do not set carries over from the previous layout, such as
    // presetTestPeriods.
    GsmLayout l = previous;
    l.version = v;
    if (l.textChars.isEmpty()) l.textChars = DefaultGsmTextChars();
    // Versions are compared as text, which follows their numeric order while they have one digit,
    // a point and two digits.
    if (v >= QLatin1String("4.00")) {
        if (v >= QLatin1String("4.09")) {
            l.markFirst = QStringLiteral("0");
            l.markSecond = QStringLiteral("1");
            // With no text for both marks, OutputMarkText shows value 0 as empty.
            l.markBoth.clear();
            l.textChars.clear();
            for (int c = 32; c <= 127; ++c) l.textChars += QChar(c);
            l.phoneChars = QStringLiteral("0123456789#*+");
            GsmModuleMap[kGsmTestCodesEntry] = 955;
        } else {
            l.markFirst = QStringLiteral("b");
            l.markSecond = QStringLiteral("m");
            l.markBoth = QStringLiteral("bm");
            l.textChars = DefaultGsmTextChars();
            l.phoneChars = QStringLiteral("0123456789#*");
            GsmModuleMap[kGsmTestCodesEntry] = 918;
        }
        // Has to follow the branches above, since it narrows the phone set they have just chosen.
        if (v < QLatin1String("4.04")) l.phoneChars = QStringLiteral("0123456789");
    } else {
        // Below 4.00 neither the text set, the marks nor the map entry are touched.
        l.phoneChars = v >= QLatin1String("1.06") ? QStringLiteral("0123456789#*+") : QStringLiteral("0123456789#*");
    }
    return l;
}

// ---- encodings ----

QString DecodePhoneDigits(std::span<const uint8_t> field)
{
    QString s;
    for (uint8_t b : field) {
        // High nibble first. A nibble of 0xD or more ends the number, so 0x12 0xA3 0xFF reads as
        // "12#3".
        for (int nibble : {b >> 4, b & 15}) {
            if (nibble <= 9) s += QChar(u'0' + nibble);
            else if (nibble == 0xA) s += u'#';
            else if (nibble == 0xB) s += u'*';
            else if (nibble == 0xC) s += u'+';
            else return s;
        }
    }
    return s;
}

void EncodePhoneDigits(const QString& text, const QString& allowed, std::span<uint8_t> field)
{
    std::vector<uint8_t> nibbles;
    for (QChar c : text) {
        // Characters outside the version's set are dropped without notice, and the digits behind
        // them move up.
        if (!allowed.contains(c)) continue;
        if (c.isDigit()) nibbles.push_back(uint8_t(c.unicode() - u'0'));
        else if (c == u'#') nibbles.push_back(0xA);
        else if (c == u'*') nibbles.push_back(0xB);
        else if (c == u'+') nibbles.push_back(0xC);
    }
    // The list is filled up to two nibbles per byte, and the loop below reads no further than the
    // field, so surplus digits are lost. "12#" in three bytes becomes 0x12 0xAF 0xFF.
    nibbles.resize(field.size() * 2 > nibbles.size() ? field.size() * 2 : nibbles.size(), 0xF);
    for (size_t i = 0; i < field.size(); ++i) field[i] = uint8_t((nibbles[2 * i] << 4) | nibbles[2 * i + 1]);
}

bool GsmTextPadded(const QString& v) { return v >= QLatin1String("4.00") && v <= QLatin1String("4.08"); }

QString DecodeGsmText(std::span<const uint8_t> field, const QString& allowed, bool padded)
{
    QString s;
    for (uint8_t b : field) {
        // The first byte outside the set ends the text; a zero byte does so with both version
        // sets, as they start at code 32.
        if (!allowed.contains(QChar(b))) break;
        s += QChar(b);
    }
    if (padded) s = s.leftJustified(int(field.size()), u' ');
    return s;
}

void EncodeGsmText(const QString& text, bool padded, std::span<uint8_t> field)
{
    QString t = text.left(int(field.size()));
    if (padded) t = t.leftJustified(int(field.size()), u' ');
    for (size_t i = 0; i < field.size(); ++i) {
        // Without padding the rest of the field is filled with zeros, which clears what an
        // earlier, longer text left there.
        const char16_t c = i < size_t(t.size()) ? t[qsizetype(i)].unicode() : 0;
        // A character that does not fit into one byte is stored as a question mark.
        field[i] = c < 256 ? uint8_t(c) : uint8_t('?');
    }
}

// An unknown (empty) version counts as a new one; 4.02 itself does not.
bool ModuleAbove402(const QString& v) { return v.isEmpty() || v > QLatin1String("4.02"); }

QString NotificationMarkText(uint8_t byte, int pair, const QString& v)
{
    // A byte holds four marks of two bits, pair 1 lowest. 0xE4 reads as "v", "c", "s" and empty
    // for pairs 1 to 4.
    switch ((byte >> (2 * pair - 2)) & 3) {
    case 0: return QStringLiteral("v");
    case 1: return ModuleAbove402(v) ? QStringLiteral("c") : QString();
    case 2: return QStringLiteral("s");
    default: return {};
    }
}

uint8_t WithNotificationMark(uint8_t byte, int pair, const QString& text)
{
    // With several letters in the text "s" wins over "v" and "v" over "c"; a text with none of
    // them stores 3, no mark.
    int value = 3;
    if (text.contains(u's')) value = 2;
    else if (text.contains(u'v')) value = 0;
    else if (text.contains(u'c')) value = 1;
    const int shift = 2 * pair - 2;
    // Replaces the two bits of this pair and keeps the other three: 0xFF with "c" in pair 2
    // becomes 0xF7.
    return uint8_t((byte & ~(3 << shift)) | (value << shift));
}

QString OutputMarkText(uint8_t byte, int pair, const GsmLayout& l)
{
    switch ((byte >> (2 * pair - 2)) & 3) {
    case 0: return l.markBoth;
    case 1: return l.markFirst;
    case 2: return l.markSecond;
    default: return {};
    }
}

uint8_t WithOutputMark(uint8_t byte, int pair, const QString& text, const GsmLayout& l)
{
    // A text contains the empty string by definition, so an unset mark must be ruled out first.
    const bool first = !l.markFirst.isEmpty() && text.contains(l.markFirst);
    const bool second = !l.markSecond.isEmpty() && text.contains(l.markSecond);
    // A cleared bit means the mark is set: 0 is both, 1 the first alone, 2 the second alone, 3
    // none.
    const int value = first && second ? 0 : first ? 1 : second ? 2 : 3;
    const int shift = 2 * pair - 2;
    return uint8_t((byte & ~(3 << shift)) | (value << shift));
}

namespace {
// The leading blanks belong to the texts: SensitivityCode compares them exactly.
const char* const kSensitivity[16] = {"  20ms", "  40ms", "  60ms", "  80ms", " 100ms", " 130ms", " 160ms", " 200ms",
                                      " 250ms", " 300ms", " 400ms", " 500ms", " 600ms", " 800ms", "1000ms", "1275ms"};

std::span<uint8_t> Span(int offset, int bytes)
{
    // The check stands before the span is formed, so an offset outside the image is reported
    // instead of read or written.
    if (offset < 0 || bytes < 0 || offset + bytes > int(PanelData.size())) ThrowRange("GSM module image");
    return std::span<uint8_t>(PanelData.data() + offset, size_t(bytes));
}
std::span<const uint8_t> CopySpan(int offset, int bytes)
{
    if (offset < 0 || bytes < 0 || offset + bytes > int(PanelDataCopy.size())) ThrowRange("GSM module image");
    return std::span<const uint8_t>(PanelDataCopy.data() + offset, size_t(bytes));
}
bool BytesDiffer(int offset, int bytes)
{
    const auto a = Span(offset, bytes);
    const auto b = CopySpan(offset, bytes);
    return !std::equal(a.begin(), a.end(), b.begin());
}
} // namespace

QString SensitivityText(int code) { return QString::fromLatin1(kSensitivity[code & 15]); }

int SensitivityCode(const QString& text)
{
    for (int i = 0; i < 16; ++i)
        if (text == QLatin1String(kSensitivity[i])) return i;
    // A text not in the list gives 0, the same code as "  20ms".
    return 0;
}

// ---- rows ----

FieldRef GsmField(int offset)
{
    // The spans are fetched anew on each call, so they follow a PanelData that has been resized.
    return FieldRef::In(FieldImage::Table([] { return std::span<uint8_t>(PanelData.data(), PanelData.size()); },
                                          [] { return std::span<const uint8_t>(PanelDataCopy.data(), PanelDataCopy.size()); }),
                        offset);
}

FieldCodecPtr GsmPhoneCodec(int offset, int bytes, GsmLayoutSource layout)
{
    // Also marks a change in bytes behind the end of the number, which the decoded text does not
    // show.
    return CustomText([=] { return DecodePhoneDigits(Span(offset, bytes)); },
                      [=](const QString& t) { EncodePhoneDigits(t, layout().phoneChars, Span(offset, bytes)); },
                      [=] { return DecodePhoneDigits(Span(offset, bytes)) != DecodePhoneDigits(CopySpan(offset, bytes)) || BytesDiffer(offset, bytes); });
}

FieldCodecPtr GsmTextCodec(int offset, int bytes, GsmLayoutSource layout)
{
    return CustomText(
        [=] { return DecodeGsmText(Span(offset, bytes), layout().textChars, GsmTextPadded(layout().version)); },
        [=](const QString& t) { EncodeGsmText(t, GsmTextPadded(layout().version), Span(offset, bytes)); },
        [=] { return BytesDiffer(offset, bytes); });
}

CellCodec GsmPhoneCells(std::function<int(GridCell)> offset, int bytes, GsmLayoutSource layout, const QString& mask)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [=](GridCell g) { return DecodePhoneDigits(Span(offset(g), bytes)); };
    c.changed = [=](GridCell g) {
        // Unlike GsmPhoneCodec this compares the decoded digits alone, so differing filler does
        // not mark a cell.
        return DecodePhoneDigits(Span(offset(g), bytes)) != DecodePhoneDigits(CopySpan(offset(g), bytes));
    };
    c.editMask = [=](GridCell) { return mask; };
    c.store = [=](GridCell g, const QString& v) { EncodePhoneDigits(v, layout().phoneChars, Span(offset(g), bytes)); };
    c.key = [=](GridCell, QChar k) { return GsmKey(k, layout().phoneChars); };
    return c;
}

CellCodec GsmTextCells(std::function<int(GridCell)> offset, int bytes, GsmLayoutSource layout, const QString& mask)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [=](GridCell g) { return DecodeGsmText(Span(offset(g), bytes), layout().textChars, GsmTextPadded(layout().version)); };
    // Texts are compared byte by byte, so a change behind the shown end of the text counts.
    c.changed = [=](GridCell g) { return BytesDiffer(offset(g), bytes); };
    c.editMask = [=](GridCell) { return mask; };
    c.store = [=](GridCell g, const QString& v) { EncodeGsmText(v, GsmTextPadded(layout().version), Span(offset(g), bytes)); };
    c.key = [=](GridCell, QChar k) { return GsmKey(k, layout().textChars); };
    return c;
}

CellCodec GsmDecimalCells(std::function<int(GridCell)> offset)
{
    CellCodec c;
    c.kind = CellKind::Value;
    c.text = [=](GridCell g) { return QString::number(Span(offset(g), 1)[0]); };
    c.changed = [=](GridCell g) { return Span(offset(g), 1)[0] != CopySpan(offset(g), 1)[0]; };
    c.editMask = [](GridCell) { return QStringLiteral("90"); };
    // Two characters at most are taken, matching the mask: "123" stores 12. The cell can still
    // show a larger value that is already in the image.
    c.store = [=](GridCell g, const QString& v) { Span(offset(g), 1)[0] = uint8_t(NumberValue(v.left(2)) & 0xFF); };
    return c;
}

QChar GsmKey(QChar key, const QString& allowed)
{
    // Codes below 32, such as Backspace, pass so that editing works; for other keys outside the
    // set the null character returned stands for a refused key.
    if (key.unicode() < 32 || allowed.contains(key)) return key;
    return QChar();
}

} // namespace zel
