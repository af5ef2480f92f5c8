/*
 * Tests that parse a format profile's text and load a profile from a path. The shipped profile is
 * the base: one test checks that it parses into fields of the expected sizes, and two others
 * mostly damage copies of it and expect a refusal that names the spot. The edits search for
 * literal text, so they depend on how the shipped file spells its lines. The last test works on
 * process-wide state instead of a local profile.
 */
#include "core/format_profile.h"
#include "platform/folders.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zel;

namespace {
// A file that can't be opened gives an empty array after the failed EXPECT. ASSERT_TRUE can't
// stand here, because it needs a function returning void.
QByteArray ShippedProfile()
{
    QFile f(ProgramFolder() + QStringLiteral("/zelmont.profile"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

TEST(FormatProfile, ShippedProfileIsComplete)
{
    FormatProfile p;
    QString why;
    ASSERT_TRUE(ParseFormatProfile(ShippedProfile(), p, &why)) << why.toStdString();
    EXPECT_EQ(p.defaultMainPassword.size(), 4);
    EXPECT_EQ(p.userTableKey.size(), 11);
    EXPECT_EQ(p.dataFileFallbackKey.size(), 4);
    EXPECT_EQ(p.frameKeyTable.size(), 128);
    for (const auto& row : p.zolVersionTable) EXPECT_EQ(row.size(), 256);
}

TEST(FormatProfile, MalformedProfilesAreRefusedWithTheKeyNamed)
{
    const QByteArray good = ShippedProfile();
    struct Case { QByteArray text; const char* named; };
    QByteArray noKey = good;
    // The new name has the same length and doesn't contain the old one, so the message must name
    // the absent key, not the unknown one.
    noKey.replace("user_table_key", "user_table_kee");
    QByteArray badByte = good;
    badByte.replace("A0 = ", "A0 = Z");
    QByteArray shortTable = good;
    // Puts one more pair in front: 129 entries instead of 128.
    shortTable.replace("frame_key_table = ", "frame_key_table = 00");
    QByteArray twice = good + "\n[keys]\ndefinition_key_byte = 01\n";
    const Case cases[] = {
        {noKey, "keys.user_table_key"},
        {badByte, "scrambler.A0"},
        {shortTable, "frames.frame_key_table"},
        {twice, "keys.definition_key_byte"},
        {"garbage line", "line 1"},
        {"", "is missing"},
    };
    for (const auto& c : cases) {
        FormatProfile p;
        QString why;
        EXPECT_FALSE(ParseFormatProfile(c.text, p, &why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.named))) << why.toStdString();
        // The error text names the place, never a value of the profile.
        EXPECT_FALSE(why.contains(QStringLiteral("Kw8rTzp4Lmx")));
    }
}

TEST(FormatProfile, HexValuesAreDigitPairsAndNothingElse)
{
    const QByteArray good = ShippedProfile();
    const QByteArray table = "frame_key_table = ";
    // If the key isn't found, indexOf gives -1 and the sum is 17, below the text's length of 18,
    // so the assertion stops the test before a wrong spot is overwritten.
    const int at = int(good.indexOf(table)) + int(table.size());
    ASSERT_GT(at, int(table.size()));
    struct Case {
        const char* what;
        QByteArray text;
        const char* named;
    };
    auto byte = [&](const char* value) {
        QByteArray t = good;
        return t.replace("A0 = 5A", QByteArray("A0 = ") + value);
    };
    // Overwrites two characters in place, so the table keeps its length and the refusal must come
    // from the digits. Even offsets start a pair: 8 is the fifth.
    auto inTable = [&](int offset, const char* pair) {
        QByteArray t = good;
        return t.replace(at + offset, 2, pair);
    };
    // "+5", "-5" and "0x" are two characters long, so a length check alone would let them through.
    const Case cases[] = {
        {"signed byte", byte("+5"), "scrambler.A0"},
        {"negative byte", byte("-5"), "scrambler.A0"},
        {"0x byte", byte("0x5"), "scrambler.A0"},
        {"0x and two digits", byte("0x5A"), "scrambler.A0"},
        {"blank inside", byte("5 A"), "scrambler.A0"},
        {"one digit", byte("5"), "scrambler.A0"},
        {"signed pair in a table", inTable(0, "+2"), "frames.frame_key_table"},
        {"blank first in a pair", inTable(2, " C"), "frames.frame_key_table"},
        {"blank last in a pair", inTable(4, "C "), "frames.frame_key_table"},
        {"0x in a table", inTable(6, "0x"), "frames.frame_key_table"},
        {"letter beyond F", inTable(8, "G1"), "frames.frame_key_table"},
    };
    for (const auto& c : cases) {
        FormatProfile p;
        QString why;
        EXPECT_FALSE(ParseFormatProfile(c.text, p, &why)) << c.what;
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.named))) << c.what << ": " << why.toStdString();
    }
    // Both cases of the digits are taken.
    QByteArray lower = good;
    lower.replace("A0 = 5A", "A0 = 5a");
    FormatProfile p;
    QString why;
    ASSERT_TRUE(ParseFormatProfile(lower, p, &why)) << why.toStdString();
    EXPECT_EQ(p.scrambler.A0, 0x5A);
}

TEST(FormatProfile, MissingFileIsReported)
{
    QString why;
    EXPECT_FALSE(LoadFormatProfile(QStringLiteral("/nonexistent/zelmont.profile"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("/nonexistent/zelmont.profile")));
    // Holds only if a profile was loaded earlier in the process; this test loads none itself.
    EXPECT_TRUE(FormatProfileLoaded()); // the loaded one stays
}
