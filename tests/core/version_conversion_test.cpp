// Halk data-version conversions: the byte moves of 3<->4, the zone codes of
// 4<->5<->6, the dictionary load that makes the new version the open one,
// and a conversion whose definition file is missing.
#include "core/version_conversion.h"

#include "core/deferred_messages.h"
#include "core/definition_files.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "platform/folders.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace zel;

namespace {

// Points the program folder at a private one for the test's length, with
// or without a small definition file of version 3 made here.
class VersionConversionTest : public ::testing::Test {
protected:
    // The old variable is read before it is replaced, and the definition loads only once the
    // program folder points at the private one. That folder is still empty here, so version 4 has
    // to load without a file in it.
    void SetUp() override
    {
        ResetGlobals();
        PendingErrorMessage.clear();
        saved_ = qgetenv("ZELMONT_PROGRAM_DIR");
        // qgetenv gives an empty array for an unset variable as well as an empty one, so this flag
        // tells TearDown whether to restore it or remove it.
        hadSaved_ = qEnvironmentVariableIsSet("ZELMONT_PROGRAM_DIR");
        qputenv("ZELMONT_PROGRAM_DIR", QFile::encodeName(dir_.path()));
        ASSERT_TRUE(LoadPanelDefinition(4));
    }
    void TearDown() override
    {
        if (hadSaved_) qputenv("ZELMONT_PROGRAM_DIR", saved_);
        else qunsetenv("ZELMONT_PROGRAM_DIR");
        PendingErrorMessage.clear();
        ResetGlobals();
        BuildHalkParamTable();
    }
    // The L numbers are hexadecimal: L0018 becomes address 24. Each line is scrambled by itself,
    // and its line end is added unscrambled. A failed ASSERT leaves only this helper, not the
    // calling test.
    void WriteHalk3Definition()
    {
        QFile f(dir_.path() + QStringLiteral("/halk3.dfc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const char* line : {"1 L0000  wersja_ROM: ds 6", "2 L0008  haslo_serw: ds 6", "3 L0018  we_strefy0: ds 2"}) {
            f.write(ScrambleDefinitionLine(QByteArray(line)));
            f.write("\r\n");
        }
    }
    static PanelImage Numbered(const char* header)
    {
        PanelImage img{};
        // The odd factor gives 256 different values before the pattern repeats, so a byte taken
        // from the wrong place shows unless it is off by a multiple of 256. Byte 14, for example,
        // holds 14 * 5 + 1 = 71.
        for (int i = 0; i < 1024; ++i) img[size_t(i)] = uint8_t((i * 5 + 1) & 0xFF);
        std::memcpy(img.data(), header, 8);
        return img;
    }

    QTemporaryDir dir_;
    test::TestShellHost shell_; // a loaded definition tells the shell
    QByteArray saved_;
    bool hadSaved_ = false;
};

} // namespace

TEST_F(VersionConversionTest, Version3To4MovesEveryFieldAndPacksThePassword)
{
    PanelImage v3 = Numbered("VER.03\0\0");
    // Six one-digit bytes become three bytes of two digits, the first in the high half: 1 and 2
    // give 0x12, 5 and 7 give 0x57.
    const uint8_t pwd[] = {1, 2, 3, 4, 5, 7};
    std::memcpy(v3.data() + 8, pwd, 6);
    const PanelImage v4 = Halk3To4Image(v3);

    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(v4.data()), 6), QByteArray("VER.04"));
    EXPECT_EQ(v4[6], v3[6]);
    EXPECT_EQ(v4[8], 0x12);
    EXPECT_EQ(v4[9], 0x34);
    EXPECT_EQ(v4[10], 0x57);
    struct Range {
        int to, from, count;
    };
    // Packing the password frees bytes 11 to 13, which take version 3's bytes 14, 15 and 764. Byte
    // 765 of version 3 is in no range, so the comparison on the way back skips it.
    for (const Range& r : {Range{11, 14, 2}, Range{13, 764, 1}, Range{16, 16, 280}, Range{296, 756, 8},
                           Range{304, 296, 16}, Range{320, 320, 436}, Range{758, 314, 6}, Range{764, 312, 2}})
        for (int i = 0; i < r.count; ++i) EXPECT_EQ(v4[size_t(r.to + i)], v3[size_t(r.from + i)]) << r.to + i;
    for (int i : {14, 15, 756, 757}) EXPECT_EQ(v4[size_t(i)], 0) << i;
    for (int i = 766; i < 1024; ++i) ASSERT_EQ(v4[size_t(i)], 0) << i;

    // And back: the password digits one per byte again, the v3 layout restored
    // but for what version 4 keeps beyond it.
    const PanelImage back = Halk4To3Image(v4);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[size_t(8 + i)], pwd[i]);
    EXPECT_EQ(back[5], '3');
    for (int i = 14; i < 766; ++i) {
        if (i == 765) continue;
        EXPECT_EQ(back[size_t(i)], v3[size_t(i)]) << i;
    }
}

TEST_F(VersionConversionTest, SkippedPasswordBytesFillWithA)
{
    PanelImage v3{};
    // The bytes above 10 are dropped and the others close up: 4 and 9 share the first byte, and
    // the halves left over hold A. Unpacking turns each A into 10, so the positions of the gaps
    // are not recovered.
    const uint8_t pwd[] = {4, 12, 9, 255, 10, 11};
    std::memcpy(v3.data() + 8, pwd, 6);
    const PanelImage v4 = Halk3To4Image(v3);
    EXPECT_EQ(v4[8], 0x49);
    EXPECT_EQ(v4[9], 0xAA);
    EXPECT_EQ(v4[10], 0xAA);
    const PanelImage back = Halk4To3Image(v4);
    const uint8_t expect[] = {4, 9, 10, 10, 10, 10};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[size_t(8 + i)], expect[i]) << i;
}

TEST_F(VersionConversionTest, Version4To3AndBackLosesOnlyWhatVersion3Lacks)
{
    WriteHalk3Definition();
    PanelData = Numbered("VER.04\0\0");
    // The pattern would put 46, or 0x2E, in byte 9, and E is no decimal digit, so it might not
    // survive unpacking and repacking. Plain digits avoid that.
    PanelData[8] = 0x12;
    PanelData[9] = 0x34;
    PanelData[10] = 0x56;
    const PanelImage original = PanelData;
    const PanelImage copy = PanelDataCopy;
    ASSERT_TRUE(ConvertHalkVersionDown());
    EXPECT_EQ(PanelType, 3);
    EXPECT_EQ(haslo_serw.a, 8);
    EXPECT_EQ(we_strefy0.a, 0x18);
    ASSERT_TRUE(ConvertHalkVersionUp());
    EXPECT_EQ(PanelType, 4);
    EXPECT_EQ(we_strefy0.a, 24);
    for (int i = 0; i < 1024; ++i) {
        // These version-4 bytes have no place in version 3, so the way up leaves them zero.
        const bool lost = i == 14 || i == 15 || i == 756 || i == 757 || i >= 766;
        EXPECT_EQ(PanelData[size_t(i)], lost ? 0 : original[size_t(i)]) << i;
    }
    EXPECT_EQ(PanelDataCopy, copy);
}

TEST_F(VersionConversionTest, MissingDefinitionStopsAndLeavesTheImage)
{
    // WriteHalk3Definition is not called here, so the private folder has no halk3.dfc for the way
    // down to load.
    PanelData = Numbered("VER.04\0\0");
    const PanelImage before = PanelData;
    EXPECT_FALSE(ConvertHalkVersionDown());
    EXPECT_EQ(PanelData, before);
    EXPECT_EQ(PanelType, 4);
    EXPECT_EQ(we_strefy0.a, 24); // the version-4 dictionary is back
    EXPECT_EQ(PendingErrorMessage.toStdString(),
              (QStringLiteral("Nie znaleziono pliku definicji centrali wersji 03 \"") + ProgramFolder() +
               QStringLiteral("/halk3.dfc\": plik nie istnieje."))
                  .toStdString());
}

TEST_F(VersionConversionTest, ZoneCodesOfVersions4To6)
{
    PanelData = Numbered("VER.04\0\0");
    const PanelImage v4 = PanelData;
    // One code per zone, 16 bytes apart. Going from 4 to 5 clears them; 5 to 6 copies them to 816
    // to 819 and keeps the originals; 6 to 5 leaves those copies in place.
    const int codes[] = {437, 453, 469, 485};

    ASSERT_TRUE(ConvertHalkVersionUp());
    EXPECT_EQ(PanelType, 5);
    for (int at : codes) EXPECT_EQ(PanelData[size_t(at)], 0);
    EXPECT_EQ(PanelData[5], '5');
    // Zone codes as a version-5 panel holds them.
    for (int z = 0; z < 4; ++z) PanelData[size_t(codes[z])] = uint8_t(0xC0 + z);
    const PanelImage v5 = PanelData;

    ASSERT_TRUE(ConvertHalkVersionUp());
    EXPECT_EQ(PanelType, 6);
    for (int z = 0; z < 4; ++z) {
        EXPECT_EQ(PanelData[size_t(816 + z)], 0xC0 + z);
        EXPECT_EQ(PanelData[size_t(codes[z])], 0xC0 + z);
    }
    ASSERT_TRUE(ConvertHalkVersionDown());
    EXPECT_EQ(PanelType, 5);
    for (int i = 0; i < 1024; ++i) {
        if (i >= 816 && i <= 819) EXPECT_EQ(PanelData[size_t(i)], 0xC0 + (i - 816));
        else EXPECT_EQ(PanelData[size_t(i)], v5[size_t(i)]) << i;
    }
    ASSERT_TRUE(ConvertHalkVersionDown());
    EXPECT_EQ(PanelType, 4);
    for (int at : codes) EXPECT_EQ(PanelData[size_t(at)], 0);
    EXPECT_EQ(PanelData[5], '4');
    for (int i = 0; i < 1024; ++i) {
        // The codes were cleared and 816 to 819 overwritten on the way, so the pattern's values
        // there cannot come back.
        if (i == 437 || i == 453 || i == 469 || i == 485 || (i >= 816 && i <= 819)) continue;
        EXPECT_EQ(PanelData[size_t(i)], v4[size_t(i)]) << i;
    }
}

TEST_F(VersionConversionTest, OtherTypesDoNothing)
{
    for (uint8_t t : {uint8_t(1), uint8_t(2), uint8_t(7), uint8_t(80), uint8_t(98)}) {
        PanelType = t;
        PanelData = Numbered("VER.07\0\0");
        const PanelImage before = PanelData;
        // Streamed as int, because a uint8_t would be printed as a character.
        EXPECT_FALSE(ConvertHalkVersionUp()) << int(t);
        EXPECT_FALSE(ConvertHalkVersionDown()) << int(t);
        EXPECT_EQ(PanelData, before);
        EXPECT_EQ(PanelType, t);
    }
}
