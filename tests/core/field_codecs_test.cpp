/*
 * Exercises the codecs that read and write fields inside a byte image: 16-byte names, flag bits
 * shown as grid cells, two-byte BCD times and eight-byte phone numbers. Each kind has tables of
 * worked cases, round trips and range checks that expect RangeError. A name is picked out by a
 * table offset and a number counted from 1, the other fields by their offset alone. Short
 * overloads fall back on the global PanelData or the program's own edition, so tests that write to
 * the globals reset them before and after.
 */
#include "core/field_codecs.h"
#include "core/field_grids.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/range_error.h"

#include <QMap>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "codec_test_support.h"

using namespace zel;

using namespace zel::test;

// --- Names --------------------------------------------------------------

TEST(FieldCodecs, NameFieldLeavesOutControlBytesAndWritesBlanks)
{
    std::array<uint8_t, 64> img{};
    const char alarm[] = "ALARM";
    // Name n starts at the table offset plus 16 times n - 1, so name 2 of a table at 4 fills bytes
    // 20 to 35.
    std::copy(alarm, alarm + 5, img.begin() + 16 + 4); // field 2 of a table at 4
    EXPECT_EQ(NameFieldText(img, 4, 2), U("ALARM"));
    EXPECT_EQ(NameFieldText(img, 4, 1), QString());

    // Zero bytes inside the name are left out, not ending it.
    img[20 + 7] = 'X';
    EXPECT_EQ(NameFieldText(img, 4, 2), U("ALARMX"));

    std::array<uint8_t, 64> w{};
    WriteNameField(w, 4, 2, U("ALARM"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(w.data()) + 20, 16), QByteArray("ALARM           "));
    EXPECT_EQ(w[19], 0); // nothing before the field
    EXPECT_EQ(w[36], 0); // nor after it
}

TEST(FieldCodecs, NameWriteRules)
{
    struct Case { const char* before; const char* text; const char* after; };
    // The old contents matter in two rows: an empty text writes nothing, and the tab in the second
    // place leaves the L of OLD, which gives ALB.
    const Case cases[] = {
        {"OLD NAME        ", "", "OLD NAME        "},                 // empty text: unchanged
        {"OLD NAME        ", "NEW", "NEW             "},              // filled with blanks
        {"OLD NAME        ", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP"}, // cut to 16
        {"OLD NAME        ", "A\tB", "AL" "B             "},         // a control character keeps that byte
        {"OLD NAME        ", " ", "                "},                // a blank is a name
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 16> img{};
        std::copy(c.before, c.before + 16, img.begin());
        WriteNameField(img, 0, 1, U(c.text));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(img.data()), 16), QByteArray(c.after)) << c.text;
        std::copy(c.before, c.before + 16, img.begin());
        WriteLcdName(img, 0, 1, U(c.text), false);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(img.data()), 16), QByteArray(c.after)) << c.text;
    }
}

TEST(FieldCodecs, LcdNameEditionRule)
{
    struct Case { bool polish; uint8_t stored; char16_t shown; };
    // In PL the letters are stored by the Mazovia table, so ł is 146 and not its Windows-1250 byte
    // 179. Elsewhere bytes are read as Windows-1250, except that 160 and character 255 go
    // together.
    const Case cases[] = {
        {true, 146, u'ł'}, {true, 134, u'ą'}, {true, 160, u'Ź'}, {true, 167, u'ż'}, {true, 'A', u'A'},
        {false, 160, u'\u02D9'}, // byte 160 stands for character 255
        {false, 146, u'\u2019'}, // no Mazovia outside the "PL" edition
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 16> img{};
        img.fill(' ');
        img[0] = c.stored;
        const QString t = LcdNameText(img, 0, 1, c.polish);
        ASSERT_EQ(t.size(), 16);
        EXPECT_EQ(t[0], QChar(c.shown)) << int(c.stored);
        std::array<uint8_t, 16> back{};
        WriteLcdName(back, 0, 1, t, c.polish);
        EXPECT_EQ(back[0], c.stored) << int(c.stored);
    }
    // Character 255 is written as 160 outside "PL"; in "PL" it is not a letter and stays 255.
    std::array<uint8_t, 16> img{};
    WriteLcdName(img, 0, 1, QString(Cp1250ToChar(255)), false);
    EXPECT_EQ(img[0], 160);
    WriteLcdName(img, 0, 1, QString(Cp1250ToChar(255)), true);
    EXPECT_EQ(img[0], 255);
}

TEST(FieldCodecs, LcdNameUsesTheProgramsEditionAndTheKeypadOffsets)
{
    // The short calls below take the edition from the program, and the byte 146 expected for ł
    // belongs to PL, so another edition has to stop the test here.
    ASSERT_EQ(EditionCode(), U("PL"));
    EXPECT_TRUE(LcdEditionIsPolish());
    ResetGlobals();
    WriteLcdName(LcdData[0], LcdZoneNamesOffset, 2, U("Strefa ł"));
    // Name 2 starts 16 bytes into the table and ł is its eighth character, hence 16 + 7.
    EXPECT_EQ(LcdData[0][LcdZoneNamesOffset + 16 + 7], 146);
    EXPECT_EQ(LcdNameText(LcdData[0], LcdZoneNamesOffset, 2), U("Strefa ł        "));
    EXPECT_EQ(LcdInputNamesOffset, 1174);
    EXPECT_EQ(LcdUserNamesOffset, 262);
    EXPECT_EQ(LcdOutputNamesOffset, 1430);
    ResetGlobals();
}

TEST(FieldCodecs, NameRoundTripOverAllBytes)
{
    // Every byte from 32 reads back to itself; in "PL" every byte that is not a
    // Windows-1250 letter of the Mazovia table does.
    const std::array<uint8_t, 18> cpLetters = {185, 230, 165, 202, 234, 179, 198, 140, 163,
                                               156, 143, 175, 243, 211, 241, 209, 159, 191};
    for (int v = 32; v < 256; ++v) {
        std::array<uint8_t, 16> img{};
        img.fill(uint8_t(v));
        std::array<uint8_t, 16> back{};
        WriteNameField(back, 0, 1, NameFieldText(img, 0, 1));
        EXPECT_EQ(back, img) << v;
        if (v != 255) { // 255 and 160 share one character outside "PL"
            WriteLcdName(back, 0, 1, LcdNameText(img, 0, 1, false), false);
            EXPECT_EQ(back, img) << v;
        }
        // The letter ą, for one, is 185 in Windows-1250 but is written as 134 in PL, so an image
        // filled with 185 would come back as 134.
        if (std::find(cpLetters.begin(), cpLetters.end(), v) == cpLetters.end()) {
            WriteLcdName(back, 0, 1, LcdNameText(img, 0, 1, true), true);
            EXPECT_EQ(back, img) << v;
        }
    }
}

// The characters a name holds are exactly those its bytes give back: every
// character a name shows can be typed back into it, and every character
// the name is said to hold is stored as a byte that reads back as it; the
// others are refused, never stored as another.
TEST(FieldCodecs, ANameHoldsExactlyTheCharactersItsBytesGiveBack)
{
    // Each coding is a trio of functions, so that one loop can hold the test of which characters a
    // name takes against what its own reader and writer do.
    const struct {
        const char* what;
        std::function<bool(QChar)> holds;
        std::function<QString(std::span<const uint8_t>)> read;
        std::function<void(std::span<uint8_t>, const QString&)> write;
    } codings[] = {
        {"plain", Cp1250NameHolds, [](std::span<const uint8_t> i) { return NameFieldText(i, 0, 1); },
         [](std::span<uint8_t> i, const QString& t) { WriteNameField(i, 0, 1, t); }},
        {"keypad, PL", [](QChar c) { return LcdNameHolds(c, true); },
         [](std::span<const uint8_t> i) { return LcdNameText(i, 0, 1, true); },
         [](std::span<uint8_t> i, const QString& t) { WriteLcdName(i, 0, 1, t, true); }},
        {"keypad, other editions", [](QChar c) { return LcdNameHolds(c, false); },
         [](std::span<const uint8_t> i) { return LcdNameText(i, 0, 1, false); },
         [](std::span<uint8_t> i, const QString& t) { WriteLcdName(i, 0, 1, t, false); }},
    };
    for (const auto& c : codings) {
        SCOPED_TRACE(c.what);
        // First direction: whatever a stored byte shows has to be accepted for typing. Bytes below
        // 32 show nothing and so pass with no check made.
        for (int v = 0; v < 256; ++v) {
            std::array<uint8_t, 16> img{};
            img.fill(uint8_t(v));
            for (QChar ch : c.read(img)) EXPECT_TRUE(c.holds(ch)) << "byte " << v << " shows U+" << std::hex << int(ch.unicode());
        }
        for (int u = 0; u < 0x3000; ++u) {
            const QChar ch{char16_t(u)};
            // Starting from zero bytes matters: a refused character leaves them in place, they
            // read as no text at all, and the comparison with 16 copies gives false, as it should
            // for a character that is not held.
            std::array<uint8_t, 16> img{};
            c.write(img, QString(16, ch));
            const bool back = c.read(img) == QString(16, ch);
            EXPECT_EQ(c.holds(ch), back) << "U+" << std::hex << u;
        }
    }
    // What the issue met and what the editions turn into another character.
    EXPECT_FALSE(Cp1250NameHolds(U("Ж")[0]));
    EXPECT_FALSE(LcdNameHolds(U("Ж")[0], false));
    EXPECT_TRUE(LcdNameHolds(U("ł")[0], true));
    EXPECT_FALSE(LcdNameHolds(U("†")[0], true)) << "its byte 134 is the Mazovia ą";
    EXPECT_FALSE(LcdNameHolds(QChar(0xA0), false)) << "its byte 160 reads as 255";
    EXPECT_FALSE(LcdNameHolds(QChar(0xA0), true)) << "and in PL 160 is the Mazovia Ź";
    EXPECT_FALSE(Cp1250NameHolds(u'\t')) << "bytes below 32 are no characters of a name";
}

TEST(FieldCodecs, NameBounds)
{
    std::vector<uint8_t> img(48);
    // Name 2 of a table at 16 takes bytes 32 to 47, the last of the 48; one byte further is out of
    // range.
    EXPECT_NO_THROW(NameFieldText(img, 16, 2));
    EXPECT_THROW(NameFieldText(img, 17, 2), RangeError);
    EXPECT_THROW(NameFieldText(img, 0, 0), RangeError);
    EXPECT_THROW(NameFieldText(img, -1, 1), RangeError);
    EXPECT_THROW(WriteNameField(img, 40, 1, U("X")), RangeError);
    // An empty text would change nothing, yet the range is checked all the same: bytes 40 to 55 do
    // not fit in 48.
    EXPECT_THROW(WriteLcdName(img, 40, 1, U("")), RangeError);
    EXPECT_TRUE(std::all_of(img.begin(), img.end(), [](uint8_t b) { return b == 0; }));
    std::vector<uint8_t> big(40000);
    // The vector has 40000 bytes, so what stops the second call is a fixed limit: a keypad name
    // must end within the first 32768 bytes.
    EXPECT_NO_THROW(LcdNameText(big, 32768 - 16, 1));
    EXPECT_THROW(LcdNameText(big, 32768 - 15, 1), RangeError);
}

// --- Flag bits ----------------------------------------------------------

TEST(FieldCodecs, ShowBitsInGridCells)
{
    struct Case {
        std::vector<uint8_t> bytes; int bitCount; bool horizontal; bool reversed;
        std::vector<std::pair<int, int>> setCells; int cellCount;
    };
    // Cells counted from column 2, row 3.
    const Case cases[] = {
        {{0x05}, 8, true, false, {{2, 3}, {4, 3}}, 8},
        {{0x05}, 8, false, false, {{2, 3}, {2, 5}}, 8},
        {{0x05, 0xFF}, 12, true, false, {{2, 3}, {4, 3}}, 8},   // 12 bits: one byte of 8
        {{0xE0}, 3, true, true, {{2, 3}, {3, 3}, {4, 3}}, 3},   // bits 7, 6, 5
        {{0x07}, 3, true, true, {}, 3},
        {{0x01, 0x80}, 16, true, false, {{2, 3}, {17, 3}}, 16},
        {{0x01, 0x80}, 16, false, true, {{2, 10}, {2, 11}}, 16},
        {{0xFF}, 0, true, false, {}, 0},                         // nothing shown
    };
    for (const Case& c : cases) {
        MapGrid g;
        // Bits are counted from bit 0 up, or from bit 7 down when reversed, byte by byte. Above 8
        // bits whole bytes are shown, so 12 gives 8 cells; a count of 3 gives 3. For 0x01, 0x80
        // reversed and vertical, bit 0 of the first byte comes eighth, at row 3 + 7 = 10, and bit
        // 7 of the second comes ninth, at row 11.
        ShowBitsInGrid(c.bytes, 0, g, 2, 3, c.bitCount, c.horizontal, c.reversed);
        // Clear bits are written too, as empty cells, so the size counts both kinds.
        EXPECT_EQ(g.cells.size(), c.cellCount) << c.bitCount;
        int marked = 0;
        for (auto it = g.cells.begin(); it != g.cells.end(); ++it) {
            const bool expectSet = std::find(c.setCells.begin(), c.setCells.end(), it.key()) != c.setCells.end();
            EXPECT_EQ(it.value(), expectSet ? U(" X") : QString()) << it.key().first << "," << it.key().second;
            marked += expectSet;
        }
        // Catches an expected mark whose cell was never created, which the loop above would pass
        // by.
        EXPECT_EQ(marked, int(c.setCells.size()));
    }
}

TEST(FieldCodecs, ReadBitsFromGridKeepsOtherBits)
{
    std::vector<uint8_t> img = Bytes({0xFF, 0x00});
    MapGrid g;
    g.cells[{0, 0}] = U(" X");
    g.cells[{0, 1}] = U("X");  // not exactly " X": cleared
    g.cells[{0, 2}] = U(" X ");
    // Three cells stand for bits 0 to 2. Just the first holds the exact mark, so bits 1 and 2 are
    // cleared and 0xFF becomes 0xF9.
    ReadBitsFromGrid(img, 0, g, 0, 0, 3, false, false);
    EXPECT_EQ(img[0], 0xF9); // bits 3..7 untouched
    EXPECT_EQ(img[1], 0x00);
}

TEST(FieldCodecs, BitGridRoundTripOverAllBytes)
{
    for (bool horizontal : {false, true})
        for (bool reversed : {false, true})
            for (int v = 0; v < 256; ++v) {
                std::vector<uint8_t> img = Bytes({v, 255 - v});
                MapGrid g;
                ShowBitsInGrid(img, 0, g, 1, 1, 16, horizontal, reversed);
                // The target starts as the complement of the source, so a bit that was not written
                // shows up as a difference.
                std::vector<uint8_t> back = Bytes({255 - v, v});
                ReadBitsFromGrid(back, 0, g, 1, 1, 16, horizontal, reversed);
                EXPECT_EQ(back, img) << v;
            }
}

TEST(FieldCodecs, BitGridOnATableWidget)
{
    QTableWidget table(3, 10);
    std::vector<uint8_t> img = Bytes({0x81});
    ShowBitsInGrid(img, 0, &table, 1, 2, 8, true, false);
    ASSERT_NE(table.item(2, 1), nullptr);
    EXPECT_EQ(table.item(2, 1)->text(), U(" X"));
    EXPECT_EQ(table.item(2, 2)->text(), QString());
    EXPECT_EQ(table.item(2, 8)->text(), U(" X"));
    table.item(2, 1)->setText(QString());
    table.item(2, 3)->setText(U(" X"));
    ReadBitsFromGrid(img, 0, &table, 1, 2, 8, true, false);
    // Bit 7 is still marked and bit 2, in column 3, is new: 0x80 + 0x04.
    EXPECT_EQ(img[0], 0x84);
    // Cells outside the table are ignored on writing and read as empty.
    ShowBitsInGrid(img, 0, &table, 5, 2, 8, true, false);
    // Columns 5 to 12 were asked for and the table ends at 9; it must not grow.
    EXPECT_EQ(table.columnCount(), 10);
}

TEST(FieldCodecs, BitGridBounds)
{
    std::vector<uint8_t> img(2);
    MapGrid g;
    EXPECT_THROW(ShowBitsInGrid(img, 1, g, 0, 0, 16, true, false), RangeError);
    EXPECT_TRUE(g.cells.isEmpty());
    EXPECT_THROW(ReadBitsFromGrid(img, 2, g, 0, 0, 1, true, false), RangeError);
}

// --- Times --------------------------------------------------------------

TEST(FieldCodecs, TimeSeparatorFromTheFormat)
{
    // The separator is what stands between the hours and the minutes, blanks included and quotes
    // taken off. A format with nothing between them, or without hours, falls back to a colon.
    const std::pair<const char*, const char*> cases[] = {
        {"HH:mm", ":"}, {"h:mm AP", ":"}, {"HH.mm", "."}, {"H 'h' mm", " h "}, {"HH'h'mm", "h"},
        {"HHmm", ":"}, {"", ":"}, {"mm", ":"}};
    for (auto [f, s] : cases) EXPECT_EQ(TimeSeparatorOf(U(f)), U(s)) << f;
    EXPECT_FALSE(TimeSeparator().isEmpty());
}

TEST(FieldCodecs, BcdTimeText)
{
    struct Case { int h; int m; const char* text; };
    // Each half of a byte is one digit. Hours of 0x24 or minutes of 0x60 give a single blank
    // instead of a time; 0x0A is below the hour limit and is shown by its halves as 0A.
    const Case cases[] = {
        {0x07, 0x30, "07:30"}, {0x00, 0x00, "00:00"}, {0x23, 0x59, "23:59"}, {0x24, 0x00, " "},
        {0x12, 0x60, " "},     {0x99, 0x99, " "},     {0x0A, 0x00, "0A:00"}, {0x2A, 0x00, " "},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 1024> img{};
        img[1022] = uint8_t(c.h);
        img[1023] = uint8_t(c.m);
        EXPECT_EQ(BcdTimeText(img, 1022, U(":")), U(c.text)) << c.text;
    }
    ResetGlobals();
    PanelData[10] = 0x07;
    PanelData[11] = 0x30;
    // Without an image the time comes from PanelData and is joined with whatever TimeSeparator
    // returns, so a fixed colon cannot be expected here.
    EXPECT_EQ(BcdTimeText(10), U("07") + TimeSeparator() + U("30"));
    ResetGlobals();
}

TEST(FieldCodecs, WriteBcdTime)
{
    struct Case { const char* text; int h; int m; };
    // The text must have five characters, two on either side of a separator, which need not be a
    // colon. A digit with a blank beside it counts alone, so "12.5 " gives minutes 0x05, while a
    // side of blanks is refused. Refused text stores 0x99 in both bytes, which reads back as a
    // blank.
    const Case cases[] = {
        {"07:30", 0x07, 0x30}, {" 7:05", 0x07, 0x05}, {"7 :05", 0x07, 0x05}, {"12.5 ", 0x12, 0x05},
        {"23-59", 0x23, 0x59}, {"00:00", 0x00, 0x00}, {"24:00", 0x99, 0x99}, {"12:60", 0x99, 0x99},
        {"ab:cd", 0x99, 0x99}, {"0700", 0x99, 0x99},  {"07:300", 0x99, 0x99}, {"", 0x99, 0x99},
        {"  :30", 0x99, 0x99}, {"07:  ", 0x99, 0x99},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 1024> img{};
        WriteBcdTime(img, 100, U(c.text));
        EXPECT_EQ(img[100], c.h) << c.text;
        EXPECT_EQ(img[101], c.m) << c.text;
    }
    ResetGlobals();
    WriteBcdTime(5, U("08:15"));
    EXPECT_EQ(PanelData[5], 0x08);
    EXPECT_EQ(PanelData[6], 0x15);
    ResetGlobals();
}

TEST(FieldCodecs, BcdTimeRoundTripOverAllBytePairs)
{
    for (int h = 0; h < 256; ++h)
        for (int m = 0; m < 256; ++m) {
            std::array<uint8_t, 1024> img{};
            img[0] = uint8_t(h);
            img[1] = uint8_t(m);
            const QString t = BcdTimeText(img, 0, U(":"));
            std::array<uint8_t, 1024> back{};
            WriteBcdTime(back, 0, t);
            // BCD bytes sort in the same order as the numbers they hold, so h <= 0x23 is the hour
            // limit; the tests on the low halves keep out A to F.
            const bool valid = (h >> 4) <= 2 && (h & 15) <= 9 && h <= 0x23 && (m >> 4) <= 5 && (m & 15) <= 9;
            if (valid) {
                ASSERT_EQ(back[0], h) << h << " " << m;
                ASSERT_EQ(back[1], m) << h << " " << m;
            } else if (t == U(" ")) {
                // A pair shown as a blank is not restored: 0x24, 0x00 comes back as 0x99, 0x99.
                ASSERT_EQ(back[0], 0x99);
                ASSERT_EQ(back[1], 0x99);
            }
        }
}

TEST(FieldCodecs, TimeBounds)
{
    std::array<uint8_t, 1024> img{};
    EXPECT_THROW(BcdTimeText(img, 1023, U(":")), RangeError);
    EXPECT_THROW(WriteBcdTime(img, 1023, U("07:30")), RangeError);
    EXPECT_THROW(WriteBcdTime(img, -1, U("07:30")), RangeError);
    // The hour byte alone would still fit at 1023, so this shows that nothing is written before
    // the check.
    EXPECT_EQ(img[1023], 0);
    std::vector<uint8_t> big(2048);
    EXPECT_THROW(WriteBcdTime(big, 1024, U("07:30")), RangeError); // time fields lie in 0..1023
}

// --- Phone numbers ------------------------------------------------------

TEST(FieldCodecs, PhoneNumberTexts)
{
    struct Case { std::vector<uint8_t> bytes; const char* plain; const char* escaped; const char* zol; };
    // Plain and escaped texts take the low half of a byte first, Zol the high half. A ends a
    // number, except that the escaped reader joins it with the next half: A0 is *, A1 is #, and A2
    // to A5 are a to d. So 0x0A, 0x85, 0x1A holds A0, 5, 8, A1 and reads *58#, while plain ends at
    // the first A and Zol shows the 0 before it.
    const Case cases[] = {
        {Bytes({0x52, 0x76, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), "2567", "2567", "5276"},
        {Bytes({0x25, 0x67, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), "5276", "5276", "2567"},
        {Bytes({0x0A, 0x85, 0x1A, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), "", "*58#", "0"},
        {Bytes({0xCB, 0xED, 0xAF, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), "BCDEF", "BCDEF", "CBED"},
        {Bytes({0x2A, 0x3A, 0x4A, 0x5A, 0xAA, 0xAA, 0xAA, 0xAA}), "", "abcd", "2"},
        {Bytes({0x01, 0x6A, 0x77, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), "10", "10", "016"}, // A 6: the number ends
        {Bytes({0xA1, 0x0A, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), "1", "1*", ""},    // A A 0: a second A keeps the escape
        {Bytes({0x21, 0x43, 0x65, 0x87, 0x09, 0xCB, 0xED, 0x1F}), "1234567890BCDEF1", "1234567890BCDEF1",
         "2143658709CBED1F"},
        {Bytes({0x21, 0x43, 0x65, 0x87, 0x09, 0xCB, 0xED, 0xA1}), "1234567890BCDE1", "1234567890BCDE1",
         "2143658709CBED"}, // an escape whose second nibble is lost
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhoneNumberText(c.bytes, 0), U(c.plain)) << c.plain;
        EXPECT_EQ(PhoneNumberTextEscaped(c.bytes, 0), U(c.escaped)) << c.escaped;
        EXPECT_EQ(PhoneNumberTextZol(c.bytes, 0), U(c.zol)) << c.zol;
    }
}

TEST(FieldCodecs, WritePhoneNumbers)
{
    struct Case { const char* text; std::vector<uint8_t> larger; std::vector<uint8_t> zol; };
    // Unused halves are filled with A and a number stops at 16 halves. An escape costs two of
    // them: after 15 digits # has room for its A alone, so the last byte is 0xA5. The Zol writer
    // leaves out *, # and a to d, but stores a typed A as it is, so 61A9 becomes 6, 1, A, 9.
    const Case cases[] = {
        {"2567", Bytes({0x52, 0x76, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}),
         Bytes({0x25, 0x67, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA})},
        {"*58#", Bytes({0x0A, 0x85, 0x1A, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}),
         Bytes({0x58, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA})},
        {"0-22 61A9 e f", Bytes({0x20, 0x62, 0x91, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), // A, e, f, blanks, dashes dropped
         Bytes({0x02, 0x26, 0x1A, 0x9A, 0xAA, 0xAA, 0xAA, 0xAA})},                  // Zol: a typed A ends the number
        {"abcd", Bytes({0x2A, 0x3A, 0x4A, 0x5A, 0xAA, 0xAA, 0xAA, 0xAA}),
         Bytes({0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA})},
        {"", Bytes({0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}),
         Bytes({0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA})},
        {"123456789012345678", Bytes({0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43, 0x65}),
         Bytes({0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56})},
        {"123456789012345#", Bytes({0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43, 0xA5}), // escape cut in half
         Bytes({0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x5A})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> img(10, 0x55);
        WritePhoneNumber(U(c.text), img, 1);
        EXPECT_EQ(std::vector<uint8_t>(img.begin() + 1, img.begin() + 9), c.larger) << c.text;
        EXPECT_EQ(img[0], 0x55);
        EXPECT_EQ(img[9], 0x55);
        std::vector<uint8_t> zimg(10, 0x55);
        WritePhoneNumberZol(U(c.text), zimg, 1);
        EXPECT_EQ(std::vector<uint8_t>(zimg.begin() + 1, zimg.begin() + 9), c.zol) << c.text;
    }
}

TEST(FieldCodecs, PhoneNumberRoundTrips)
{
    // Numbers of up to 16 digits in the stored alphabets read back as typed.
    const char* plain[] = {"", "0", "112", "0221234567", "1234567890BCDEF1", "FFFFFFFFFFFFFFFF", "B0C0"};
    for (const char* t : plain) {
        std::array<uint8_t, 1024> img{};
        // 1016 is the last offset where eight bytes fit into 1024.
        WritePhoneNumber(U(t), img, 1016);
        EXPECT_EQ(PhoneNumberText(img, 1016), U(t));
        EXPECT_EQ(PhoneNumberTextEscaped(img, 1016), U(t));
        WritePhoneNumberZol(U(t), img, 0);
        EXPECT_EQ(PhoneNumberTextZol(img, 0), U(t));
    }
    // An escape takes two of the 16 places, so 14 digits and a star, or eight letters, fill the
    // field exactly.
    const char* escaped[] = {"*58#", "a", "#0*", "12345678901234*", "abcdabcd"};
    for (const char* t : escaped) {
        std::array<uint8_t, 1024> img{};
        WritePhoneNumber(U(t), img, 0);
        EXPECT_EQ(PhoneNumberTextEscaped(img, 0), U(t));
    }
    // Every stored byte pattern whose text is 16 digits (no A nibble) survives a round trip.
    for (int v = 0; v < 256; ++v) {
        // A half of 10 ends or escapes the number, so such bytes do not give 16 digits.
        if ((v & 15) == 10 || (v >> 4) == 10) continue;
        std::array<uint8_t, 1024> img{};
        std::fill(img.begin(), img.begin() + 8, uint8_t(v));
        std::array<uint8_t, 1024> back{};
        WritePhoneNumber(PhoneNumberText(img, 0), back, 0);
        EXPECT_TRUE(std::equal(img.begin(), img.begin() + 8, back.begin())) << v;
        WritePhoneNumberZol(PhoneNumberTextZol(img, 0), back, 0);
        EXPECT_TRUE(std::equal(img.begin(), img.begin() + 8, back.begin())) << v;
    }
}

TEST(FieldCodecs, PhoneNumberBounds)
{
    std::array<uint8_t, 1024> img{};
    EXPECT_THROW(PhoneNumberText(img, 1017), RangeError);
    EXPECT_THROW(PhoneNumberTextEscaped(img, -1), RangeError);
    EXPECT_THROW(PhoneNumberTextZol(img, 1020), RangeError);
    EXPECT_THROW(WritePhoneNumber(U("1"), img, 1017), RangeError);
    EXPECT_THROW(WritePhoneNumberZol(U("1"), img, 1017), RangeError);
    // Refused writes must not leave a part behind: bytes 1017 to 1023 exist and would show it.
    EXPECT_TRUE(std::all_of(img.begin(), img.end(), [](uint8_t b) { return b == 0; }));
}
