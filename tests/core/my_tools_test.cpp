/*
 * GoogleTest cases that pin the exact results of small helpers for hex, decimal and BCD numbers,
 * blanks and file names, bit lists, byte dumps, code pages and buffer searches. Many run a table
 * of inputs and expected results through one helper and stream a value from the row into the
 * failure message, so the failing row can be told. Expected texts go through U, because they hold
 * Polish letters and signs written as UTF-8. No test here sets up anything for another.
 */
#include "core/my_tools.h"
#include "core/range_error.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}

TEST(MyTools, HexTextAlwaysEvenUpperCase)
{
    // The text is padded to an even number of digits: 0x123 has three and becomes "0123", and 256
    // is hex 100, so "0100".
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "00"}, {5, "05"}, {0x123, "0123"}, {256, "0100"}, {0xAB, "AB"}, {0xFFFFFFFF, "FFFFFFFF"}};
    for (auto [v, t] : cases) EXPECT_EQ(HexText(v), U(t)) << v;
}

TEST(MyTools, HexValueDropsNonDigitsAndLimitsToSeven)
{
    // Characters that are not hex digits are skipped, so "0x1F" is read as 01F, or 31. Eight
    // digits give 0, even when the value would fit in 32 bits; seven F's still give 268435455.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 0}, {"1A:2B", 0x1A2B}, {"ABCDEF12", 0}, {"0x1F", 31}, {"FFFFFFF", 268435455}, {"FFFFFFFF", 0},
        {"zz", 0}, {"ff", 255}};
    for (auto [t, v] : cases) EXPECT_EQ(HexValue(U(t)), v) << t;
}

TEST(MyTools, NumberValueParsesLikeThePlatform)
{
    // A "$", "0x" or "X" prefix selects hex. Reading stops at the first character that does not
    // fit, so "12x" gives 12 and "abc" gives 0.
    const std::pair<const char*, uint32_t> cases[] = {
        {" 12", 12}, {"abc", 0}, {"$1F", 31}, {"12x", 12}, {"", 0}, {"0x10", 16}, {"X1f", 31},
        {"+7", 7}, {"4294967295", 4294967295u}};
    for (auto [t, v] : cases) EXPECT_EQ(NumberValue(U(t)), v) << t;
    EXPECT_THROW(NumberValue(U("-5")), RangeError);
    // One above the largest 32-bit value throws instead of wrapping to 0.
    EXPECT_THROW(NumberValue(U("4294967296")), RangeError);
}

TEST(MyTools, Bcd)
{
    EXPECT_EQ(ByteToBcd(0), 0x00);
    EXPECT_EQ(ByteToBcd(59), 0x59);
    EXPECT_EQ(ByteToBcd(99), 0x99);
    // The tens fill the high nibble and may exceed 9: 100 has ten tens, so 0xA0. 159 is the last
    // that fits, as 160 would need sixteen.
    EXPECT_EQ(ByteToBcd(100), 0xA0);
    EXPECT_EQ(ByteToBcd(159), 0xF9);
    EXPECT_THROW(ByteToBcd(160), RangeError);
    // A low nibble above 9 is still counted: 1 * 10 + 10 = 20.
    EXPECT_EQ(BcdToByte(0x1A), 20u);
    EXPECT_EQ(BcdToByte(0x59), 59u);
    for (unsigned v = 0; v < 100; ++v) EXPECT_EQ(BcdToByte(ByteToBcd(v)), v);
}

TEST(MyTools, DayMonthToDate)
{
    EXPECT_EQ(DayMonthToDate(U("31.02")), QDate());
    EXPECT_EQ(DayMonthToDate(U("00.05")), QDate());
    // The year is fixed at 2000, a leap year, so 29.02 is a valid day. Impossible days give an
    // invalid QDate instead of an exception.
    EXPECT_EQ(DayMonthToDate(U("29.02")), QDate(2000, 2, 29));
    EXPECT_EQ(DayMonthToDate(U(" 5.03")), QDate(2000, 3, 5));
    EXPECT_EQ(DayMonthToDate(U("31.04")), QDate());
    EXPECT_EQ(DayMonthToDate(U("15-12")), QDate(2000, 12, 15));
    // Without two characters for the day and two for the month the text is refused, while a blank
    // in place of the leading zero is accepted above.
    EXPECT_EQ(DayMonthToDate(U("1.1")), QDate());
}

TEST(MyTools, BlanksAndRewrites)
{
    EXPECT_EQ(PadTwoDigits(U("7")), U("07"));
    EXPECT_EQ(PadTwoDigits(U("17")), U("17"));
    EXPECT_EQ(PadTwoDigits(U("")), U(""));
    QString s = U("ab");
    PadRight(s, 4);
    EXPECT_EQ(s, U("ab  "));
    // A width below the current length leaves the text whole; padding does not cut.
    PadRight(s, 2);
    EXPECT_EQ(s, U("ab  "));
    s = U("  a\t ");
    TrimTrailingSpaces(s);
    // Only spaces are trimmed, so the tab ends the trimming and stays.
    EXPECT_EQ(s, U("  a\t"));
    s = U("  a b  ");
    TrimSpaces(s);
    EXPECT_EQ(s, U("a b"));
    s = U("a\tb");
    TabsToSpaces(s);
    EXPECT_EQ(s, U("a    b"));
    EXPECT_EQ(ReplaceCrWithSpace(U("a\r\nb")), U("a \nb"));
    // Mazovia "ł" (146) becomes Windows-1250 "ł"; the file-name set becomes "_".
    EXPECT_EQ(SafeFileName(QByteArray("a*b,c.d/e:f<g>h?i\\j|k\x92", 22)), U("a_b_c_d_e_f_g_h_i_j_kł"));
    EXPECT_EQ(ListItemOrEmpty({U("x"), U("y")}, 1), U("y"));
    // The index counts from 0, so 1 is already past the end of a one-item list.
    EXPECT_EQ(ListItemOrEmpty({U("x")}, 1), U(""));
}

TEST(MyTools, FileNameNoExt)
{
    // Both slash styles end a folder name, a dot inside a folder name does not count, and only the
    // part after the last dot is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\dane\\ABC.C04", "ABC"}, {"/home/u/Dane/ABC.C04", "ABC"}, {"a.b\\name", "name"},
        {"a.b/name", "name"}, {"README", "README"}, {"name.", "name"}, {"x.tar.gz", "x.tar"}};
    for (auto [p, n] : cases) EXPECT_EQ(FileNameNoExt(U(p)), U(n)) << p;
}

TEST(MyTools, BitMarks)
{
    // 5 has bits 0 and 2 set. Here bit 0 comes first with the blank before each mark; the other
    // order puts the blank after it.
    EXPECT_EQ(BitMarks(5, 8), U(" x . x . . . . ."));
    EXPECT_EQ(BitMarksHighFirst(5, 8), U(". . . . . x . x "));
    // Two characters a bit make 32 stand for 16 bits, so a count of 20 is cut to 16.
    EXPECT_EQ(BitMarks(0xFFFF, 20).size(), 32);
    EXPECT_THROW(BitMarks(1, 0), RangeError);
    EXPECT_THROW(BitMarksHighFirst(1, 0), RangeError);
}

TEST(MyTools, BitListText)
{
    // first is the number given to the lowest bit of the first byte.
    struct Case { std::vector<uint8_t> bytes; int first; const char* text; };
    // 0xFA has bits 1 and 3 to 7 set; counted from 1 that is "2,4÷8". Two neighbours already form
    // a range. In these rows the closing blank is absent only for "-" and where a range runs up to
    // the last bit.
    const Case cases[] = {
        {{0xFA}, 1, "2,4÷8"},
        {{0x04}, 1, "3 "},
        {{0x03}, 1, "1÷2 "},
        {{0x00}, 1, "-"},
        {{0xFF, 0x01}, 1, "1÷9 "},
        {{0x81}, 1, "1,8 "},
        {{0xFF}, 1, "1÷8"},
        {{0x01}, 0, "0 "},
        {{0x05, 0x80}, 0, "0,2,15 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BitListText(c.bytes.data(), int(c.bytes.size()), c.first), U(c.text)) << c.text;
    const uint8_t b = 0x03;
    EXPECT_EQ(BitListTextOneBased(&b, 1), U("1÷2 "));
    EXPECT_THROW(BitListText(&b, 0, 1), RangeError);
}

TEST(MyTools, Dumps)
{
    const uint8_t bytes[] = {0x01, 0xA2, 0xFF};
    EXPECT_EQ(HexDump(bytes, 3), U("01 A2 FF "));
    // 185 is "ą" in Windows-1250 and is shown as a letter, while 200 is not treated as printable.
    // The second form keeps one character per byte, with a sign of its own for CR.
    const uint8_t text[] = {'A', 'B', 13, 10, 185, 200};
    EXPECT_EQ(EscapedText(text, 6), U("AB[0D][0A]ą[C8]"));
    EXPECT_EQ(PrintableText(text, 6), U("AB¤·ą·"));
    const uint8_t del[] = {'~', 0x7F, 0x81};
    EXPECT_EQ(EscapedText(del, 3), U("~[7F][81]"));
    EXPECT_EQ(PrintableText(del, 3), U("~··"));
}

TEST(MyTools, CodePages)
{
    const std::pair<int, const char*> letters[] = {
        {134, "ą"}, {141, "ć"}, {143, "Ą"}, {144, "Ę"}, {145, "ę"}, {146, "ł"}, {149, "Ć"}, {152, "Ś"}, {156, "Ł"},
        {158, "ś"}, {160, "Ź"}, {161, "Ż"}, {162, "ó"}, {163, "Ó"}, {164, "ń"}, {165, "Ń"}, {166, "ź"}, {167, "ż"}};
    for (auto [maz, letter] : letters) {
        // The conversion is byte to byte, so the result still has to go through Cp1250ToChar
        // before it can be compared with a letter.
        const uint8_t cp = MazoviaToCp1250(uint8_t(maz));
        EXPECT_EQ(QString(Cp1250ToChar(cp)), U(letter)) << maz;
        EXPECT_EQ(Cp1250ToMazovia(cp), maz);
    }
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int x = 0; x < 256; ++x) {
        const bool mazLetter = MazoviaToCp1250(uint8_t(x)) != x;
        const bool cpLetter = Cp1250ToMazovia(uint8_t(x)) != x;
        if (!mazLetter && !cpLetter) {
            EXPECT_EQ(Cp1250ToMazovia(MazoviaToCp1250(uint8_t(x))), x);
        }
        // Windows-1250 round trip through Unicode keeps every byte.
        EXPECT_EQ(CharToCp1250(Cp1250ToChar(uint8_t(x))), x);
    }
    EXPECT_EQ(UnicodeToCp1250(U("Zażółć")), QByteArray("Za\xBF\xF3\xB3\xE6"));
    EXPECT_EQ(Cp1250ToUnicode(QByteArray("\x8C\x9F")), U("Śź"));
}

TEST(MyTools, FindInBuffer)
{
    const uint8_t buf[] = {'x', 'A', 'B', 'C', 'y'};
    // Positions count from 1, so that 0 can mean not found.
    EXPECT_EQ(FindInBuffer("ABC", buf, 5), 2);
    EXPECT_EQ(FindInBuffer("ABC", buf, 4), 2);  // ends at the last byte of the length
    EXPECT_EQ(FindInBuffer("ABC", buf, 3), 0);  // would reach beyond
    EXPECT_EQ(FindInBuffer("", buf, 5), 1);
    EXPECT_EQ(FindInBuffer("xAByz", buf, 4), 0);
    EXPECT_EQ(FindInBuffer("y", buf, 5), 5);
}

TEST(MyTools, VersionText)
{
    // The second and third parts are joined, and the last is padded to three digits: 0, 0 and 27
    // give "00.027".
    EXPECT_EQ(VersionTextOf(U("1.0.0.27")), U("1.00.027"));
    EXPECT_EQ(VersionTextOf(U("2.1.3.100")), U("2.13.100"));
    EXPECT_FALSE(VersionText().isEmpty());
}
