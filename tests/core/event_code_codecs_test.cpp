/*
 * Pins down how event codes, identifiers and pager messages turn into text and back. Tables of
 * worked cases go through one codec at a time, and the round trips feed a writer's output to its
 * reader. Codes and identifiers go from bytes to text and on into grid cells; pager text becomes
 * keypad digits first, which are then packed two to a byte. Codes have two digit orders: the
 * larger one shows the low half of the byte first, the Zol one the high half.
 */
#include "core/event_code_codecs.h"
#include "core/field_grids.h"
#include "core/range_error.h"
#include "test_support.h"

#include <QMap>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec_test_support.h"

using namespace zel;

using namespace zel::test;

// --- Event codes --------------------------------------------------------

TEST(EventCodeCodecs, CodeTexts)
{
    struct Case { int code; const char* dashed; const char* plain; const char* zolDashed; const char* zolPlain; };
    // The low half of 0x21 is 1 and the high half 2, so the larger order shows 1-2 and the Zol
    // order 2-1. Without the dash a zero half becomes a blank. The dashed Zol text is empty for
    // 0x01 and 0x0F, whose high half is zero.
    const Case cases[] = {
        {0x00, "", "", "", ""},
        {0x21, "1-2", "12", "2-1", "21"},
        {0x50, "0-5", " 5", "5-0", "5 "},
        {0x10, "0-1", " 1", "1-0", "1 "},
        {0x01, "1-0", "1 ", "", " 1"},
        {0x0F, "F-0", "F ", "", " F"},
        {0xAB, "B-A", "BA", "A-B", "AB"},
        {0xFF, "F-F", "FF", "F-F", "FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventCodeText(uint8_t(c.code), true), U(c.dashed)) << c.code;
        EXPECT_EQ(EventCodeText(uint8_t(c.code), false), U(c.plain)) << c.code;
        EXPECT_EQ(EventCodeTextZol(uint8_t(c.code), true), U(c.zolDashed)) << c.code;
        EXPECT_EQ(EventCodeTextZol(uint8_t(c.code), false), U(c.zolPlain)) << c.code;
    }
}

TEST(EventCodeCodecs, ParseCodes)
{
    struct Case { const char* text; uint16_t larger; uint16_t zol; };
    // A blank does not hold a digit's place: "1 " is read like " 1", as a lone digit in the second
    // place. In longer texts the larger order uses the first four digits, swapped in pairs, while
    // Zol keeps the last four, up to seven digits: 12345 gives 0x2143 and 0x2345.
    const Case cases[] = {
        {"1-2", 0x21, 0x12},     {"12", 0x21, 0x12},       {" 1", 0x10, 0x01},   {"1 ", 0x10, 0x01},
        {"1-0", 0x01, 0x10},     {"a1", 0x10, 0x01},       {"", 0, 0},           {"B-A", 0xAB, 0xBA},
        {"1234", 0x2143, 0x1234}, {"12345", 0x2143, 0x2345}, {"1234567", 0x2143, 0x4567},
        {"12345678", 0x2143, 0}, // eight digits: the Zol reading gives 0
        {"x-y", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseEventCode(U(c.text)), c.larger) << c.text;
        EXPECT_EQ(ParseEventCodeZol(U(c.text)), c.zol) << c.text;
    }
}

TEST(EventCodeCodecs, CodeRoundTripOverAllBytes)
{
    for (int v = 0; v < 256; ++v) {
        const uint8_t c = uint8_t(v);
        EXPECT_EQ(ParseEventCode(EventCodeText(c, true)), c) << v;
        // A zero in the second shown digit becomes a trailing blank, which parsing loses.
        if ((c >> 4) != 0 || c == 0) EXPECT_EQ(ParseEventCode(EventCodeText(c, false)), c) << v;
        else EXPECT_EQ(ParseEventCode(EventCodeText(c, false)), uint16_t(c << 4)) << v;
        if (c >= 0x10 || c == 0) EXPECT_EQ(ParseEventCodeZol(EventCodeTextZol(c, true)), c) << v;
        else EXPECT_EQ(ParseEventCodeZol(EventCodeTextZol(c, true)), 0) << v;
        // With a zero low half the blank comes second, so the digit left moves down: 0x50 is
        // written as 5 and a blank and read as 0x05.
        if ((c & 0x0F) != 0 || c == 0) EXPECT_EQ(ParseEventCodeZol(EventCodeTextZol(c, false)), c) << v;
        else EXPECT_EQ(ParseEventCodeZol(EventCodeTextZol(c, false)), uint16_t(c >> 4)) << v;
    }
}

TEST(EventCodeCodecs, KodToSGFillsCells)
{
    const std::vector<uint8_t> img = Bytes({0x99, 0x21, 0x50, 0x01, 0x10});
    struct Case {
        int count; int bytesPerCode; bool dashed; bool horizontal; bool larger;
        std::vector<std::pair<std::pair<int, int>, const char*>> cells;
    };
    // Reading starts at byte 1, so the 0x99 must not show up, and the first cell is column 2, row
    // 1. With two bytes per code the texts are joined: 0x21 and 0x50 give "12" and " 5".
    const Case cases[] = {
        {3, 1, false, true, true, {{{2, 1}, "12"}, {{3, 1}, " 5"}, {{4, 1}, "1 "}}},
        {3, 1, true, false, true, {{{2, 1}, "1-2"}, {{2, 2}, "0-5"}, {{2, 3}, "1-0"}}},
        {3, 1, true, true, false, {{{2, 1}, "2-1"}, {{3, 1}, "5-0"}, {{4, 1}, ""}}},
        {2, 2, false, true, true, {{{2, 1}, "12 5"}, {{3, 1}, "1  1"}}},
        {2, 2, false, true, false, {{{2, 1}, "21 5"}, {{3, 1}, " 1 1"}}}, // second byte in the larger order
        {0, 1, false, true, true, {}},
    };
    for (const Case& c : cases) {
        MapGrid g;
        KodToSG(img, 1, g, 2, 1, c.count, c.bytesPerCode, c.dashed, c.horizontal, c.larger);
        // A missing cell also reads as empty text, so the count is what proves that the empty cell
        // for 0x01 was written.
        EXPECT_EQ(g.cells.size(), qsizetype(c.cells.size()));
        for (const auto& [cell, text] : c.cells) EXPECT_EQ(g.cells.value(cell), U(text)) << text;
    }
}

TEST(EventCodeCodecs, KodToSGRejectsAWrongByteCount)
{
    const std::vector<uint8_t> img(16, 0x21);
    for (int bytesPerCode : {0, 3, -1}) {
        test::MessageRecorder rec(MsgResult::Ok);
        MapGrid g;
        KodToSG(img, 0, g, 0, 0, 4, bytesPerCode, false, true, true);
        // One message for four codes: the byte count is checked once for the call, before a cell
        // is filled.
        ASSERT_EQ(rec.Messages().size(), 1u);
        EXPECT_EQ(rec.Messages()[0].text, U("KodToSG - błąd, zła wartość btcnt"));
        EXPECT_EQ(rec.Messages()[0].caption, U("Błąd"));
        EXPECT_EQ(rec.Messages()[0].buttons, MsgButtons::OkCancel);
        EXPECT_TRUE(g.cells.isEmpty());
    }
}

TEST(EventCodeCodecs, KodToSGOnATableAndBounds)
{
    QTableWidget table(4, 4);
    const std::vector<uint8_t> img = Bytes({0x21, 0x43});
    // KodToSG takes the column before the row, whereas QTableWidget::item takes the row first.
    KodToSG(img, 0, &table, 1, 0, 2, 1, true, false, true);
    EXPECT_EQ(table.item(0, 1)->text(), U("1-2"));
    EXPECT_EQ(table.item(1, 1)->text(), U("3-4"));
    MapGrid g;
    // Two codes of two bytes need four bytes and the image has two; the next call needs bytes 1
    // and 2. The range is checked ahead of the writing, so the grid stays empty.
    EXPECT_THROW(KodToSG(img, 0, g, 0, 0, 2, 2, false, true, true), RangeError);
    EXPECT_THROW(KodToSG(img, 1, g, 0, 0, 2, 1, false, true, true), RangeError);
    EXPECT_TRUE(g.cells.isEmpty());
}

// --- Identifiers --------------------------------------------------------

TEST(EventCodeCodecs, IdentifierTexts)
{
    struct Case { int a; int b; bool keepZeros; bool swapped; const char* text; };
    // Swapping exchanges the two digits inside each byte, not the bytes: 0xAB, 0xCD becomes BADC.
    // Leaving out zeros turns 1020 and 0102 alike into 12.
    const Case cases[] = {
        {0x10, 0x20, false, false, "12"},  {0x10, 0x20, true, false, "1020"}, {0x10, 0x20, true, true, "0102"},
        {0x10, 0x20, false, true, "12"},   {0x00, 0x00, false, false, ""},    {0x00, 0x00, true, false, "0000"},
        {0xAB, 0xCD, false, true, "BADC"}, {0x05, 0x0F, true, false, "050F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdentifierText(uint8_t(c.a), uint8_t(c.b), c.keepZeros, c.swapped), U(c.text)) << c.text;
}

TEST(EventCodeCodecs, IdentifiersToGridCells)
{
    const std::vector<uint8_t> img = Bytes({0x10, 0x20, 0x12, 0x34, 0xFF});
    MapGrid g;
    IdentifiersToGrid(img, 0, g, 1, 2, 2, false, true, false);
    EXPECT_EQ(g.cells.size(), 2);
    EXPECT_EQ(g.cells.value({1, 2}), U("12"));
    EXPECT_EQ(g.cells.value({2, 2}), U("1234"));
    MapGrid v;
    IdentifiersToGrid(img, 0, v, 1, 2, 2, true, false, true);
    EXPECT_EQ(v.cells.value({1, 2}), U("0102"));
    EXPECT_EQ(v.cells.value({1, 3}), U("2143"));
    MapGrid none;
    IdentifiersToGrid(img, 0, none, 0, 0, 0, true, true, false);
    EXPECT_TRUE(none.cells.isEmpty());
    // Two identifiers from byte 2 need bytes 2 to 5, but the last index is 4; the first would fit
    // and still is not written.
    EXPECT_THROW(IdentifiersToGrid(img, 2, none, 0, 0, 2, true, true, false), RangeError);
    EXPECT_TRUE(none.cells.isEmpty());
    QTableWidget table(1, 3);
    IdentifiersToGrid(img, 2, &table, 0, 0, 1, true, true, false);
    EXPECT_EQ(table.item(0, 0)->text(), U("1234"));
}

// --- Pager messages -----------------------------------------------------

TEST(EventCodeCodecs, WritePagerMessage)
{
    struct Case { const char* digits; int maxDigits; std::vector<uint8_t> head; const char* readBack; };
    // Digits are packed low half first, with # as A, * as B and F as the filler: "12#" becomes
    // 0x21, 0xFA and then 0xFF. Other characters are skipped, though they count towards maxDigits.
    const Case cases[] = {
        {"12#", 80, Bytes({0x21, 0xFA, 0xFF}), "12#"},
        {"E*e", 80, Bytes({0xBE, 0xFE, 0xFF}), "E*E"},
        {"1x2 -3", 80, Bytes({0x21, 0xF3, 0xFF}), "123"},
        {"1-2-3", 4, Bytes({0x21, 0xFF, 0x55}), "12"}, // only the first maxDigits characters are examined
        {"", 80, Bytes({0xFF, 0xFF, 0xFF}), ""},
        {"0000", 4, Bytes({0x00, 0x00, 0x55}), "0000"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> img(50, 0x55);
        WritePagerMessage(img, U(c.digits), 2, c.maxDigits);
        EXPECT_EQ(img[1], 0x55) << c.digits;
        EXPECT_EQ(std::vector<uint8_t>(img.begin() + 2, img.begin() + 5), c.head) << c.digits;
        const int bytes = c.maxDigits / 2;
        for (int i = 5; i < 2 + bytes; ++i) EXPECT_EQ(img[i], 0xFF) << c.digits << " " << i;
        for (int i = 2 + std::max(bytes, 3); i < 50; ++i) EXPECT_EQ(img[i], 0x55) << c.digits << " " << i;
        EXPECT_EQ(PagerMessageText(img, 2, bytes, 255), U(c.readBack)) << c.digits;
    }
    // A message longer than the field keeps its first 80 digits.
    std::vector<uint8_t> img(50, 0x55);
    WritePagerMessage(img, QString(100, u'7'), 0, 80);
    EXPECT_EQ(PagerMessageText(img, 0, 40, 255), QString(80, u'7'));
    EXPECT_EQ(img[40], 0x55);
}

TEST(EventCodeCodecs, PagerMessageText)
{
    struct Case { std::vector<uint8_t> bytes; int maxLength; const char* text; };
    // A half of C, D or F ends the message: 0x31, 0xC2 holds 1, 3, 2, C and reads as 132. The
    // length limit may also stop in the middle of a byte.
    const Case cases[] = {
        {Bytes({0x31, 0xC2}), 255, "132"},  {Bytes({0xD1, 0x22}), 255, "1"},   {Bytes({0xBA, 0xE9}), 255, "#*9E"},
        {Bytes({0x21, 0x43}), 3, "123"},    {Bytes({0x21, 0x43}), 0, ""},     {Bytes({0xF1, 0x22}), 255, "1"},
        {Bytes({0x21, 0x43}), 255, "1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagerMessageText(c.bytes, 0, int(c.bytes.size()), c.maxLength), U(c.text)) << c.text;
    const std::vector<uint8_t> img(4, 0x11);
    EXPECT_THROW(PagerMessageText(img, 1, 4, 255), RangeError);
    std::vector<uint8_t> w(4, 0x55);
    EXPECT_THROW(WritePagerMessage(w, U("1"), 1, 8), RangeError);
    EXPECT_EQ(w, std::vector<uint8_t>(4, 0x55));
}

TEST(EventCodeCodecs, PagerMessageRoundTrip)
{
    std::mt19937 rng(6);
    const QString alphabet = U("0123456789#*E");
    for (int n = 0; n < 500; ++n) {
        QString digits;
        const int len = int(rng() % 81);
        for (int i = 0; i < len; ++i) digits += alphabet[int(rng() % alphabet.size())];
        std::vector<uint8_t> img(1024, 0x00);
        // The 40 bytes from 984 end exactly at the end of the 1024-byte image.
        WritePagerMessage(img, digits, 984, 80);
        ASSERT_EQ(PagerMessageText(img, 984, 40, 255), digits);
    }
}

TEST(EventCodeCodecs, PagerTextToDigits)
{
    // A double star enters letters, 0# leaves them, and a last # ends the text. A letter is a key
    // alone or followed by * or #: A is 2*, B is 2, C is 2#, so AC1 becomes **, 2*, 2#, 0#, 1, #.
    // A blank is the key 0 alone. Characters such as a or Ą are sent as a blank, while real
    // trailing blanks are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"AB 1", "**2*200#1#"}, {"AC1", "**2*2#0#1#"}, {"   ", ""},      {"", ""},
        {"12", "12#"},          {"A", "**2*0##"},      {"A  ", "**2*0##"}, {"1A", "1**2*0##"},
        {"a", "**00##"},        {" 5", "**00#5#"},     {"Ą", "**00##"},   {"Q.Z-", "**1*11#0*0##"},
        {"1 2", "1**00#2#"},
    };
    for (auto [t, d] : cases) EXPECT_EQ(PagerTextToDigits(U(t)), U(d)) << t;
}

TEST(EventCodeCodecs, PagerDigitsToText)
{
    // Reading is lenient: the closing # may be missing, x and y are skipped, and a message that
    // ends while still in letters keeps the letters read so far.
    const std::pair<const char*, const char*> cases[] = {
        {"**2*2#0#1#", "AC1"}, {"**2*200#1#", "AB 1"}, {"12#", "12"}, {"12", "12"}, {"", ""},
        {"x1y2#", "12"},       {"**", ""},             {"**2", "B"},  {"**1*", "Q"}, {"**0*0##", "-"},
        {"#", ""},
    };
    for (auto [d, t] : cases) EXPECT_EQ(PagerDigitsToText(U(d)), U(t)) << d;
}

TEST(EventCodeCodecs, PagerTextRoundTrip)
{
    const auto table = PagerKeyTable();
    ASSERT_EQ(table.size(), 39u);
    EXPECT_EQ(table[10].character, u'A');
    EXPECT_EQ(table[38].character, u' ');
    // Every single character of the table, and random texts of them that do
    // not end with a blank, read back as written.
    for (const PagerKey& k : table) {
        // A text of just a blank becomes no digits at all, so it cannot come back.
        if (k.character == u' ') continue;
        const QString t(QChar(k.character));
        EXPECT_EQ(PagerDigitsToText(PagerTextToDigits(t)), t) << t.toStdString();
    }
    std::mt19937 rng(126);
    for (int n = 0; n < 2000; ++n) {
        QString t;
        const int len = 1 + int(rng() % 20);
        for (int i = 0; i < len; ++i) t += QChar(table[rng() % table.size()].character);
        while (t.endsWith(u' ')) t.chop(1);
        if (t.isEmpty()) continue;
        ASSERT_EQ(PagerDigitsToText(PagerTextToDigits(t)), t) << t.toStdString();
    }
}
