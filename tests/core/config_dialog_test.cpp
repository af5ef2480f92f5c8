#include "core/config.h"
#include "core/config_dialog.h"
#include "core/globals.h"
#include "core/users.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

using namespace zel;

namespace {

class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Registry::FilePath());
        ResetGlobals();
        ResetConfig();
        ResetUsers();
        ReadConfig();
    }
    void TearDown() override
    {
        delete FormKonf;
        FormKonf = nullptr;
        ResetConfig();
        ResetUsers();
        ResetGlobals();
    }
    template <class T>
    static T* Find(const char* name)
    {
        return FormKonf->findChild<T*>(QLatin1String(name));
    }
};

} // namespace

TEST_F(ConfigDialogTest, PortChoiceWritesTheRecordAndOnlyExactNamesSelect)
{
    FormKonf = new TFormKonf;
    RsPortSettings.SetPortName(QStringLiteral("COM2"));
    FormKonf->FillActivePage();
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(Find<QRadioButton>(QString(QStringLiteral("Com%1Button").arg(i)).toLatin1())->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("RadioGroup2Item0")->isEnabled()); // speed is the link's own

    Find<QRadioButton>("Com3Button")->click();
    EXPECT_EQ(RsPortSettings.PortName(), QStringLiteral("Com3"));
    auto* device = Find<QComboBox>("ComboBoxDevice");
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyS2"));
    device->setEditText(QStringLiteral("/dev/pts/9")); // a simulator's pseudo-terminal
    EXPECT_EQ(PortDevicePath(RsPortSettings), QStringLiteral("/dev/pts/9"));
    RsPortSettings.SetPortName(QStringLiteral("Com3"));
    FormKonf->FillActivePage();
    EXPECT_TRUE(Find<QRadioButton>("Com3Button")->isChecked());
    EXPECT_EQ(Find<QRadioButton>("RadioGroup2Item3")->isChecked(), true); // 4800 baud
}

TEST_F(ConfigDialogTest, ModemPageFollowsTheRecord)
{
    FormKonf = new TFormKonf;
    ModemPortSettings.SetModemNameText(QStringLiteral("Modem X"));
    ModemPortSettings.ToneDialling = 0;
    ModemPortSettings.Speaker = 2;
    ModemPortSettings.AutoAnswer = 1;
    ModemPortSettings.RingCount = 3;
    ModemPortSettings.Control = 0;
    FormKonf->Pages()->setCurrentIndex(1);
    EXPECT_EQ(Find<QLineEdit>("EditModem")->text(), QStringLiteral("Modem X"));
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonPulse")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonSpeaker2")->isChecked());
    EXPECT_EQ(Find<QComboBox>("RadioGroupControl")->currentIndex(), 1); // "Ręczne"
    Find<QRadioButton>("RadioButtonTone")->click();
    Find<QRadioButton>("RadioButtonManual")->click();
    Find<QRadioButton>("RadioButtonSpeaker0")->click();
    EXPECT_EQ(ModemPortSettings.ToneDialling, 1);
    EXPECT_EQ(ModemPortSettings.AutoAnswer, 0);
    EXPECT_EQ(ModemPortSettings.Speaker, 0);
}

TEST_F(ConfigDialogTest, DataDirectoryCheck)
{
    FormKonf = new TFormKonf;
    QTemporaryDir other;
    auto* edit = Find<QLineEdit>("EditDataPath");
    test::MessageRecorder boxes;

    edit->setText(other.path());
    EXPECT_TRUE(FormKonf->CheckDataDirectory());
    EXPECT_EQ(DataDirectory, other.path() + u'/');
    EXPECT_TRUE(boxes.Messages().empty());

    const QString missing = other.path() + QStringLiteral("/nie/ma");
    edit->setText(missing);
    FormKonf->Pages()->setCurrentIndex(0);
    EXPECT_FALSE(FormKonf->CheckDataDirectory());
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Niepoprawna nazwa katalogu danych: ") + missing + u'/');
    EXPECT_EQ(FormKonf->Pages()->currentIndex(), 2);
    EXPECT_EQ(DataDirectory, other.path() + u'/');

    // Closing is refused while the folder does not exist.
    FormKonf->show(); // showing fills the edit from DataDirectory
    edit->setText(missing);
    FormKonf->accept();
    EXPECT_TRUE(FormKonf->isVisible());
    // An empty edit gives the one default data folder.
    edit->clear();
    FormKonf->accept();
    EXPECT_FALSE(FormKonf->isVisible());
    EXPECT_EQ(DataDirectory, DefaultDataFolder() + u'/');
    EXPECT_TRUE(QDir(DataDirectory).exists());
}


TEST_F(ConfigDialogTest, AMissingDataFolderIsReportedOnceWhateverTakesTheFocus)
{
    // Real message boxes: each takes the focus from the edit while it shows.
    FormKonf = new TFormKonf;
    FormKonf->show();
    QApplication::setActiveWindow(FormKonf);
    FormKonf->Pages()->setCurrentIndex(2);
    auto* edit = Find<QLineEdit>("EditDataPath");
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTemporaryDir other;
    edit->setText(other.path() + QStringLiteral("/nie/ma"));

    test::ModalCloser boxes;
    // OK pressed: one error, the dialog stays open.
    QTest::mouseClick(FormKonf->OkButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("MessageBox")});
    EXPECT_TRUE(FormKonf->isVisible());
    EXPECT_EQ(FormKonf->focusWidget(), edit) << "the edit has the focus back";

    // The focus moved on to another control of the dialog: one error again.
    boxes.shown.clear();
    QApplication::setActiveWindow(FormKonf);
    ASSERT_TRUE(edit->hasFocus());
    Find<QPushButton>("BitBtnBrowse")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("MessageBox")});
    EXPECT_EQ(FormKonf->focusWidget(), edit);

    // Another window taking the focus is not the user leaving the edit.
    boxes.shown.clear();
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    EXPECT_TRUE(boxes.shown.isEmpty());
    FormKonf->hide();
}
