// Identifiers: locations per family, text forms, writing exactly their own
// bytes, the acceptance test and the random generator.
#include "core/identifiers.h"

#include "core/data_files.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"

#include <gtest/gtest.h>

#include <set>

using namespace zel;

namespace {

// Checks where the identifiers lie in PanelData, how they become text and are written back, and
// which ones are accepted. PanelType and the parameter table of the family decide the place and
// the length, so a test that changes family sets the type and builds the table before it reads or
// writes. The fixture starts from the Halk table. The acceptance test also depends on PanelIdList
// and DataFileName, and the Telim test on two bytes of the image.
class IdentifiersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        BuildHalkParamTable();
    }
    void TearDown() override
    {
        PanelIdList.clear();
        ResetGlobals();
    }
    static void Fill(int from, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) PanelData[size_t(from++)] = b;
    }
};

} // namespace

TEST_F(IdentifiersTest, TextsPerFamily)
{
    struct Case {
        uint8_t type;
        // Offsets in the image of the first byte of each identifier; they are stated here on their
        // own, so a table built with another location fails the case.
        int panelAt, computerAt;
        QString panel, computer, panelTyped;
    };
    const std::vector<Case> cases = {
        {4, 216, 219, QStringLiteral("12AB3C"), QStringLiteral("4D5E6F"), QStringLiteral("21BAC3")},
        {98, 120, 123, QStringLiteral("12AB3C"), QStringLiteral("4D5E6F"), QStringLiteral("21BAC3")},
        {80, 152, 144, QStringLiteral("12AB3C4D5E6F7081"), QStringLiteral("4D5E6F708192A3B4"),
         QStringLiteral("12AB3C4D5E6F7081")},
    };
    for (const auto& c : cases) {
        ResetGlobals();
        PanelType = c.type;
        if (c.type == 98) BuildDaxParamTable();
        else if (c.type == 80) BuildZolParamTable();
        else BuildHalkParamTable();
        const uint8_t seq[] = {0x12, 0xAB, 0x3C, 0x4D, 0x5E, 0x6F, 0x70, 0x81, 0x92, 0xA3, 0xB4};
        for (int i = 0; i < 8; ++i) PanelData[size_t(c.panelAt + i)] = seq[i];
        // Where the identifiers are three bytes long, this overlaps the bytes just written but
        // repeats their values: for type 4, offset 219 gets seq[3] = 0x4D both times. Type 80
        // keeps two separate runs of eight, 144..151 and 152..159.
        for (int i = 0; i < 8; ++i) PanelData[size_t(c.computerAt + i)] = seq[i + 3];
        EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::Panel), c.panel) << int(c.type);
        EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::Computer), c.computer) << int(c.type);
        EXPECT_EQ(IdentifierTextSwapped(PanelData, IdentifierKind::Panel), c.panelTyped) << int(c.type);
        // Swapping the typed form gives the stored one back: 21BAC3 becomes 12AB3C. For type 80
        // both forms are the same.
        EXPECT_EQ(SwapIdentifierDigits(c.panelTyped), c.panel) << int(c.type);
    }
    PanelType = 225;
    Fill(224, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::RadioController), QStringLiteral("0102030405060708"));
}

TEST_F(IdentifiersTest, SwapIdentifierDigitsTouchesOnlyTheFirstThreePairs)
{
    PanelType = 4;
    // The pairs 1A, 2B and 3C are turned round, the fourth, 4D, is left.
    EXPECT_EQ(SwapIdentifierDigits(QStringLiteral("1A2B3C4D")), QStringLiteral("A1B2C34D"));
    // A digit without a partner stays where it is: 1A is swapped, the 2 is kept.
    EXPECT_EQ(SwapIdentifierDigits(QStringLiteral("1A2")), QStringLiteral("A12"));
    PanelType = 80;
    EXPECT_EQ(SwapIdentifierDigits(QStringLiteral("1A2B3C4D")), QStringLiteral("1A2B3C4D"));
}

TEST_F(IdentifiersTest, WriteIdentifierStoresExactlyItsOwnBytes)
{
    // Halk: panel at 216..218, computer at 219..221: writing one never touches the other.
    PanelType = 4;
    // A filler that none of the written values equals, so a byte written outside the identifier
    // shows up in the comparison of the whole image.
    PanelData.fill(0xEE);
    WriteIdentifier(IdentifierKind::Panel, QStringLiteral("123456"));
    auto expected = std::array<uint8_t, 1024>{};
    expected.fill(0xEE);
    expected[216] = 0x12;
    expected[217] = 0x34;
    expected[218] = 0x56;
    EXPECT_EQ(PanelData, expected);
    WriteIdentifier(IdentifierKind::Computer, QStringLiteral("A"));
    expected[219] = 0x0A; // a single digit before a blank
    expected[220] = 0;    // a pair of blanks
    expected[221] = 0;
    EXPECT_EQ(PanelData, expected);

    // Zol: 8 bytes each, the computer identifier just below the panel's.
    PanelType = 80;
    BuildZolParamTable();
    PanelData.fill(0xEE);
    // Twenty digits for an eight-byte field: the surplus FFFF is dropped. Written on, it would
    // land at 152, the first byte of the panel identifier.
    WriteIdentifier(IdentifierKind::Computer, QStringLiteral("0102030405060708FFFF"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PanelData[size_t(144 + i)], i + 1);
    EXPECT_EQ(PanelData[152], 0xEE);
    EXPECT_EQ(PanelData[143], 0xEE);
}

TEST_F(IdentifiersTest, IdentifierOutsideTheImageFailsTheBound)
{
    PanelType = 4;
    // has_cent.a places the panel identifier here. Three bytes from 1022 would end at 1024, one
    // past the last index, though the first two still fit; the bound therefore has to be checked
    // before any byte is stored, or the image would be left half written.
    for (uint16_t at : {uint16_t(1022), uint16_t(1023), uint16_t(43776)}) {
        has_cent.a = at;
        PanelData.fill(0x11);
        const auto before = PanelData;
        EXPECT_THROW(IdentifierText(PanelData, IdentifierKind::Panel), RangeError) << at;
        EXPECT_THROW(WriteIdentifier(IdentifierKind::Panel, QStringLiteral("ABCDEF")), RangeError) << at;
        EXPECT_EQ(PanelData, before) << at;
    }
    has_cent.a = 1021; // the last three bytes of the image
    WriteIdentifier(IdentifierKind::Panel, QStringLiteral("ABCDEF"));
    EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::Panel), QStringLiteral("ABCDEF"));
    EXPECT_EQ(PanelData[1023], 0xEF);
    // Dax monitoring records built in beyond the image fail the Telim test cleanly.
    PanelType = 98;
    BuildDaxParamTable();
    EXPECT_THROW(Station1UsesTelim(), RangeError);
}

TEST_F(IdentifiersTest, AcceptanceTest)
{
    PanelIdList = {
        QStringLiteral("04") + QStringLiteral("ABCDEF0000000000") + QStringLiteral("1111110000000000") + QStringLiteral("Moj.C04"),
        QStringLiteral("04") + QStringLiteral("123456FFFFFFFFFF") + QStringLiteral("1111110000000000") + QStringLiteral("Obcy.C04"),
    };
    // Differs from the list's Moj.C04 in case only, and still has to be recognised as the open
    // file; otherwise its own ABCDEF would be refused as taken.
    DataFileName = QStringLiteral("MOJ.c04");
    struct Case {
        const char* text;
        IdentifierKind kind;
        bool allowed;
    };
    // Each kind has its own refused values: B2D4F1 is refused for a computer but passes for a
    // panel, F8B3D0 the other way round. Digits after the sixth do not help: 1234560000 is refused
    // although the list holds 123456FFFFFFFFFF. An entry's panel identifier blocks only a panel,
    // so 123456 passes for a computer.
    const std::vector<Case> cases = {
        {"B2D4F1", IdentifierKind::Computer, false},
        {"E7A9C5FFFF", IdentifierKind::Computer, false},
        {"F8B3D0", IdentifierKind::Computer, true},
        {"F8B3D0", IdentifierKind::Panel, false},
        {"C6E0A4", IdentifierKind::Panel, false},
        {"D9F2B7", IdentifierKind::Panel, false},
        {"B2D4F1", IdentifierKind::Panel, true},
        {"ABCDEF", IdentifierKind::Panel, true},   // the open file's own identifier
        {"123456", IdentifierKind::Panel, false},  // another data file carries it
        {"1234560000", IdentifierKind::Panel, false},
        {"123457", IdentifierKind::Panel, true},
        {"123456", IdentifierKind::Computer, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsIdentifierAllowed(QString::fromLatin1(c.text), c.kind), c.allowed) << c.text;
}

TEST_F(IdentifiersTest, RandomIdentifiersAreAcceptedAndVary)
{
    PanelIdList = {QStringLiteral("04") + QStringLiteral("123456FFFFFFFFFF") + QStringLiteral("1111110000000000") + QStringLiteral("Obcy.C04")};
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString six = RandomIdentifier(6);
        ASSERT_EQ(six.size(), 6);
        // One result has to pass for both kinds, as RandomIdentifier() is not told which kind it
        // is for.
        EXPECT_TRUE(IsIdentifierAllowed(six, IdentifierKind::Computer));
        EXPECT_TRUE(IsIdentifierAllowed(six, IdentifierKind::Panel));
        seen.insert(six);
        // The argument is not a plain length: 7 gives sixteen digits, that is eight bytes.
        const QString sixteen = RandomIdentifier(7);
        ASSERT_EQ(sixteen.size(), 16);
        for (int b = 0; b < 8; ++b) EXPECT_NE(sixteen.mid(2 * b, 2), QStringLiteral("FF")); // bytes 0..254
    }
    // Leaves room for up to nine repeats in 200 draws, so a chance repeat does not fail the test,
    // while a generator stuck on a few values does.
    EXPECT_GT(seen.size(), 190u);
}

TEST_F(IdentifiersTest, TelimFormats)
{
    struct Case {
        uint8_t type, s1, s2;
        bool one, two;
    };
    // For types 6 and 10 a station uses Telim when its byte is 13 or 141; the neighbours 12 and
    // 140 do not count. Type 5 ignores both values.
    const std::vector<Case> cases = {
        {6, 13, 0, true, false}, {6, 0, 141, false, true}, {6, 12, 140, false, false},
        {5, 13, 141, false, false}, {10, 141, 13, true, true},
    };
    for (const auto& c : cases) {
        PanelType = c.type;
        // Station 1 is read from offset 225 and station 2 from 226, each judged by its own byte.
        PanelData[225] = c.s1;
        PanelData[226] = c.s2;
        EXPECT_EQ(Station1UsesTelim(), c.one) << int(c.type) << " " << int(c.s1);
        EXPECT_EQ(Station2UsesTelim(), c.two) << int(c.type) << " " << int(c.s2);
        EXPECT_EQ(UsesTelimFormat(), c.one || c.two);
    }
}
