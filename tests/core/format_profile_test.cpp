#include "core/format_profile.h"
#include "platform/folders.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zel;

namespace {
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
    noKey.replace("user_table_key", "user_table_kee");
    QByteArray badByte = good;
    badByte.replace("A0 = ", "A0 = Z");
    QByteArray shortTable = good;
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

TEST(FormatProfile, MissingFileIsReported)
{
    QString why;
    EXPECT_FALSE(LoadFormatProfile(QStringLiteral("/nonexistent/zelmont.profile"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("/nonexistent/zelmont.profile")));
    EXPECT_TRUE(FormatProfileLoaded()); // the loaded one stays
}
