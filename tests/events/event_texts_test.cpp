// Event texts: the decode tables of every family, the date frame and the
// name lookups, from the panel's own examples and the edge cases.
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "events/event_texts.h"
#include "event_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zel {
namespace {

// Builds a name field as the images hold it: the number is appended and blanks fill it up to 16
// characters. leftJustified does not cut here, so a prefix that makes the result longer than 16
// would lose its tail in PutName.
QString Name(const char* prefix, int n)
{
    QString s = QString::fromLatin1(prefix) + QString::number(n);
    return s.leftJustified(16, u' ');
}

// Writes one fixed 16-byte name slot. Names count from 1, so name n starts at base + 16 * (n - 1).
// Nothing is checked: the slot must lie inside the image, and the name must have at least 16
// characters, because memcpy takes 16 bytes whatever its length.
void PutName(uint8_t* image, int base, int n, const QString& name)
{
    const QByteArray b = name.toLatin1();
    std::memcpy(image + base + 16 * (n - 1), b.constData(), 16);
}

// Gives each test freshly reset globals with a different name in every slot, so a lookup that is
// off by one slot or reads the wrong table shows up as a wrong name in the text.
class EventTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, because the parameter table and the names written below live in
        // globals that it would otherwise wipe.
        ResetGlobals();
        BuildZolParamTable();
        for (int n = 1; n <= 16; ++n) PutName(LcdData[0].data(), 1174, n, Name("WE", n));
        for (int n = 1; n <= 4; ++n) PutName(LcdData[0].data(), 1094, n, Name("STREFA", n));
        // The 52 user names fill bytes 262 to 1093 and end right where the zone names begin, at
        // 1094.
        for (int n = 1; n <= 52; ++n) PutName(LcdData[0].data(), 262, n, Name("USER", n));
        for (int n = 1; n <= 31; ++n) PutName(PanelData.data(), 432, n, Name("ZWE", n));
        // The six user names end at byte 431, directly before input name 1 at 432. A lookup of
        // input 0 without a check would therefore return user 6.
        for (int n = 1; n <= 6; ++n) PutName(PanelData.data(), 336, n, Name("ZUZ", n));
    }
    void TearDown() override { ResetGlobals(); }
};

// Decodes one four-byte record as the given panel type. The type travels through the global
// PanelType, which must be set before the call and stays set afterwards.
QString Text(int panelType, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    PanelType = uint8_t(panelType);
    const uint8_t r[4] = {b0, b1, b2, b3};
    return EventTextForPanel(r);
}

// Stands for a description that cannot be decoded. It is 30 characters long, while the Halk and
// Dax table texts have 32, so a name part that follows it starts two columns earlier.
const QString Q30(30, u'?');
// 12 March, 21:40 as the first bytes of a record; b2 adds the class.
constexpr uint8_t B0 = 0x35, B1 = 0x14, DAY12 = 0x0C;

// One record with its full expected text. The label in what only serves to identify the row when
// it fails.
struct Case {
    const char* what;
    int type;
    uint8_t b0, b1, b2, b3;
    QString expected;
};

// The top three bits of b2 are the class and the low five the day: 0xAC is class 5, day 12. For a
// Halk user event the class is the zone and the low nibble of b3 the user, with 13 names to a
// zone. Class 2 with 0x25 is thus S2, U5, and its name is slot 13 * 1 + 5 + 1 = 19. Low nibbles
// above 12 are no users but sources such as "wejście" or "szybkie".
TEST_F(EventTextsTest, DecodeTable)
{
    // The high nibble of B0 is the month, 3. The other 12 bits of B0 and B1 are the minute of the
    // day: 0x514 = 1300 = 21 * 60 + 40.
    const QString date = QStringLiteral("12/03 21:40 ");
    // For type 80 the top bit of b2 marks the restore or the opposite event, so 0x4C and 0xCC
    // share a class. In line and user events b3 carries the number in its upper five bits and the
    // kind in its lower three: 0x1D is number 3, kind 5, and 0xF8 gives 31, the highest number
    // possible. An unknown code prints the two remaining class bits in binary, so 0xEC with 0x02
    // becomes 11/02.
    const std::vector<Case> cases = {
        // The panels' own examples.
        {"halk system 3", 4, B0, B1, 0xAC, 0x03, date + "TAwaria zasilania sieciowego    - (S)"},
        {"zol ac trouble", 80, B0, B1, 0x4C, 0x00, date + "TAwaria zasilania AC"},
        {"zol ac restore", 80, B0, B1, 0xCC, 0x00, date + "TKoniec awarii zasilania AC"},
        // Halk inputs.
        {"halk input alarm", 4, B0, B1, DAY12, 0x00, date + "A!!!   Alarm z czujki        !!!- W1: " + Name("WE", 1)},
        {"halk input 16 block", 4, B0, B1, DAY12, 0xBF, date + "CZablokowanie linii             - W16: " + Name("WE", 16)},
        {"halk input row 13", 4, B0, B1, DAY12, 0xD3, date + Q30 + "- W4: " + Name("WE", 4)},
        {"halk input past table", 4, B0, B1, DAY12, 0xE0, date + Q30},
        // Halk zones and users.
        {"halk tour entry", 4, B0, B1, 0x20 | DAY12, 0xF2,
         date + "OWejście/wyjście (obchód wart.) - S1: " + Name("STREFA", 1) + "- wejście"},
        {"halk tour exit timer", 4, B0, B1, 0x20 | DAY12, 0xF1,
         date + "OWejście/wyjście (obchód wart.) - S1: " + Name("STREFA", 1) + "- timer"},
        {"halk inner disarm", 4, B0, B1, 0x20 | DAY12, 0xF0,
         date + "CWył. czuwania str. wewnętrznej - S1: " + Name("STREFA", 1)},
        {"halk user", 4, B0, B1, 0x40 | DAY12, 0x25,
         date + "CZał. czuwania z blokadą wejść  - S2: " + Name("STREFA", 2) + "- U5: " + Name("USER", 19)},
        {"halk last user", 4, B0, B1, 0x80 | DAY12, 0x4C,
         date + "CWyłączenie czuwania            - S4: " + Name("STREFA", 4) + "- U12: " + Name("USER", 52)},
        {"halk quick", 4, B0, B1, 0x60 | DAY12, 0x0F,
         date + "CZałączenie czuwania            - S3: " + Name("STREFA", 3) + "- szybkie"},
        {"halk downloading", 4, B0, B1, 0x60 | DAY12, 0x3F,
         date + "CSkasowanie alarmu              - S3: " + Name("STREFA", 3) + "- downloading"},
        {"halk entry", 4, B0, B1, 0x60 | DAY12, 0x1D,
         date + "CZałączenie czuwania cichego    - S3: " + Name("STREFA", 3) + "- wejście"},
        {"halk keypad alarm no user", 4, B0, B1, 0x20 | DAY12, 0x93,
         date + "A!!! Alarm NAPAD (z manip.)  !!!- S1: " + Name("STREFA", 1)},
        {"halk system past table", 4, B0, B1, 0xA0 | DAY12, 45, date + Q30},
        {"halk class 6", 4, B0, B1, 0xC0 | DAY12, 0x01, date + Q30},
        {"halk system blank letter", 4, B0, B1, 0xA0 | DAY12, 5, date + " Test komunikacji tel           - (S)"},
        {"halk system 40", 4, B0, B1, 0xA0 | DAY12, 40, date + "TWyjście OUT4 sptawne           - (S)"},
        // Dax.
        {"dax input", 98, B0, B1, DAY12, 0x0B, date + "A!!! Alarm sabotażowy czujki !!!- W4: " + Name("WE", 4)},
        {"dax input past table", 98, B0, B1, DAY12, 56, date + Q30},
        {"dax disarm 98", 98, B0, B1, 0x20 | DAY12, 0x13,
         date + "CWyłączenie czuwania/alarmu     - S1: " + Name("STREFA", 1) + "- U3: " + Name("USER", 4)},
        {"dax disarm 100", 100, B0, B1, 0x20 | DAY12, 0x13,
         date + "CWyłączenie czuwania            - S1: " + Name("STREFA", 1) + "- U3: " + Name("USER", 4)},
        {"dax entry", 97, B0, B1, 0x40 | DAY12, 0x0E,
         date + "CZałączenie czuwania            - S2: " + Name("STREFA", 2) + "- wejście"},
        {"dax timer", 97, B0, B1, 0x40 | DAY12, 0x8F,
         date + "OWejście/wyjście (obchód wart.) - S2: " + Name("STREFA", 2) + "- timer"},
        {"dax one zone no user", 97, B0, B1, 0x40 | DAY12, 0x61,
         date + "CZał. czuwania jednej strefy    - S2: " + Name("STREFA", 2)},
        {"dax zone past table", 98, B0, B1, 0x20 | DAY12, 176, date + Q30},
        {"dax class 3", 98, B0, B1, 0x60 | DAY12, 0x01, date + Q30},
        {"dax system", 98, B0, B1, 0xA0 | DAY12, 32, date + "TBłąd pamięci EEPROM            - (S)"},
        {"dax keypad fire", 98, B0, B1, 0xA0 | DAY12, 33, date + "A!!!Alarm pożarowy (z manip.)!!!"},
        {"dax clock user", 98, B0, B1, 0xA0 | DAY12, 40, date + "FProgramowanie czasu            - U2: " + Name("USER", 3)},
        {"dax clock downloading", 98, B0, B1, 0xA0 | DAY12, 51, date + "FProgramowanie czasu            - downloading"},
        {"dax system past table", 98, B0, B1, 0xA0 | DAY12, 52, date + Q30},
        // Other types: date and one blank.
        {"type 99", 99, B0, B1, 0xAC, 0x03, date},
        {"type 0", 0, B0, B1, 0xAC, 0x03, date},
        // Zol.
        {"zol clock set", 80, B0, B1, 0x4C, 0x36,
         date + QStringLiteral("FProgram. zegara RTC").leftJustified(30, u' ') + "- U : " + Name("ZUZ", 6)},
        {"zol clock trouble", 80, B0, B1, 0xCC, 0x36, date + "TProblem z zegarem RTC"},
        {"zol unknown restore", 80, B0, B1, 0xEC, 0x02, date + "O* KOD: 11/02 * RESTORE *"},
        {"zol unknown", 80, B0, B1, 0x4C, 0x15, date + "O* KOD: 10/15 * "},
        {"zol factory", 80, B0, B1, 0x4C, 0x1F, date + "FStart fabryczny"},
        {"zol phone", 80, B0, B1, 0x4C, 0x0F, date + "TProblem z linią tel."},
        {"zol callback", 80, B0, B1, 0x4C, 0x08, date + " Wykonanie oddzwonienia"},
        {"zol burglary", 80, B0, B1, DAY12, 0x10,
         date + QStringLiteral("AAlarm z linii włamaniowej").leftJustified(30, u' ') + "- W2: " + Name("ZWE", 2)},
        {"zol line restore", 80, B0, B1, 0x80 | DAY12, 0x1D,
         date + QStringLiteral("AKoniec naruszenia linii").leftJustified(30, u' ') + "- W3: " + Name("ZWE", 3)},
        {"zol keypad", 80, B0, B1, DAY12, 0x33, date + QStringLiteral("AAlarm napadowy cichy").leftJustified(30, u' ') + "- z manipulatora"},
        {"zol disarm entry", 80, B0, B1, 0x20 | DAY12, 0x2A,
         date + QStringLiteral("CWyłączenie czuwania (wejście)").leftJustified(30, u' ') + "- W5: " + Name("ZWE", 5)},
        {"zol disarm user", 80, B0, B1, 0x20 | DAY12, 0x11,
         date + QStringLiteral("CWyłączenie czuwania").leftJustified(30, u' ') + "- U2: " + Name("ZUZ", 2)},
        {"zol arm service", 80, B0, B1, 0xA0 | DAY12, 0x39, date + QStringLiteral("CZałączenie czuwania").leftJustified(30, u' ') + "- U : Serwis"},
        {"zol reset entry", 80, B0, B1, 0x20 | DAY12, 0x43, date + QStringLiteral("CSkasowanie alarmu").leftJustified(30, u' ') + "- wejście"},
        {"zol disarm m8", 80, B0, B1, 0x20 | DAY12, 0x41, date + QStringLiteral("CWyłączenie czuwania").leftJustified(30, u' ')},
        {"zol duress restore", 80, B0, B1, 0xA0 | DAY12, 0x0C, date + "O* KOD: 01/04 * RESTORE *"},
        {"zol keypad tamper", 80, B0, B1, 0x20 | DAY12, 0x07, date + "AAlarm - sabotaż klawiatury"},
        // The line block text: trimmed, padded to 30, then "C" in front.
        {"zol line block", 80, B0, B1, 0x60 | DAY12, 0x18,
         date + "C" + QStringLiteral("Zablokowanie linii").leftJustified(30, u' ') + "- W3: " + Name("ZWE", 3)},
        {"zol line unblock", 80, B0, B1, 0xE0 | DAY12, 0x08,
         date + "C" + QStringLiteral("Odblokowanie linii").leftJustified(30, u' ') + "- W1: " + Name("ZWE", 1)},
        {"zol highest input", 80, B0, B1, DAY12, 0xF8,
         date + QStringLiteral("AAlarm z linii włamaniowej").leftJustified(30, u' ') + "- W31: " + Name("ZWE", 31)},
        // Name number 0 lies before its table: a placeholder, not a neighbour's name.
        {"zol input 0", 80, B0, B1, DAY12, 0x00,
         date + QStringLiteral("AAlarm z linii włamaniowej").leftJustified(30, u' ') + "- W0: ???"},
        {"zol user 0", 80, B0, B1, 0x20 | DAY12, 0x01, date + QStringLiteral("CWyłączenie czuwania").leftJustified(30, u' ') + "- U0: ???"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. Rows may follow in
    // any order, since Text sets the panel type for each one and the names stay as SetUp wrote
    // them.
    for (const Case& c : cases) EXPECT_EQ(Text(c.type, c.b0, c.b1, c.b2, c.b3), c.expected) << c.what;
}

// The name bytes are written by hand, because PutName goes through Latin-1, which has no "Ł" or
// "ź".
TEST_F(EventTextsTest, LcdNamesComeInThePanelCharacterSet)
{
    // Input 2 of the keypad block named "Ł" "ó" "d" "ź" in the Mazovia page, then blanks.
    uint8_t* f = LcdData[0].data() + 1174 + 16;
    // Exactly 16 bytes: four letters and twelve blanks. Plain ASCII letters such as "d" keep their
    // code in this page.
    const uint8_t mazovia[16] = {156, 162, 'd', 166, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(f, mazovia, 16);
    // In b3 = 0x01 the low nibble counts inputs from 0, so 1 means W2.
    const QString t = Text(4, B0, B1, DAY12, 0x01);
    // The trailing blanks belong to the expected text: the name is converted but not trimmed.
    EXPECT_TRUE(t.endsWith(QStringLiteral("- W2: Łódź            "))) << t.toStdString();
}

// The type 80 names are found through the dictionary entries, whose field a is the location of the
// first name. Each step moves that location and decodes again.
TEST_F(EventTextsTest, ZolNamesFollowTheDictionaryAndStayInsideTheImage)
{
    const QString alarm = QStringLiteral("12/03 21:40 ") + QStringLiteral("AAlarm z linii włamaniowej").leftJustified(30, u' ');
    // A definition file that moved the input names: they are read from there.
    OpisWe0.a = 1000;
    // Name 1 now fills bytes 1000 to 1015, and name 2 would need 1016 to 1031.
    PutName(PanelData.data(), 1000, 1, Name("KONIEC", 1));
    EXPECT_EQ(Text(80, B0, B1, DAY12, 0x08), alarm + "- W1: " + Name("KONIEC", 1));
    // Input 2 would reach past the image: a placeholder, no read outside it.
    EXPECT_EQ(Text(80, B0, B1, DAY12, 0x10), alarm + "- W2: ???");
    // Undefined in this version (location 1023).
    OpisWe0.a = 1023;
    // The placeholder replaces only the name; the description and the number stay.
    EXPECT_EQ(Text(80, B0, B1, DAY12, 0x08), alarm + "- W1: ???");
    // Users have a dictionary entry of their own, so it is moved separately. The record below
    // names user 6.
    OpisUz1.a = 1023;
    EXPECT_EQ(Text(80, B0, B1, 0x4C, 0x36),
              QStringLiteral("12/03 21:40 ") + QStringLiteral("FProgram. zegara RTC").leftJustified(30, u' ') + "- U : ???");
    // Building the table again must undo the changes made above and not keep the moved locations.
    BuildZolParamTable();
    EXPECT_EQ(OpisWe0.a, 432);
}

// The frame is always 12 characters wide, which keeps the category letter in a fixed column. Here
// 0x223 = 547 minutes = 9 * 60 + 7, and the low five bits of 0xA5 give day 5.
TEST_F(EventTextsTest, DateFrame)
{
    // 5 March, 9:07: blanks, not zeros, before day and hour.
    EXPECT_EQ(Text(4, 0x32, 0x23, 0xA5, 0x03).left(12), QStringLiteral(" 5/03  9:07 "));
    // The same moment with another class and panel type: the date part does not depend on the
    // family.
    EXPECT_EQ(Text(80, 0x32, 0x23, 0x45, 0x00).left(12), QStringLiteral(" 5/03  9:07 "));
    const QString unknown = QStringLiteral("?\?/?? ??:?? ");
    // Each record has one field out of range, and that is enough to blank out the whole frame. The
    // minute limit is tight: 0x5A0 = 1440 fails, while 0x59F = 1439 below is still 23:59.
    struct { uint8_t b0, b1, b2; } bad[] = {
        {0x35, 0x14, 0xA0},  // day 0
        {0x05, 0x14, 0xAC},  // month 0
        {0xD5, 0x14, 0xAC},  // month 13
        {0xF5, 0x14, 0xAC},  // month 15
        {0x35, 0xA0, 0xAC},  // minute 1440
        {0x3F, 0xFF, 0xAC},  // minute 4095
    };
    for (auto b : bad) {
        const QString t = Text(4, b.b0, b.b1, b.b2, 0x03);
        // A bad date must not hide the event, so the description is still expected in full. The
        // bytes are cast to int because a uint8_t would print as a character.
        EXPECT_EQ(t, unknown + "TAwaria zasilania sieciowego    - (S)") << int(b.b0) << " " << int(b.b1);
    }
    // 23:59 is still a time.
    EXPECT_EQ(Text(4, 0x35, 0x9F, 0xAC, 0x03).left(12), QStringLiteral("12/03 23:59 "));
}

// Four zero bytes are a marker and no event. They must be recognised before the type is looked at,
// since even types 99 and 0, which otherwise give only a date, show this text.
TEST_F(EventTextsTest, DiscontinuityRecordInEveryFamily)
{
    // Twelve blanks replace the date frame, and the thirteenth stands in the category column.
    const QString expected = QString(13, u' ') + QStringLiteral("NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ ");
    for (int type : {4, 98, 100, 80, 99, 0}) EXPECT_EQ(Text(type, 0, 0, 0, 0), expected) << type;
    EXPECT_EQ(EventCategoryOf(expected), QChar(u' '));
}

// Calls the tables directly with row numbers, including ones just outside: the last valid rows are
// 12, 19 and 44.
TEST_F(EventTextsTest, TablesAndCategories)
{
    EXPECT_EQ(InputEventText(13), Q30);
    // A negative row must get the same answer as one past the end, not a read before the table.
    EXPECT_EQ(InputEventText(-1), Q30);
    EXPECT_EQ(UserEventText(20), Q30);
    EXPECT_EQ(SystemEventText(45), Q30);
    // The fixed width of 32, category letter included, lines up the name part that follows in the
    // list.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(InputEventText(i).size(), 32) << i;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(UserEventText(i).size(), 32) << i;
    for (int i = 0; i < 45; ++i) {
        // 37 is the same 32 columns plus the five characters of "- (S)".
        EXPECT_EQ(SystemEventText(i).size(), 37) << i;
        EXPECT_TRUE(SystemEventText(i).endsWith(QStringLiteral("- (S)"))) << i;
    }
    EXPECT_EQ(SystemEventText(15).at(0), QChar(u'F'));
    // A blank is a valid category here, so it must not be taken for a missing one.
    EXPECT_EQ(SystemEventText(31).at(0), QChar(u' '));
    EXPECT_EQ(SystemEventText(38).at(0), QChar(u'O'));
    EXPECT_EQ(UserEventText(19).at(0), QChar(u'O'));
    // An undecodable description puts "?" where the letter stands.
    EXPECT_EQ(EventCategoryOf(Text(4, B0, B1, 0xC0 | DAY12, 1)), QChar(u'?'));
    // A text too short to reach the category column gives a null QChar, which differs from the
    // blank category.
    EXPECT_EQ(EventCategoryOf(QStringLiteral("short")), QChar());
}

} // namespace
} // namespace zel
