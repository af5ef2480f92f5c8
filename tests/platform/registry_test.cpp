#include "platform/registry.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zel {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override { Registry::SetKeyPath(QString()); }
};

TEST_F(RegistryTest, ValuesOfEveryKindSurviveAReopen)
{
    const QByteArray record = QByteArray::fromHex("00FF10207F80FEFF0000000100000002");
    {
        Registry reg(QStringLiteral("\\rt"));
        reg.WriteString(QStringLiteral("DataPath"), QStringLiteral("/home/ąę/Dane"));
        reg.WriteInteger(QStringLiteral("PortRS"), -3);
        reg.WriteBinary(QStringLiteral("Data"), record);
        reg.WriteBinary(QStringLiteral("Empty"), QByteArray());
        ASSERT_TRUE(reg.Flush());
    }
    Registry reg(QStringLiteral("\\rt"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("DataPath")), QStringLiteral("/home/ąę/Dane"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("PortRS")), -3);
    EXPECT_EQ(reg.ReadBinary(QStringLiteral("Data")), record);
    EXPECT_EQ(reg.ReadBinary(QStringLiteral("Data"), 16), record);
    // A record of another size is not taken for the expected one.
    EXPECT_TRUE(reg.ReadBinary(QStringLiteral("Data"), 80).isEmpty());
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Empty")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(reg.ReadString(QStringLiteral("missing"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_TRUE(reg.ValueNames().contains(QStringLiteral("PortRS")));
    reg.DeleteValue(QStringLiteral("PortRS"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("PortRS")));
}

TEST_F(RegistryTest, SettingsFileIsPrivateToTheUser)
{
    Registry reg;
    reg.WriteString(QStringLiteral("x"), QStringLiteral("y"));
    ASSERT_TRUE(reg.Flush());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Registry::FilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, EditionKeyAndWholeKeysNameTheSameValues)
{
    Registry::SetKeyPath(QStringLiteral("Software\\Morlake\\zelmont"));
    {
        Registry reg(QStringLiteral("\\pos"));
        reg.WriteInteger(QStringLiteral("v"), 5);
    }
    Registry whole(Registry::FullKey{QStringLiteral("Software\\Morlake\\zelmont\\pos")});
    EXPECT_EQ(whole.ReadInteger(QStringLiteral("v")), 5);
    Registry other(Registry::FullKey{QStringLiteral("Software\\Dravo\\zelmont\\pos")});
    EXPECT_FALSE(other.ValueExists(QStringLiteral("v")));
}

} // namespace
} // namespace zel
