/*
 * Converts between the raw bytes of a data image and the texts the editors show, in both
 * directions. Each routine that touches an image first passes its byte range to CheckFieldBounds,
 * so an index error is thrown before the first byte changes. The name writers share StoreName and
 * differ only in the byte conversion they hand it. Showing and reading flag bits share one walker,
 * which keeps cell and bit paired alike both ways. In telephone numbers nibble 10 is the end mark,
 * or the escape before a special character.
 */
#include "core/field_codecs.h"

#include "core/edition.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"
#include "core/string_table.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <string>

namespace zel {

namespace {

constexpr int kImageLimit = kPanelDataSize; // time and phone fields lie in a 1024-byte image

const char kHexDigits[] = "0123456789ABCDEF";

// n counts from 1: with b = 100, name 1 starts at 100 and name 3 at 100 + 16 * 2 = 132. The sum is
// made in 64 bits and narrowed only after the check, so large arguments cannot wrap into a valid
// offset.
int NameFieldStart(std::span<const uint8_t> image, int b, int n, const char* routine)
{
    const long long start = (long long)b + (long long)kNameFieldLength * ((long long)n - 1);
    CheckFieldBounds(image, start, kNameFieldLength, kMaxNameImageSize, routine);
    return int(start);
}

bool IsDigit09(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsUpperHexDigit(QChar c) { return IsDigit09(c) || (c >= u'A' && c <= u'F'); }

// Expects a character already filtered to 0-9 or A-F; others can give values above 15, which would
// spill into the neighbouring nibble.
int HexDigitOf(QChar c)
{
    if (IsDigit09(c)) return c.unicode() - u'0';
    return c.unicode() - u'A' + 10;
}

// The 16 nibbles of a larger family's number, low nibble of each byte first.
std::array<uint8_t, 16> NibblesLowFirst(std::span<const uint8_t> image, int location, const char* routine)
{
    CheckFieldBounds(image, location, kPhoneNumberBytes, kImageLimit, routine);
    std::array<uint8_t, 16> nib{};
    for (int k = 0; k < kPhoneNumberBytes; ++k) {
        nib[2 * k] = image[location + k] & 0x0F;
        nib[2 * k + 1] = image[location + k] >> 4;
    }
    return nib;
}

} // namespace

void CheckFieldBounds(std::span<const uint8_t> image, long long location, long long count, int limit,
                      const char* routine)
{
    // The smaller size rules. With 1024 bytes, a field of 8 may start at 1016 but not at 1017, and
    // a count of 0 still passes at 1024.
    const long long size = std::min<long long>((long long)image.size(), limit);
    if (location < 0 || count < 0 || location + count > size)
        throw RangeError(std::string(routine) + ": index " + std::to_string(location) + " (+" +
                         std::to_string(count) + ") outside the image");
}

QString EditionCode() { return LoadStr(kEditionCodeString); }

bool LcdEditionIsPolish() { return EditionCode() == QLatin1String("PL"); }

uint8_t LcdByteToCp1250(uint8_t b, bool polishEdition)
{
    if (polishEdition) return MazoviaToCp1250(b);
    return b == 160 ? 255 : b;
}

uint8_t Cp1250ToLcdByte(uint8_t b, bool polishEdition)
{
    if (polishEdition) return Cp1250ToMazovia(b);
    return b == 255 ? 160 : b;
}

bool LcdNameHolds(QChar c, bool polishEdition)
{
    if (!Cp1250NameHolds(c)) return false;
    const uint8_t b = CharToCp1250(c);
    // The round trip itself is the test, so it follows the edition rule. Outside the Polish
    // edition 255 is stored as 160 and comes back as 255, while 160 also comes back as 255 and is
    // refused.
    return LcdByteToCp1250(Cp1250ToLcdByte(b, polishEdition), polishEdition) == b;
}

bool LcdNameHolds(QChar c) { return LcdNameHolds(c, LcdEditionIsPolish()); }

// --- Names --------------------------------------------------------------

QString NameFieldText(std::span<const uint8_t> image, int b, int n)
{
    const int start = NameFieldStart(image, b, n, "NameFieldText");
    QString text;
    for (int i = 0; i < kNameFieldLength; ++i) {
        const uint8_t c = image[start + i];
        // Bytes below 32 are left out, not shown as blanks, so later characters move left and the
        // text can be shorter than the field.
        if (c >= 32) text += Cp1250ToChar(c);
    }
    return text;
}

QString LcdNameText(std::span<const uint8_t> image, int b, int n, bool polishEdition)
{
    const int start = NameFieldStart(image, b, n, "LcdNameText");
    QString text;
    for (int i = 0; i < kNameFieldLength; ++i) {
        const uint8_t c = LcdByteToCp1250(image[start + i], polishEdition);
        if (c >= 32) text += Cp1250ToChar(c);
    }
    return text;
}

QString LcdNameText(std::span<const uint8_t> image, int b, int n)
{
    return LcdNameText(image, b, n, LcdEditionIsPolish());
}

namespace {

template <typename Convert>
void StoreName(std::span<uint8_t> image, int b, int n, const QString& text, const char* routine, Convert convert)
{
    // The check comes before the test for empty text, so a bad index throws in either case. An
    // empty text leaves the old name in place; a short one is padded, so that no tail of a longer
    // old name remains.
    const int start = NameFieldStart(image, b, n, routine);
    if (text.isEmpty()) return;
    QString padded = text.left(kNameFieldLength);
    PadRight(padded, kNameFieldLength);
    for (int i = 0; i < kNameFieldLength; ++i) {
        const QChar c = padded[i];
        if (c.unicode() < 32) continue; // that byte of the field stays as it was
        image[start + i] = convert(CharToCp1250(c));
    }
}

} // namespace

void WriteLcdName(std::span<uint8_t> image, int b, int n, const QString& text, bool polishEdition)
{
    StoreName(image, b, n, text, "WriteLcdName",
              [polishEdition](uint8_t c) { return Cp1250ToLcdByte(c, polishEdition); });
}

void WriteLcdName(std::span<uint8_t> image, int b, int n, const QString& text)
{
    WriteLcdName(image, b, n, text, LcdEditionIsPolish());
}

void WriteNameField(std::span<uint8_t> image, int b, int n, const QString& text)
{
    StoreName(image, b, n, text, "WriteNameField", [](uint8_t c) { return c; });
}

// --- Flag bits ----------------------------------------------------------

namespace {

// Calls f(byteIndex, bit, column, row) for every shown bit, in order.
template <typename F>
void ForEachGridBit(int column, int row, int bitCount, bool horizontal, bool reversed, F f)
{
    // From 8 up only whole bytes count: 20 gives 2 bytes, so 16 cells, and the other 4 are
    // dropped. Below 8 one byte is used; 5 reversed covers bits 7 down to 3.
    const int bytes = bitCount < 8 ? (bitCount > 0 ? 1 : 0) : bitCount / 8;
    const int bitsPerByte = bitCount < 8 ? bitCount : 8;
    for (int i = 0; i < bytes; ++i) {
        for (int j = 0; j < bitsPerByte; ++j) {
            const int bit = reversed ? 7 - j : j;
            const int pos = 8 * i + j;
            f(i, bit, horizontal ? column + pos : column, horizontal ? row : row + pos);
        }
    }
}

// Must agree with the byte count in ForEachGridBit, because the callers check this many bytes and
// then touch those it visits.
int GridByteCount(int bitCount) { return bitCount < 8 ? (bitCount > 0 ? 1 : 0) : bitCount / 8; }

} // namespace

void ShowBitsInGrid(std::span<const uint8_t> image, int offset, CellGrid& grid, int column, int row,
                    int bitCount, bool horizontal, bool reversed)
{
    CheckFieldBounds(image, offset, GridByteCount(bitCount), kMaxNameImageSize, "ShowBitsInGrid");
    ForEachGridBit(column, row, bitCount, horizontal, reversed, [&](int i, int bit, int c, int r) {
        grid.SetCellText(c, r, (image[offset + i] >> bit) & 1 ? kFlagCellText : QString());
    });
}

void ReadBitsFromGrid(std::span<uint8_t> image, int offset, const CellGrid& grid, int column, int row,
                      int bitCount, bool horizontal, bool reversed)
{
    CheckFieldBounds(image, offset, GridByteCount(bitCount), kMaxNameImageSize, "ReadBitsFromGrid");
    ForEachGridBit(column, row, bitCount, horizontal, reversed, [&](int i, int bit, int c, int r) {
        // Only the exact flag text sets a bit; other content clears it. Bits without a cell keep
        // their value, such as 5 to 7 when five are read unreversed.
        if (grid.CellText(c, r) == kFlagCellText) image[offset + i] |= uint8_t(1u << bit);
        else image[offset + i] &= uint8_t(~(1u << bit));
    });
}

// --- Times --------------------------------------------------------------

QString TimeSeparatorOf(const QString& timeFormat)
{
    // The characters between the hour field and the minute field, quotes removed.
    const int h = int(timeFormat.indexOf(QRegularExpression(QStringLiteral("[hH]"))));
    if (h < 0) return QStringLiteral(":");
    int i = h;
    while (i < timeFormat.size() && (timeFormat[i] == u'h' || timeFormat[i] == u'H')) ++i;
    const int m = int(timeFormat.indexOf(u'm', i));
    if (m < 0) return QStringLiteral(":");
    // For "H 'h' mm" this part is " 'h' ", which becomes " h " without its quotes. The search for
    // the minutes began after the hour letters.
    QString sep = timeFormat.mid(i, m - i);
    sep.remove(u'\'');
    return sep.isEmpty() ? QStringLiteral(":") : sep;
}

QString TimeSeparator()
{
    return TimeSeparatorOf(QLocale::system().timeFormat(QLocale::ShortFormat));
}

QString BcdTimeText(std::span<const uint8_t> image, int location, const QString& separator)
{
    CheckFieldBounds(image, location, 2, kImageLimit, "BcdTimeText");
    const QString hours = HexText(image[location]);
    const QString minutes = HexText(image[location + 1]);
    // The comparison is between texts. A no-time byte reads as "99", which lies above "23", so the
    // pair shows as one space.
    if (hours > QLatin1String("23") || minutes > QLatin1String("59")) return QStringLiteral(" ");
    return hours + separator + minutes;
}

QString BcdTimeText(int location) { return BcdTimeText(PanelData, location, TimeSeparator()); }

void WriteBcdTime(std::span<uint8_t> image, int location, const QString& text)
{
    CheckFieldBounds(image, location, 2, kImageLimit, "WriteBcdTime");
    auto noTime = [&] {
        image[location] = kNoTimeByte;
        image[location + 1] = kNoTimeByte;
    };
    if (text.size() != 5) return noTime();
    QString hours, minutes;
    // Position 2 is skipped, so any single character may separate the parts. Characters that are
    // not digits drop out: " 7:30" counts as hour 7.
    for (int i : {0, 1})
        if (IsDigit09(text[i])) hours += text[i];
    for (int i : {3, 4})
        if (IsDigit09(text[i])) minutes += text[i];
    if (hours.isEmpty() || minutes.isEmpty() || hours.toInt() > 23 || minutes.toInt() > 59) return noTime();
    // Reading decimal digits as hexadecimal yields the packed BCD: "23" is stored as 0x23.
    image[location] = uint8_t(HexValue(hours));
    image[location + 1] = uint8_t(HexValue(minutes));
}

void WriteBcdTime(int location, const QString& text) { WriteBcdTime(PanelData, location, text); }

// --- Phone numbers ------------------------------------------------------

QString PhoneNumberText(std::span<const uint8_t> image, int location)
{
    QString text;
    for (uint8_t v : NibblesLowFirst(image, location, "PhoneNumberText")) {
        if (v == 0x0A) break;
        text += QChar(kHexDigits[v]);
    }
    return text;
}

QString PhoneNumberTextEscaped(std::span<const uint8_t> image, int location)
{
    static const char kEscaped[] = "*#abcd";
    QString text;
    bool escape = false;
    for (uint8_t v : NibblesLowFirst(image, location, "PhoneNumberTextEscaped")) {
        // A 10 arms the escape and a further 10 leaves it armed, so trailing filler shows nothing.
        // Nibbles 1, 10, 1, 2 read as "1#2"; a 10 followed by 6 to 9 or 11 to 15 ends the number.
        if (v == 0x0A) {
            escape = true;
        } else if (!escape) {
            text += QChar(kHexDigits[v]);
        } else if (v <= 5) {
            text += QChar(kEscaped[v]);
            escape = false;
        } else {
            break;
        }
    }
    return text;
}

void WritePhoneNumber(const QString& text, std::span<uint8_t> image, int location)
{
    CheckFieldBounds(image, location, kPhoneNumberBytes, kImageLimit, "WritePhoneNumber");
    static const QString kEscaped = QStringLiteral("*#abcd");
    QString digits;
    for (QChar c : text) {
        const int e = int(kEscaped.indexOf(c));
        // A special character takes two nibbles, 10 and its index: "12#" becomes "12A1" and, with
        // filler, the bytes 0x21, 0x1A and six times 0xAA. A typed capital A is dropped, since it
        // would act as the escape.
        if (e >= 0) digits += QStringLiteral("A") + QChar(u'0' + e);
        else if (IsDigit09(c) || (c >= u'B' && c <= u'F')) digits += c;
    }
    while (digits.size() < 16) digits += u'A';
    // Nibbles past 16 are lost. An escape pair cut there leaves a lone 10, which both matching
    // readers show as nothing.
    for (int k = 0; k < kPhoneNumberBytes; ++k)
        image[location + k] = uint8_t(HexDigitOf(digits[2 * k]) | (HexDigitOf(digits[2 * k + 1]) << 4));
}

QString PhoneNumberTextZol(std::span<const uint8_t> image, int location)
{
    CheckFieldBounds(image, location, kPhoneNumberBytes, kImageLimit, "PhoneNumberTextZol");
    QString text;
    for (int k = 0; k < kPhoneNumberBytes; ++k) {
        text += QChar(kHexDigits[image[location + k] >> 4]);
        text += QChar(kHexDigits[image[location + k] & 0x0F]);
    }
    // With the high nibble first, bytes 0x12 0x3A read as "123"; without a 10 all 16 digits are
    // shown.
    const int end = int(text.indexOf(u'A'));
    return end < 0 ? text : text.left(end);
}

void WritePhoneNumberZol(const QString& text, std::span<uint8_t> image, int location)
{
    CheckFieldBounds(image, location, kPhoneNumberBytes, kImageLimit, "WritePhoneNumberZol");
    QString digits;
    // Lower-case letters are dropped here, unlike in WritePhoneNumber, where "a" to "d" have
    // escape codes. The filler A added below is the end mark.
    for (QChar c : text)
        if (IsUpperHexDigit(c)) digits += c;
    while (digits.size() < 16) digits += u'A';
    for (int k = 0; k < kPhoneNumberBytes; ++k)
        image[location + k] = uint8_t((HexDigitOf(digits[2 * k]) << 4) | HexDigitOf(digits[2 * k + 1]));
}

bool IsPhoneNumberKey(QChar c)
{
    const char16_t u = c.unicode();
    // Capital A is refused, as WritePhoneNumber would drop it. The codes up to 20 include
    // Backspace and Enter; characters from 123 upward pass here but are not stored.
    return u <= 20 || u >= 123 || u == u'#' || u == u'*' || (u >= u'0' && u <= u'9') || (u >= u'B' && u <= u'F') ||
           (u >= u'a' && u <= u'd');
}

} // namespace zel
