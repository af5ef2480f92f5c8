/*
 * Checks how settings are stored and read back: the bytes of a port record, first-run values, what
 * survives a restart, and how port names become device paths. Tests change the global records and
 * lists, call WriteConfig, then Restart, which clears the globals and calls ReadConfig, so the
 * values seen afterwards came from the file. ReadConfig does more than load: it forces parity,
 * data bits and the RTS and DTR lines on both links, and the speed on the RS link alone. The
 * fixture removes the settings file before and after each test.
 */
#include "core/config.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zel;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Registry::FilePath());
        ResetConfig();
    }
    void TearDown() override
    {
        // A file left behind would feed this test's values to the next ReadConfig in the same run.
        QFile::remove(Registry::FilePath());
        ResetConfig();
    }
    // A restart: the records and lists as a fresh program has them, then read.
    static void Restart()
    {
        ResetConfig();
        ReadConfig();
    }
};

} // namespace

TEST_F(ConfigTest, RecordLayoutMatchesTheStoredForm)
{
    PortSettings s;
    s.StopBits = 2;
    s.Speed = 5;
    s.Parity = 1;
    s.DataBits = 3;
    s.SetPortName(QStringLiteral("Com3"));
    s.DTR = 1;
    s.RTS = 1;
    s.SetModemNameText(QStringLiteral("Modem ąę"));
    s.SetResetCommandText(QStringLiteral("ATZ"));
    s.SetIni1Text(QString(120, u'x')); // cut to 100 characters
    s.SetIni2Text(QStringLiteral("AT&F"));
    s.ToneDialling = 1;
    s.DialToneCheck = 1;
    s.Speaker = 2;
    // The two bytes differ, so a swapped byte order would show; RingCount is set the same way.
    s.Volume = 0x0203;
    s.AutoAnswer = 1;
    s.RingCount = 0x0405;
    s.Control = 1;

    const QByteArray b = s.ToBytes();
    // Texts are stored as a length byte followed by the characters, in fields of fixed width. Ini1
    // starts at 74 and takes 1 + 100 bytes, so Ini2 starts at 175 and the next field at 175 + 101
    // = 276.
    ASSERT_EQ(b.size(), 288);
    EXPECT_EQ(uint8_t(b[0]), 2);
    EXPECT_EQ(uint8_t(b[1]), 5);
    EXPECT_EQ(uint8_t(b[2]), 1);
    EXPECT_EQ(uint8_t(b[3]), 3);
    // The literal is split because a hex escape takes as many hex digits as follow: unsplit, the C
    // of the name would join the length byte.
    EXPECT_EQ(b.mid(4, 5), QByteArray("\x04" "Com3"));
    EXPECT_EQ(uint8_t(b[9]), 1);
    EXPECT_EQ(uint8_t(b[10]), 1);
    EXPECT_EQ(uint8_t(b[11]), 0);
    // Six plain characters and two Polish letters make 8, as Windows-1250 stores each letter in
    // one byte.
    EXPECT_EQ(uint8_t(b[12]), 8);
    EXPECT_EQ(b.mid(13, 6), QByteArray("Modem "));
    EXPECT_EQ(uint8_t(b[19]), 0xB9); // "ą" in Windows-1250
    EXPECT_EQ(b.mid(43, 4), QByteArray("\x03" "ATZ"));
    EXPECT_EQ(uint8_t(b[74]), 100);
    EXPECT_EQ(b.mid(175, 5), QByteArray("\x04" "AT&F"));
    EXPECT_EQ(uint8_t(b[276]), 1);
    EXPECT_EQ(uint8_t(b[277]), 1);
    EXPECT_EQ(uint8_t(b[278]), 2);
    // The 16-bit fields lie on even offsets: Speaker at 278 is followed by Volume at 280, and
    // AutoAnswer at 282 by RingCount at 284.
    EXPECT_EQ(uint8_t(b[280]), 0x03); // little-endian
    EXPECT_EQ(uint8_t(b[281]), 0x02);
    EXPECT_EQ(uint8_t(b[282]), 1);
    EXPECT_EQ(uint8_t(b[284]), 0x05);
    EXPECT_EQ(uint8_t(b[285]), 0x04);
    EXPECT_EQ(uint8_t(b[286]), 1);

    PortSettings back;
    ASSERT_TRUE(back.FromBytes(b));
    EXPECT_EQ(back.PortName(), QStringLiteral("Com3"));
    EXPECT_EQ(back.ModemNameText(), QStringLiteral("Modem ąę"));
    EXPECT_EQ(back.Ini1Text(), QString(100, u'x'));
    EXPECT_EQ(back.RingCount, 0x0405);
    // The length must be exactly 288: one byte less or more is refused.
    EXPECT_FALSE(back.FromBytes(b.left(287)));
    EXPECT_FALSE(back.FromBytes(b + 'x'));
}

TEST_F(ConfigTest, FirstRunHoldsOnlyTheForcedValuesAndTheDefaultFolder)
{
    ReadConfig();
    EXPECT_EQ(RsPortSettings.PortName(), QString()); // not opened until a port is chosen
    EXPECT_EQ(RsPortSettings.Speed, 4);
    EXPECT_EQ(RsPortSettings.Parity, 2);
    EXPECT_EQ(RsPortSettings.StopBits, 0);
    EXPECT_EQ(RsPortSettings.DataBits, 4);
    EXPECT_EQ(RsPortSettings.RTS, 1);
    EXPECT_EQ(RsPortSettings.DTR, 1);
    // The modem's speed is not forced, so 0 is simply the value of a cleared record.
    EXPECT_EQ(ModemPortSettings.Speed, 0);
    EXPECT_EQ(ModemPortSettings.Parity, 0);
    EXPECT_EQ(ModemPortSettings.RTS, 1);
    EXPECT_EQ(ModemPortSettings.DTR, 1);
    EXPECT_EQ(DataDirectory, DefaultDataFolder() + u'/');
    EXPECT_TRUE(QFileInfo(DataDirectory).isDir());
    // The list has six entries even when nothing is stored; unused ones are empty.
    EXPECT_EQ(RecentFiles.size(), 6);
    EXPECT_TRUE(DefaultComputerCode.isEmpty());
}

TEST_F(ConfigTest, RoundTripKeepsValuesAndForcesTheLinkSettings)
{
    QTemporaryDir data;
    ReadConfig();
    RsPortSettings.SetPortName(QStringLiteral("Com3"));
    // Speed and parity are set to values other than the forced ones, so the read after the restart
    // shows which settings ReadConfig overrides.
    RsPortSettings.Speed = 5;  // 9600 baud
    RsPortSettings.Parity = 0; // no parity
    RsPortSettings.Open = 1;
    ModemPortSettings.SetPortName(QStringLiteral("Com1"));
    ModemPortSettings.Speed = 7;
    ModemPortSettings.Parity = 2;
    ModemPortSettings.DataBits = 3;
    ModemPortSettings.SetModemNameText(QStringLiteral("Hayes"));
    ModemPortSettings.SetIni1Text(QStringLiteral("ATE0V1"));
    ModemPortSettings.RingCount = 5;
    ModemPortSettings.Volume = 3;
    DefaultComputerCode = QStringLiteral("0123456789ABCDEF");
    DataDirectory = data.path(); // without the final slash
    RecentFiles = QStringList{QStringLiteral("/a/A.C04"), QStringLiteral("/a/B.C50")};
    // The paths are indexed from 0, so entry 2 belongs to Com3.
    ComDevicePaths[2] = QStringLiteral("/dev/pts/7");
    WriteConfig();

    Restart();
    EXPECT_EQ(RsPortSettings.PortName(), QStringLiteral("Com3"));
    EXPECT_EQ(RsPortSettings.Speed, 4);  // 4800 baud again
    EXPECT_EQ(RsPortSettings.Parity, 2); // even again
    // Open was 1 when written; a restart begins with the port closed.
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_EQ(ModemPortSettings.PortName(), QStringLiteral("Com1"));
    EXPECT_EQ(ModemPortSettings.Speed, 7); // the modem keeps its speed
    EXPECT_EQ(ModemPortSettings.Parity, 0);
    EXPECT_EQ(ModemPortSettings.DataBits, 4);
    EXPECT_EQ(ModemPortSettings.ModemNameText(), QStringLiteral("Hayes"));
    EXPECT_EQ(ModemPortSettings.Ini1Text(), QStringLiteral("ATE0V1"));
    EXPECT_EQ(ModemPortSettings.RingCount, 5);
    EXPECT_EQ(ModemPortSettings.Volume, 3);
    EXPECT_EQ(DefaultComputerCode, QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(DataDirectory, data.path() + u'/');
    ASSERT_EQ(RecentFiles.size(), 6);
    EXPECT_EQ(RecentFiles.at(0), QStringLiteral("/a/A.C04"));
    EXPECT_EQ(RecentFiles.at(1), QStringLiteral("/a/B.C50"));
    EXPECT_TRUE(RecentFiles.at(2).isEmpty());
    EXPECT_EQ(PortDevicePath(RsPortSettings), QStringLiteral("/dev/pts/7"));
    // Com1 has no path of its own set, so it falls back to the built-in device name.
    EXPECT_EQ(PortDevicePath(ModemPortSettings), QStringLiteral("/dev/ttyS0"));

    // Fewer recent files than stored: the later stored values stay.
    RecentFiles = QStringList{QStringLiteral("/b/N.C04")};
    WriteConfig();
    Restart();
    EXPECT_EQ(RecentFiles.at(0), QStringLiteral("/b/N.C04"));
    EXPECT_EQ(RecentFiles.at(1), QStringLiteral("/a/B.C50"));
}

TEST_F(ConfigTest, DamagedRecordGivesTheDefaultsOfBothLinks)
{
    {
        Registry reg;
        PortSettings s;
        s.SetPortName(QStringLiteral("Com6"));
        // This record is valid and names Com6, yet the check below expects Com2: one damaged
        // record discards both.
        reg.WriteBinary(QStringLiteral("PortRS"), s.ToBytes());
        reg.WriteBinary(QStringLiteral("ModemRS"), QByteArray(300, '\x01')); // longer than a record
    }
    ReadConfig();
    EXPECT_EQ(RsPortSettings.PortName(), QStringLiteral("Com2"));
    EXPECT_EQ(ModemPortSettings.PortName(), QStringLiteral("Com4"));
    // These defaults are not first-run values: there the modem's speed is 0 and no RS port is
    // chosen.
    EXPECT_EQ(ModemPortSettings.Speed, 4);
    EXPECT_EQ(ModemPortSettings.ToneDialling, 1);
    EXPECT_EQ(ModemPortSettings.DialToneCheck, 1);
    EXPECT_EQ(ModemPortSettings.Speaker, 1);
    EXPECT_EQ(ModemPortSettings.Volume, 2);
    EXPECT_EQ(ModemPortSettings.AutoAnswer, 1);
    EXPECT_EQ(ModemPortSettings.RingCount, 2);
    EXPECT_EQ(ModemPortSettings.Control, 1);
    // The defaults then get the forced values too.
    EXPECT_EQ(RsPortSettings.RTS, 1);
    EXPECT_EQ(RsPortSettings.Parity, 2);
}

TEST_F(ConfigTest, DeviceNamesAndPaths)
{
    EXPECT_EQ(PortNumber(QStringLiteral("Com1")), 1);
    // Case does not matter here, and the numbers run from 1 to 6. Anything else gives 0, meaning
    // no port.
    EXPECT_EQ(PortNumber(QStringLiteral("COM6")), 6);
    EXPECT_EQ(PortNumber(QStringLiteral("Com7")), 0);
    EXPECT_EQ(PortNumber(QStringLiteral("Com")), 0);
    EXPECT_EQ(PortNumber(QString()), 0);
    EXPECT_EQ(PortDevicePath(QString()), QString());
    EXPECT_EQ(PortDevicePath(QStringLiteral("Com2")), QStringLiteral("/dev/ttyS1"));
    // Entry 1 is Com2; a path set here replaces the built-in one.
    ComDevicePaths[1] = QStringLiteral("/dev/ttyUSB0");
    EXPECT_EQ(PortDevicePath(QStringLiteral("Com2")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(BaudRateOf(4), 4800);
    EXPECT_EQ(BaudRateOf(12), 921600);
    // Index 12 is the last speed in the table; beyond it the result is 0 and not a read past the
    // end.
    EXPECT_EQ(BaudRateOf(13), 0);
    // With no serial devices present the list is empty and the loop checks nothing.
    for (const QString& d : PresentSerialDevices()) EXPECT_TRUE(d.startsWith(QStringLiteral("/dev/tty")));
}

TEST_F(ConfigTest, SettingsFileStaysPrivateAndHoldsTheValueNames)
{
    ReadConfig();
    DefaultComputerCode = QStringLiteral("FEDCBA9876543210");
    WriteConfig();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Registry::FilePath()).constData(), &st), 0);
    // st_mode also carries the file type, so it is masked down to the permission bits; 0600 is
    // read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Registry reg;
    const QStringList names = reg.ValueNames();
    // f1 and f6 are the ends of the six recent-file values, written even though the entries are
    // empty.
    for (const char* n : {"PortRS", "ModemRS", "DataPath", "DID", "f1", "f6"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
}
