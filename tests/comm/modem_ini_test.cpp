// modem.ini: the INI codec that keeps the texts and the rest of the file as
// they stand, the built-in entries of the list, and the modem dialog that
// shows, changes and stores an entry.
#include "comm/modem_ini.h"
#include "comm/modem_list_dialog.h"
#include "core/config.h"
#include "core/config_dialog.h"
#include "platform/folders.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(IniCodec, TextsAndTheRestOfTheFileStayAsTheyStand)
{
    const QByteArray text = "; modems of the service van\r\n"
                            "[Dravo Zubra]\r\n"
                            "Reset = ATZ \r\n"
                            "Ini1=E0V1Q0&D2\\N0\\V2\r\n"
                            "Ini2=\"  S0=0 \"\r\n"
                            "Extra=kept\r\n"
                            "\r\n"
                            "[Own]\r\n"
                            "BaudRate=x7\r\n";
    IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.Serialize(), text) << "nothing read is changed on writing";
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("Dravo Zubra"), QStringLiteral("Own")}));
    EXPECT_EQ(ini.Value(QStringLiteral("dravo zubra"), QStringLiteral("RESET")), QStringLiteral("ATZ"));
    EXPECT_EQ(ini.Value(QStringLiteral("Dravo Zubra"), QStringLiteral("Ini1")), QStringLiteral("E0V1Q0&D2\\N0\\V2"));
    EXPECT_EQ(ini.Value(QStringLiteral("Dravo Zubra"), QStringLiteral("Ini2")), QStringLiteral("  S0=0 "));
    EXPECT_EQ(ini.Value(QStringLiteral("Own"), QStringLiteral("Reset"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ini.IntValue(QStringLiteral("Own"), QStringLiteral("BaudRate"), 8), 8) << "not a number";

    ini.SetValue(QStringLiteral("DRAVO ZUBRA"), QStringLiteral("ini1"), QStringLiteral("B0E0"));
    ini.SetValue(QStringLiteral("Own"), QStringLiteral("Com"), QStringLiteral("2"));
    ini.SetValue(QStringLiteral("New one"), QStringLiteral("Reset"), QStringLiteral(" AT&F "));
    EXPECT_EQ(ini.Serialize(), QByteArray("; modems of the service van\r\n"
                                          "[Dravo Zubra]\r\n"
                                          "Reset = ATZ \r\n"
                                          "Ini1=B0E0\r\n"
                                          "Ini2=\"  S0=0 \"\r\n"
                                          "Extra=kept\r\n"
                                          "\r\n"
                                          "[Own]\r\n"
                                          "BaudRate=x7\r\n"
                                          "Com=2\r\n"
                                          "\r\n"
                                          "[New one]\r\n"
                                          "Reset=\" AT&F \"\r\n"));
    EXPECT_EQ(IniFile::Parse(ini.Serialize()).Value(QStringLiteral("New one"), QStringLiteral("Reset")), QStringLiteral(" AT&F "));

    // Line ends of the file are kept; Polish letters of an older file in Windows-1250 are read.
    EXPECT_EQ(IniFile::Parse("[a]\nk=v\n").Serialize(), QByteArray("[a]\nk=v\n"));
    EXPECT_EQ(IniFile::Parse("[Modem \xb3\xea]\r\n").Sections(), QStringList{QStringLiteral("Modem łę")});
}

// A modem's name may hold brackets: the entry stored under it is found
// again after the file is read back.
TEST(IniCodec, SectionNamesWithBracketsSurviveARoundTrip)
{
    for (const QString& name : {QStringLiteral("Modem [2]"), QStringLiteral("a]b"), QStringLiteral("[x]"),
                                QStringLiteral("]")}) {
        IniFile ini;
        ini.SetValue(name, QStringLiteral("Com"), QStringLiteral("3"));
        const IniFile back = IniFile::Parse(ini.Serialize());
        EXPECT_EQ(back.Sections(), QStringList{name}) << name.toStdString();
        EXPECT_EQ(back.IntValue(name, QStringLiteral("Com"), 0), 3) << name.toStdString();
    }
}

TEST(ModemList, TheBuiltInEntriesAndWhatTheFileKeeps)
{
    // No file: the maker's entry first, then the five others.
    IniFile ini;
    const QStringList names = UpdateModemList(ini);
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(names.front(), QStringLiteral("Dravo Zubra"));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("Dravo Zubra"), QStringLiteral("Com")));
    const ModemEntry cobra = ReadModemEntry(ini, QStringLiteral("Zoltrix COBRA V.21"));
    EXPECT_EQ(cobra.ini1, QStringLiteral("E0V1Q0W2+MS=V21,0,300,300"));
    EXPECT_EQ(cobra.baudRate, 8);
    EXPECT_EQ(cobra.com, 2);
    // The maker's entry shows 115200 and Com 5 until the user stores a port for it.
    const ModemEntry maker = ReadModemEntry(ini, QStringLiteral("Dravo Zubra"));
    EXPECT_EQ(maker.ini1, QStringLiteral("E0V1Q0&D2\\N0\\V2"));
    EXPECT_EQ(maker.baudRate, 8);
    EXPECT_EQ(maker.com, 5);

    // The maker's entry and an own one: nothing is added; a changed maker's
    // entry is put back, the own entry keeps its strings.
    IniFile own = IniFile::Parse("[Dravo Zubra]\r\nIni1=changed\r\nCom=3\r\n[Mine]\r\nIni1=X1\r\nBaudRate=12\r\nCom=9\r\n");
    EXPECT_EQ(UpdateModemList(own), (QStringList{QStringLiteral("Dravo Zubra"), QStringLiteral("Mine")}));
    EXPECT_EQ(ReadModemEntry(own, QStringLiteral("Dravo Zubra")).ini1, QStringLiteral("E0V1Q0&D2\\N0\\V2"));
    EXPECT_EQ(ReadModemEntry(own, QStringLiteral("Dravo Zubra")).com, 3) << "a port stored for it stays";
    const ModemEntry mine = ReadModemEntry(own, QStringLiteral("Mine"));
    EXPECT_EQ(mine.ini1, QStringLiteral("X1"));
    EXPECT_EQ(mine.baudRate, 8) << "a speed above 8 shows as 8";
    EXPECT_EQ(mine.com, 5) << "a port outside 1..6 shows the default";
    EXPECT_EQ(mine.reset, QStringLiteral("ATZ"));
    EXPECT_EQ(mine.ini2, QStringLiteral("S9=1S7=120S10=255"));

    // Into the modem record, and the test's record.
    PortSettings s;
    ModemEntry e = mine;
    e.name = QString(40, u'N');
    e.baudRate = 3;
    e.com = 6;
    StoreModemEntry(s, e);
    EXPECT_EQ(s.ModemNameText(), QString(30, u'N'));
    EXPECT_EQ(s.Speed, 4);
    EXPECT_EQ(s.PortName(), QStringLiteral("Com6"));
    const PortSettings t = ModemTestSettings(e);
    EXPECT_EQ(t.DialToneCheck, 1);
    EXPECT_EQ(t.Speaker, 1);
    EXPECT_EQ(t.Volume, 2);
    EXPECT_EQ(t.DataBits, 4);
    EXPECT_EQ(t.Parity, 0);
    EXPECT_EQ(t.DTR, 1);
    EXPECT_EQ(t.RTS, 0);
}

class ModemDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ModemIniPath());
        ResetConfig();
        FormKonf = new TFormKonf;
        FormModem = new TFormModem;
    }
    void TearDown() override
    {
        delete FormModem;
        delete FormKonf;
        FormKonf = nullptr;
        QFile::remove(ModemIniPath());
        ResetConfig();
    }
    QLineEdit* ConfigName() { return FormKonf->findChild<QLineEdit*>(QStringLiteral("EditModem")); }
};

TEST_F(ModemDialog, ShowsChangesAndStoresAnEntry)
{
    // A configured name that is not in the file: no entry, the defaults.
    ConfigName()->setText(QStringLiteral("Unknown"));
    FormModem->show();
    EXPECT_TRUE(QFile::exists(ModemIniPath())) << "the user's copy is made";
    EXPECT_EQ(FormModem->ComboBox1->count(), 6);
    EXPECT_EQ(FormModem->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(FormModem->EditReset->text(), QStringLiteral("ATZ"));
    EXPECT_EQ(FormModem->EditI1->text(), QStringLiteral("B0E0V1Q0"));
    EXPECT_EQ(FormModem->EditI2->text(), QStringLiteral("S9=1S7=120S10=255"));
    EXPECT_EQ(FormModem->RadioGroup2Index(), 8);
    EXPECT_EQ(FormModem->RadioGroup6Index(), 4);
    EXPECT_FALSE(FormModem->EditReset->isEnabled());
    FormModem->hide();

    // The configured entry is chosen.
    ConfigName()->setText(QStringLiteral("US-Robotics"));
    FormModem->show();
    EXPECT_EQ(FormModem->ComboBox1->currentText(), QStringLiteral("US-Robotics"));
    EXPECT_EQ(FormModem->EditI1->text(), QStringLiteral("B0E0V1Q0&N1"));
    EXPECT_EQ(FormModem->RadioGroup2Index(), 6);
    EXPECT_EQ(FormModem->RadioGroup6Index(), 1);

    // "&Zmień" with an empty name: "&OK" keeps the dialog open.
    FormModem->BitBtnZm->click();
    EXPECT_TRUE(FormModem->Edit1->isVisible());
    EXPECT_TRUE(FormModem->EditReset->isEnabled());
    FormModem->Edit1->clear();
    FormModem->BitBtnOK->click();
    EXPECT_TRUE(FormModem->isVisible());

    // A new name adds an entry; OK puts it into the modem record and the
    // configuration dialog's field.
    FormModem->Edit1->setText(QStringLiteral("Van modem"));
    FormModem->EditI1->setText(QStringLiteral("E0V1Q0\\Q3"));
    FormModem->SetRadioGroup2Index(3);
    FormModem->SetRadioGroup6Index(2);
    FormModem->BitBtnOK->click();
    EXPECT_FALSE(FormModem->isVisible());
    EXPECT_EQ(ModemPortSettings.ModemNameText(), QStringLiteral("Van modem"));
    EXPECT_EQ(ModemPortSettings.Ini1Text(), QStringLiteral("E0V1Q0\\Q3"));
    EXPECT_EQ(ModemPortSettings.Speed, 4);
    EXPECT_EQ(ModemPortSettings.PortName(), QStringLiteral("Com3"));
    EXPECT_EQ(ConfigName()->text(), QStringLiteral("Van modem"));
    IniFile file;
    ASSERT_TRUE(file.Load(ModemIniPath()));
    EXPECT_EQ(file.Sections().size(), 7);
    EXPECT_EQ(file.Value(QStringLiteral("Van modem"), QStringLiteral("Ini1")), QStringLiteral("E0V1Q0\\Q3"));
    EXPECT_EQ(file.Value(QStringLiteral("Van modem"), QStringLiteral("Com")), QStringLiteral("3"));
    EXPECT_EQ(test::FileMode(ModemIniPath()), 0600);

    // The next showing lists it and chooses it.
    FormModem->show();
    EXPECT_EQ(FormModem->ComboBox1->count(), 7);
    EXPECT_EQ(FormModem->ComboBox1->currentText(), QStringLiteral("Van modem"));
    EXPECT_EQ(FormModem->EditI1->text(), QStringLiteral("E0V1Q0\\Q3"));
    FormModem->BitBtnAn->click();
    EXPECT_FALSE(FormModem->isVisible());
}

} // namespace
} // namespace zel
