/*
 * Translates between the packed bytes of a panel image and the text shown to the user, for event
 * codes, identifiers and pager messages. Two digits share a byte, and which half comes first
 * depends on the panel family and the kind of data. Pager text takes two steps: PagerTextToDigits
 * turns it into key presses, which WritePagerMessage packs; PagerMessageText and PagerDigitsToText
 * lead back. Functions that take an image check the whole field against its size before they touch
 * the first byte.
 */
#include "core/event_code_codecs.h"

#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "platform/dialogs.h"

#include <array>

namespace zel {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool IsDigit09(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsUpperHexDigit(QChar c) { return IsDigit09(c) || (c >= u'A' && c <= u'F'); }

QString KeepUpperHexDigits(const QString& text)
{
    // Only capital A to F pass, so lower-case letters are dropped along with dashes and blanks:
    // "3-A" becomes "3A".
    QString r;
    for (QChar c : text)
        if (IsUpperHexDigit(c)) r += c;
    return r;
}

// Two digits, shown as they come: dashed "x-y", otherwise zeros as blanks
// and two blanks as nothing.
QString CodeDigitsText(QString t, bool dashed)
{
    // The text must hold two characters. Dashed, "30" becomes "3-0" and only "00" is empty;
    // otherwise "30" becomes a 3 and a blank.
    if (dashed) return t == QLatin1String("00") ? QString() : QString(t[0]) + u'-' + t[1];
    t.replace(u'0', u' ');
    return t == QLatin1String("  ") ? QString() : t;
}

// The order matters. Digits and signs share key texts ("2" stands for both 2 and B), so the digits
// come first, where PagerSignOf can skip them, and the blank must stay at kBlankEntry.
const std::array<PagerKey, 39> kPagerKeys = {{
    {u'0', "0"},  {u'1', "1"},  {u'2', "2"},  {u'3', "3"},  {u'4', "4"},  {u'5', "5"},  {u'6', "6"},
    {u'7', "7"},  {u'8', "8"},  {u'9', "9"},  {u'A', "2*"}, {u'B', "2"},  {u'C', "2#"}, {u'D', "3*"},
    {u'E', "3"},  {u'F', "3#"}, {u'G', "4*"}, {u'H', "4"},  {u'I', "4#"}, {u'J', "5*"}, {u'K', "5"},
    {u'L', "5#"}, {u'M', "6*"}, {u'N', "6"},  {u'O', "6#"}, {u'P', "7*"}, {u'R', "7"},  {u'S', "7#"},
    {u'T', "8*"}, {u'U', "8"},  {u'V', "8#"}, {u'W', "9*"}, {u'X', "9"},  {u'Y', "9#"}, {u'Q', "1*"},
    {u'.', "1"},  {u'Z', "1#"}, {u'-', "0*"}, {u' ', "0"},
}};
constexpr int kFirstSignEntry = 10; // entries 11..39 (counted from 1): the letters and signs
constexpr int kBlankEntry = 38;

QString PagerKeysOf(QChar c)
{
    for (const PagerKey& k : kPagerKeys)
        if (k.character == c.unicode()) return QLatin1String(k.keys);
    // A character without an entry, such as a lower-case letter, is keyed as a blank.
    return QLatin1String(kPagerKeys[kBlankEntry].keys);
}

QChar PagerSignOf(const QString& key)
{
    // Starting after the digits makes "2" mean B and "0" mean a blank. A key that is not found
    // gives a blank too.
    for (int i = kFirstSignEntry; i < int(kPagerKeys.size()); ++i)
        if (key == QLatin1String(kPagerKeys[i].keys)) return QChar(kPagerKeys[i].character);
    return u' ';
}

void PutCell(CellGrid& grid, int column, int row, int i, bool horizontal, const QString& text)
{
    if (horizontal) grid.SetCellText(column + i, row, text);
    else grid.SetCellText(column, row + i, text);
}

} // namespace

std::span<const PagerKey> PagerKeyTable() { return kPagerKeys; }

// --- Event codes --------------------------------------------------------

QString EventCodeText(uint8_t code, bool dashed)
{
    QString t;
    // The low half comes first: 0xA3 reads "3A".
    t += QChar(kHexDigits[code & 0x0F]);
    t += QChar(kHexDigits[code >> 4]);
    return CodeDigitsText(t, dashed);
}

QString EventCodeTextZol(uint8_t code, bool dashed)
{
    const QString t = HexText(code);
    // Here the high half comes first, so 0x3A reads "3A". A dashed code with a leading zero is
    // shown empty, even when its second digit is not zero.
    if (dashed && t[0] == u'0') return QString();
    return CodeDigitsText(t, dashed);
}

uint16_t ParseEventCode(const QString& text)
{
    QString t = KeepUpperHexDigits(text);
    while (t.size() < 4) t.prepend(u'0');
    // Each pair is swapped to match EventCodeText: "3A" is padded to "003A" and gives 0x00A3, and
    // "123A" gives 0x21A3. Digits after the fourth are not used.
    const QString swapped = QString(t[1]) + t[0] + t[3] + t[2];
    return uint16_t(HexValue(swapped));
}

uint16_t ParseEventCodeZol(const QString& text)
{
    QString t = KeepUpperHexDigits(text);
    while (t.size() < 4) t.prepend(u'0');
    // No swap for this family. The mask keeps the last four digits: "12345" gives 0x2345.
    return uint16_t(HexValue(t) & 0xFFFF);
}

void KodToSG(std::span<const uint8_t> image, int offset, CellGrid& grid, int column, int row, int count,
             int bytesPerCode, bool dashed, bool horizontal, bool largerFamilies)
{
    if (bytesPerCode != 1 && bytesPerCode != 2) {
        ShowMessage(MsgKind::Error, QStringLiteral("KodToSG - błąd, zła wartość btcnt"), MsgButtons::OkCancel,
                    QStringLiteral("Błąd"));
        return;
    }
    if (count <= 0) return;
    // The product is formed in long long, so a large count cannot overflow before the check sees
    // it.
    CheckFieldBounds(image, offset, (long long)bytesPerCode * count, int(image.size()), "KodToSG");
    for (int i = 0; i < count; ++i) {
        const int p = offset + bytesPerCode * i;
        // The family decides only how the first byte is read; a second byte is read low half first
        // in both cases. For the larger families, 0x21 0xA3 gives "123A" undashed.
        QString text = largerFamilies ? EventCodeText(image[p], dashed) : EventCodeTextZol(image[p], dashed);
        if (bytesPerCode == 2) text += EventCodeText(image[p + 1], dashed);
        PutCell(grid, column, row, i, horizontal, text);
    }
}

// --- Identifiers --------------------------------------------------------

QString IdentifierText(uint8_t first, uint8_t second, bool keepZeros, bool swapped)
{
    QString text;
    for (uint8_t b : {first, second}) {
        QString h = HexText(b);
        // Swapped, 0x12 and 0x30 give "2103"; without keepZeros that becomes "213", as zeros are
        // removed wherever they stand.
        if (swapped) std::swap(h[0], h[1]);
        text += h;
    }
    if (!keepZeros) text.remove(u'0');
    return text;
}

void IdentifiersToGrid(std::span<const uint8_t> image, int offset, CellGrid& grid, int column, int row,
                       int count, bool keepZeros, bool horizontal, bool swapped)
{
    if (count <= 0) return;
    CheckFieldBounds(image, offset, 2LL * count, int(image.size()), "IdentifiersToGrid");
    for (int i = 0; i < count; ++i) {
        const int p = offset + 2 * i;
        PutCell(grid, column, row, i, horizontal, IdentifierText(image[p], image[p + 1], keepZeros, swapped));
    }
}

// --- Pager messages -----------------------------------------------------

void WritePagerMessage(std::span<uint8_t> image, const QString& digits, int location, int maxDigits)
{
    if (maxDigits <= 0) return;
    const int bytes = maxDigits / 2;
    const int examined = std::min<int>(maxDigits, int(digits.size()));
    // The last byte a digit can reach, so that a bad location writes nothing.
    int digitCount = 0;
    for (int i = 0; i < examined; ++i) {
        const QChar c = digits[i];
        if (IsDigit09(c) || c == u'#' || c == u'*' || c == u'E' || c == u'e') ++digitCount;
    }
    // With an odd maxDigits the digits can go one byte beyond the cleared ones: 3 clears one byte,
    // but three digits need two. The check covers the larger reach.
    const int reach = std::max(bytes, (digitCount + 1) / 2);
    CheckFieldBounds(image, location, reach, int(image.size()), "WritePagerMessage");
    // Cleared halves hold 15, which PagerMessageText takes as the end of the message.
    std::fill(image.begin() + location, image.begin() + location + bytes, uint8_t(0xFF));
    int k = 0;
    for (int i = 0; i < examined; ++i) {
        const QChar c = digits[i];
        int v;
        if (IsDigit09(c)) v = c.unicode() - u'0';
        else if (c == u'#') v = 10;
        else if (c == u'*') v = 11;
        else if (c == u'E' || c == u'e') v = 14;
        else continue;
        uint8_t& b = image[location + k / 2];
        // The first digit of a byte fills the low half and leaves 15 above it as an end mark,
        // which a second digit then replaces. "12#" is stored as 0x21 0xFA.
        if (k % 2 == 0) b = uint8_t(0xF0 + v);
        else b = uint8_t((b & 0x0F) | (v << 4));
        ++k;
    }
}

QString PagerMessageText(std::span<const uint8_t> image, int location, int byteCount, int maxLength)
{
    QString text;
    if (byteCount <= 0) return text;
    CheckFieldBounds(image, location, byteCount, int(image.size()), "PagerMessageText");
    for (int i = 0; i < byteCount; ++i) {
        for (int v : {image[location + i] & 0x0F, image[location + i] >> 4}) {
            // The values 12, 13 and 15 are no digits and end the message. Digits beyond maxLength
            // are read but not added.
            if (v == 12 || v == 13 || v == 15) return text;
            if (text.size() >= maxLength) continue;
            if (v <= 9) text += QChar(u'0' + v);
            else if (v == 10) text += u'#';
            else if (v == 11) text += u'*';
            else text += u'E';
        }
    }
    return text;
}

QString PagerTextToDigits(const QString& text)
{
    // Returning early for blank text matters because the first and last characters are read below.
    if (!HasVisibleText(text)) return QString();
    QString t = text;
    TrimTrailingSpaces(t);
    const int n = int(t.size());
    QString r;
    // "**" opens a run of letters and signs, "0#" closes it before a digit or at the end, and a
    // last "#" ends the message: "A1" gives "**2*0#1#".
    if (!IsDigit09(t[0])) r += QStringLiteral("**");
    for (int i = 0; i < n; ++i) {
        r += PagerKeysOf(t[i]);
        if (i + 1 < n) {
            if (IsDigit09(t[i]) && !IsDigit09(t[i + 1])) r += QStringLiteral("**");
            else if (!IsDigit09(t[i]) && IsDigit09(t[i + 1])) r += QStringLiteral("0#");
        }
    }
    if (!IsDigit09(t[n - 1])) r += QStringLiteral("0#");
    r += u'#';
    return r;
}

QString PagerDigitsToText(const QString& digits)
{
    QString s;
    for (QChar c : digits)
        if (c == u'#' || c == u'*' || IsDigit09(c)) s += c;
    // The loop looks one character ahead, so the blank lets a digit at the very end still be read.
    if (!s.endsWith(u'#')) s += u' ';
    QString r;
    bool inRun = false;
    // The last character (the final "#" or the blank end mark) is not read.
    for (int i = 0; i + 1 < s.size(); ++i) {
        const QChar c = s[i];
        const QChar d = s[i + 1];
        if (c == u'*') {
            if (d == u'*') inRun = true;
        } else if (IsDigit09(c)) {
            if (!inRun) {
                r += c;
            } else if (d == u' ' || IsDigit09(d)) {
                // A digit followed by another digit or the end mark is a whole key: "2" gives B.
                r += PagerSignOf(QString(c));
            } else if (c == u'0' && d == u'#') {
                // No sign in the table has the key "0#", so inside a run it can only mean the end.
                inRun = false;
            } else {
                // The following "*" or "#" belongs to this key: "2*" gives A. The next round
                // passes over it without adding text.
                r += PagerSignOf(QString(c) + d);
            }
        }
    }
    return r;
}

} // namespace zel
