/*
 * Free functions that turn bytes and text into one another for display, input and file names:
 * numbers in hex, decimal and BCD, bit fields as marks or number lists, byte dumps, and
 * single-byte text to and from Unicode. They keep no state beyond constant tables, so they may be
 * called in any order. The text conversions rest on two per-character steps, Mazovia to
 * Windows-1250 and Windows-1250 to Unicode, and the dumps on HexText and one shared set of
 * displayable bytes. Unusable numbers and counts are mostly reported through ThrowRange, while
 * unmappable characters and unparsable text get a fallback value.
 */
#include "core/my_tools.h"

#include "core/range_error.h"

#include <algorithm>
#include <array>

namespace zel {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Windows-1250, bytes 128..255. Bytes the code page leaves undefined map to
// the C1 control of the same number, so every byte survives a round trip.
const std::array<char16_t, 128> kCp1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct MazoviaPair { uint8_t mazovia; uint8_t cp1250; };
// No value occurs twice in either column, so the table can be searched from both sides. Some
// numbers stand in both columns (165 is the Windows-1250 side of 143 and the Mazovia side of 209),
// so a byte must be converted once only.
const MazoviaPair kMazovia[18] = {
    {134, 185}, {141, 230}, {143, 165}, {144, 202}, {145, 234}, {146, 179},
    {149, 198}, {152, 140}, {156, 163}, {158, 156}, {160, 143}, {161, 175},
    {162, 243}, {163, 211}, {164, 241}, {165, 209}, {166, 159}, {167, 191},
};

// The bytes the dumps show as themselves: the printable ASCII characters
// and the Polish letters of Windows-1250 (with two more). DEL (127) is a
// control character with no glyph: it is dumped as any other such byte.
bool InDisplaySet(uint8_t b)
{
    // All the Windows-1250 values of kMazovia are here; the two more are 229 and 248.
    static const uint8_t extra[] = {140, 143, 156, 159, 163, 165, 175, 179, 185, 191,
                                    198, 202, 209, 211, 229, 230, 234, 241, 243, 248};
    if (b >= 32 && b < 127) return true;
    for (uint8_t e : extra)
        if (e == b) return true;
    return false;
}

} // namespace

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// Always an even number of digits, at least two: 0 gives "00" and 0x1A3 gives "01A3". HexDump
// counts on this for its three characters a byte.
QString HexText(uint32_t value)
{
    QString digits;
    // The body runs once even for 0, which would otherwise give no digit at all.
    do {
        digits.prepend(QChar(kHexDigits[value & 15]));
        value >>= 4;
    } while (value != 0);
    if (digits.size() % 2) digits.prepend(u'0');
    return digits;
}

// Characters that are not hex digits are skipped wherever they stand, so "1A 2B" reads as 0x1A2B.
// Text without a digit gives 0.
uint32_t HexValue(const QString& text)
{
    uint32_t v = 0;
    int n = 0;
    for (QChar c : text) {
        const int d = HexDigitValue(c);
        if (d < 0) continue;
        // Leading zeros count too: an eighth digit makes the whole result 0, whatever its value.
        if (++n > 7) return 0;
        v = v * 16 + uint32_t(d);
    }
    return v;
}

// Takes leading spaces, a sign and a hex prefix ($, x or 0x), then digits up to the first
// character that is not one: "12ab" gives 12, "$12ab" gives 0x12AB. Text with no digits gives 0,
// so a caller can't tell it from a real zero.
uint32_t NumberValue(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    uint64_t v = 0;
    for (; i < n; ++i) {
        int d = HexDigitValue(text[i]);
        if (d < 0 || d >= base) break;
        v = v * uint64_t(base) + uint64_t(d);
        // Tested after each digit, so the 64-bit sum stays far from overflowing itself.
        if (v > 0xFFFFFFFFull) ThrowRange("number out of range");
    }
    // "-0" is let through as 0.
    if (negative && v != 0) ThrowRange("negative number");
    return uint32_t(v);
}

// 42 becomes 4 * 16 + 2 = 0x42. Values from 100 to 159 still fit, with a high half above 9 (159
// gives 0xF9), and BcdToByte turns them back; 160 would give 256 and throws.
uint8_t ByteToBcd(unsigned value)
{
    const unsigned r = value / 10 * 16 + value % 10;
    if (r > 255) ThrowRange("value does not fit a BCD byte");
    return uint8_t(r);
}

unsigned BcdToByte(uint8_t bcd) { return unsigned(bcd >> 4) * 10 + (bcd & 15); }

// Reads the day from the first two characters and the month from the fourth and fifth; the third
// is not looked at. A first character outside 0..3, such as a space, leaves the day to the second
// alone: " 5.03" is 5 March. Text that is too short or names no real day gives an invalid date,
// but a minus sign before a digit makes NumberValue throw.
QDate DayMonthToDate(const QString& text)
{
    if (text.size() < 5) return {};
    const QChar c1 = text[0];
    uint32_t day = 0;
    if (c1 >= u'0' && c1 <= u'3')
        day = NumberValue(text.mid(0, 2));
    else
        day = NumberValue(text.mid(1, 1));
    const uint32_t month = NumberValue(text.mid(3, 2));
    if (day == 0 || month == 0) return {};
    // 2000 is a leap year, so 29 February is accepted.
    const QDate d(2000, int(month), int(day));
    return d.isValid() ? d : QDate();
}

QString PadTwoDigits(const QString& text) { return text.size() == 1 ? u'0' + text : text; }

void PadRight(QString& text, int length)
{
    if (text.size() < length) text += QString(length - int(text.size()), u' ');
}

void TrimTrailingSpaces(QString& text)
{
    int e = int(text.size());
    while (e > 0 && text[e - 1] == u' ') --e;
    text.truncate(e);
}

void TrimSpaces(QString& text)
{
    // With the end trimmed first, text of spaces alone is already empty here.
    TrimTrailingSpaces(text);
    int b = 0;
    while (b < text.size() && text[b] == u' ') ++b;
    text.remove(0, b);
}

void TabsToSpaces(QString& text) { text.replace(u'\t', QStringLiteral("    ")); }

QString WithoutAccelerator(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The mark is dropped and the character after it kept unseen, so "&&" leaves one "&"; a
        // lone "&" at the end stays.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

QString ReplaceCrWithSpace(const QString& text)
{
    QString r = text;
    r.replace(u'\r', u' ');
    return r;
}

QString SafeFileName(const QByteArray& rawText)
{
    QString r;
    r.reserve(rawText.size());
    for (char ch : rawText) {
        // The raw bytes are taken as Mazovia text. Dots are replaced as well, so an extension has
        // to be added afterwards.
        QChar c = Cp1250ToChar(MazoviaToCp1250(uint8_t(ch)));
        if (QStringLiteral("*,./:<>?\\|").contains(c)) c = u'_';
        r += c;
    }
    return r;
}

QString FileNameNoExt(const QString& path)
{
    int start = 0;
    for (int i = int(path.size()) - 1; i >= 0; --i) {
        if (path[i] == u'\\' || path[i] == u':' || path[i] == u'/') {
            start = i + 1;
            break;
        }
    }
    // The folder goes first, so that a dot in a folder name is not taken for the extension's.
    QString name = path.mid(start);
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

QString ListItemOrEmpty(const QStringList& list, int index)
{
    return index >= 0 && index < list.size() ? list[index] : QString();
}

// Lowest bit first, two characters a bit: value 5 with count 4 gives " x . x .".
QString BitMarks(uint16_t value, int count)
{
    if (count <= 0) ThrowRange("bit count 0");
    if (count > 16) count = 16;
    QString r;
    for (int b = 0; b < count; ++b) r += (value >> b) & 1 ? QStringLiteral(" x") : QStringLiteral(" .");
    return r;
}

QString BitMarksHighFirst(uint16_t value, int count)
{
    if (count <= 0) ThrowRange("bit count 0");
    if (count > 16) count = 16;
    QString r;
    for (int b = 0; b < count; ++b) r.prepend((value >> b) & 1 ? QStringLiteral("x ") : QStringLiteral(". "));
    return r;
}

// Lists the numbers of the set bits, runs drawn together with kRangeChar. Byte 0x17 from number 1
// has bits 1, 2, 3 and 5: "1,", then the comma turns into kRangeChar at 2, 3 adds nothing, the
// clear bit 4 closes the run with "3,", and 5 adds "5,". Numbers run on across bytes, so a run may
// too.
QString BitListText(const uint8_t* bytes, int byteCount, int firstNumber)
{
    if (byteCount <= 0) ThrowRange("byte count 0");
    QString t;
    int last = 0;
    for (int i = 0; i < byteCount; ++i) {
        for (int j = 0; j < 8; ++j) {
            const int n = firstNumber + 8 * i + j;
            if ((bytes[i] >> j) & 1) {
                if (t.isEmpty()) {
                    t = QString::number(n) + u',';
                } else if (n == last + 1) {
                    if (t.endsWith(u',')) t[t.size() - 1] = kRangeChar;
                    if (!t.endsWith(kRangeChar)) t += kRangeChar;
                } else {
                    t += QString::number(n) + u',';
                }
                last = n;
            } else if (t.endsWith(kRangeChar)) {
                t += QString::number(last) + u',';
            }
        }
    }
    // A run reaching the last bit has met no clear bit to close it.
    if (t.endsWith(kRangeChar)) t += QString::number(last);
    if (t.isEmpty()) return QStringLiteral("-");
    if (t.endsWith(u',')) t[t.size() - 1] = u' ';
    return t;
}

QString BitListTextOneBased(const uint8_t* bytes, int byteCount) { return BitListText(bytes, byteCount, 1); }

QString HexDump(const uint8_t* bytes, int count)
{
    QString r;
    r.reserve(count * 3);
    for (int i = 0; i < count; ++i) r += HexText(bytes[i]) + u' ';
    return r;
}

QString EscapedText(const uint8_t* bytes, int count)
{
    QString r;
    for (int i = 0; i < count; ++i) {
        if (InDisplaySet(bytes[i]))
            r += Cp1250ToChar(bytes[i]);
        else
            r += u'[' + HexText(bytes[i]) + u']';
    }
    return r;
}

// One character for each byte, so a position in the text is the byte's offset.
QString PrintableText(const uint8_t* bytes, int count)
{
    QString r;
    for (int i = 0; i < count; ++i) {
        if (InDisplaySet(bytes[i]))
            r += Cp1250ToChar(bytes[i]);
        else if (bytes[i] == 13)
            r += u'\u00A4';
        else
            r += u'\u00B7';
    }
    return r;
}

uint8_t MazoviaToCp1250(uint8_t b)
{
    // Stops at the first match, so 143 gives 165 and is not converted again to 209. A byte not in
    // the table passes unchanged.
    for (const auto& p : kMazovia)
        if (p.mazovia == b) return p.cp1250;
    return b;
}

uint8_t Cp1250ToMazovia(uint8_t b)
{
    for (const auto& p : kMazovia)
        if (p.cp1250 == b) return p.mazovia;
    return b;
}

QChar Cp1250ToChar(uint8_t b) { return b < 128 ? QChar(char16_t(b)) : QChar(kCp1250High[b - 128]); }

uint8_t CharToCp1250(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128) return uint8_t(u);
    for (int i = 0; i < 128; ++i)
        if (kCp1250High[i] == u) return uint8_t(128 + i);
    return '?';
}

// A character the code page lacks comes back as "?" and so differs from itself; a real "?" passes.
bool Cp1250Holds(QChar c) { return Cp1250ToChar(CharToCp1250(c)) == c; }

bool Cp1250NameHolds(QChar c) { return c.unicode() >= 32 && Cp1250Holds(c); }

bool TextHeld(const QString& text, const TextChars& chars)
{
    if (!chars) return true;
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return chars(c); });
}

QString Cp1250ToUnicode(const QByteArray& bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (char ch : bytes) r += Cp1250ToChar(uint8_t(ch));
    return r;
}

QByteArray UnicodeToCp1250(const QString& text)
{
    QByteArray r;
    r.reserve(text.size());
    for (QChar c : text) r += char(CharToCp1250(c));
    return r;
}

// The position counts from 1, which leaves 0 to mean not found; an empty pattern is found at 1.
uint16_t FindInBuffer(const QByteArray& pattern, const uint8_t* buffer, uint16_t length)
{
    const int m = int(pattern.size());
    if (m == 0) return 1;
    if (length < m) return 0;
    for (int p = 0; p <= length - m; ++p) {
        int k = 0;
        while (k < m && buffer[p + k] == uint8_t(pattern[k])) ++k;
        if (k == m) return uint16_t(p + 1);
    }
    return 0;
}

QString VersionTextOf(const QString& fourPartVersion)
{
    const QStringList parts = fourPartVersion.split(u'.');
    auto part = [&](int i) { return i < parts.size() ? (parts[i].toUInt() & 0xFF) : 0u; };
    return QString::number(part(0)) + u'.' + QString::number(part(1)) + QString::number(part(2)) + u'.' +
           QStringLiteral("%1").arg(part(3), 3, 10, QChar(u'0'));
}

QString VersionText() { return VersionTextOf(QStringLiteral(ZELMONT_VERSION)); }

} // namespace zel
