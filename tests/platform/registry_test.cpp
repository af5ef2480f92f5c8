#include "platform/registry.h"
#include "test_hygiene.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The id of a process that has ended (and been reaped).
qint64 EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void WriteLock(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath()); // a first start has no settings folder yet
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contents);
}

// A save killed while it held the settings lock leaves the lock file behind
// (empty when killed before Qt filled it in): the next save takes it at
// once instead of waiting until Qt deems it stale (30 s).
TEST_F(RegistryTest, SaveTakesALockLeftByAKilledSave)
{
    const QString lock = Registry::FilePath() + QStringLiteral(".lock");
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    for (const QByteArray& left : {QByteArray(), QByteArray::number(EndedProcessId()) + "\nzelmont\n" + host + "\n"}) {
        WriteLock(lock, left);
        QElapsedTimer clock;
        clock.start();
        {
            Registry reg(QStringLiteral("\\lock"));
            reg.WriteInteger(QStringLiteral("v"), 7);
            EXPECT_TRUE(reg.Flush()) << left.constData();
        }
        EXPECT_LT(clock.elapsed(), 10000) << left.constData();
        EXPECT_FALSE(QFileInfo::exists(lock));
        EXPECT_EQ(Registry(QStringLiteral("\\lock")).ReadInteger(QStringLiteral("v")), 7);
    }
}

TEST_F(RegistryTest, OnlyALockWithoutOwnerIsRemoved)
{
    const QString settings = Registry::FilePath();
    const QString lock = settings + QStringLiteral(".lock");
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    const struct {
        QByteArray contents;
        bool removed;
    } cases[] = {
        {QByteArray(), true},
        {QByteArray::number(EndedProcessId()) + "\nzelmont\n" + host + "\n", true},
        {"nonsense", true},
        {self + "\nzelmont\n" + host + "\n", false},               // a live save of this host
        {QByteArray::number(EndedProcessId()) + "\nzelmont\nother-host\n", false}, // Qt's to judge
    };
    for (const auto& c : cases) {
        WriteLock(lock, c.contents);
        EXPECT_EQ(Registry::RemoveOwnerlessLock(settings), c.removed) << c.contents.constData();
        EXPECT_EQ(QFileInfo::exists(lock), !c.removed) << c.contents.constData();
        QFile::remove(lock);
    }
    EXPECT_FALSE(Registry::RemoveOwnerlessLock(settings)); // no lock at all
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

// What a test stored goes before the next test: the check made at its start
// puts the settings file back (the program restores what it finds there,
// a window's placement for one).
TEST_F(RegistryTest, TheCheckAfterATestPutsTheSettingsFileBackAsTheTestFoundIt)
{
    const QString key = QStringLiteral("\\pos");
    {
        Registry reg(key);
        reg.WriteString(QStringLiteral("kept"), QStringLiteral("a"));
        reg.WriteInteger(QStringLiteral("removed"), 7);
    }
    test::LeftoverCheck check;
    {
        Registry reg(key);
        reg.WriteString(QStringLiteral("kept"), QStringLiteral("b"));
        reg.DeleteValue(QStringLiteral("removed"));
        reg.WriteBinary(QStringLiteral("FormRbz"), QByteArray(80, '\x11'));
    }
    check.PutSettingsBack();
    Registry reg(key);
    EXPECT_EQ(reg.ReadString(QStringLiteral("kept")), QStringLiteral("a"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("removed")), 7);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("FormRbz")));
}

} // namespace
} // namespace zel
