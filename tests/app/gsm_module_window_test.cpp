// The GSM module window without a module: the rights of the code edits and
// transfers, the gates that follow the data's version while no module is
// connected, filling a page that leaves the image as it is, the title strip.
#include "app/comm_commands.h"
#include "app/panel_commands.h"
#include "core/globals.h"
#include "core/users.h"
#include "editors/common/edit_controls.h"
#include "modules/gsm_module_window.h"
#include "program_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace zel {
namespace {

class GsmModuleWindowTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        main->show();
        ASSERT_TRUE(ModuTrevo1Click());
        window = dynamic_cast<TFormTrevo*>(FormTrevo);
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        if (FormTrevo) FormTrevo->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // A data file of the version opened: the window applies it.
    void DataOfVersion(const QString& v)
    {
        window->SetConnectedVersion(QString());
        window->SetDataVersion(v);
        window->ApplyModuleVersion(v);
        window->PageControl1Change();
    }
    TFormTrevo* window = nullptr;
};

TEST_F(GsmModuleWindowTest, GatesFollowTheDataVersionWhileNoModuleIsConnected)
{
    DataOfVersion(QStringLiteral("4.09"));
    EXPECT_TRUE(Find<QCheckBox>("CheckBox32")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox6")->isEnabled());
    EXPECT_EQ(Find<QCheckBox>("CheckBox11")->text(), QStringLiteral("Pełen, międzynarodowy numer"));
    EXPECT_EQ(Find<TRadioGroup>("RadioGroup1")->findChildren<QAbstractButton*>().size(), 3);
    DataOfVersion(QStringLiteral("4.05"));
    EXPECT_FALSE(Find<QCheckBox>("CheckBox32")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CheckBox6")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CB_Plo5")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CB_Plo6")->isEnabled());
    DataOfVersion(QStringLiteral("1.08"));
    auto* tabs = window->PageControl1();
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(3));
    EXPECT_EQ(window->Link().GsmLastBlock, 6);
    EXPECT_TRUE(Find<QWidget>("CheckBox19")->isEnabled()) << "from 1.05";
    EXPECT_FALSE(Find<QWidget>("CheckBox16")->isVisible()) << "up to 1.01 only";
    EXPECT_FALSE(Find<QWidget>("Edit5")->isVisible()) << "from 1.09 only";
}

TEST_F(GsmModuleWindowTest, FillingAPageLeavesTheImageAsItIs)
{
    DataOfVersion(QStringLiteral("4.03"));
    PanelData[882] = 20;          // no such modem format
    PanelData[881] &= 0xFC;       // backlight 0
    PanelData[883] |= 0x10;       // 19200 from a later version
    PanelData.at(762) = 0x12;
    PanelData.at(763) = 0xD5;     // a number ended early
    PanelDataCopy = PanelData;
    const auto before = PanelData;
    for (const char* tab : {"TabSheet1", "TabSheet2", "TabSheet4"}) {
        window->ShowPage(QString::fromLatin1(tab));
        window->PageControl1Change();
        EXPECT_EQ(PanelData, before) << tab;
    }
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentIndex(), 0);
    EXPECT_EQ(Find<QLineEdit>("EditHS")->text(), QStringLiteral("12"));
}

TEST_F(GsmModuleWindowTest, CodeEditsAndTransfersFollowTheUsersRights)
{
    window->PageControl1Change();
    EXPECT_TRUE(Find<QLineEdit>("EditHdwnl")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("EditHS")->echoMode(), QLineEdit::Password) << "the service password is masked";
    EXPECT_EQ(Find<QLineEdit>("EditHdwnl")->echoMode(), QLineEdit::Password);
    UserTable[1].Rights = rtAll & ~(rtCodes | rtRead);
    window->PageControl1Change();
    EXPECT_FALSE(Find<QLineEdit>("EditHdwnl")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("EditHS")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("MaskEdit3")->isEnabled());
    // A logged-in module: the read is refused where it runs.
    window->SetLoggedIn(true);
    messages->Clear();
    ToolButtonRdClick();
    EXPECT_EQ(window->Link().ReadBlockIndex, -1);
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Brak uprawnień"))) << qPrintable(messages->Texts());
    window->SetLoggedIn(false);
    UserTable[1].Rights = rtAll;
}

TEST_F(GsmModuleWindowTest, TitleStripTellsTheModulesState)
{
    EXPECT_EQ(window->StatusText(), QStringLiteral("Trevo - brak połączenia "));
    window->Link().ModuleVersion = QStringLiteral("4.10");
    window->ShowModuleStatus();
    EXPECT_TRUE(window->StatusText().contains(QStringLiteral("program nie obsługuje tej wersji."))) << qPrintable(window->StatusText());
    window->Link().ModuleVersion = QStringLiteral("1.08");
    window->SetLoggedIn(true);
    window->ShowModuleStatus();
    EXPECT_EQ(window->StatusText(), QStringLiteral("Moduł GSM, wersja: Paskor 1.08 -  połączony "));
    window->SetLoggedIn(false);
    window->Link().ModuleVersion.clear();
    EXPECT_EQ(GsmEngineName(27), QStringLiteral("SIM300C"));
    EXPECT_EQ(GsmModemFormats(26).size(), 7);
    EXPECT_EQ(GsmModemFormats(12).size(), 17);
    EXPECT_EQ(ModuleVersionText(QStringLiteral("2.00")), QStringLiteral("???"));
}

} // namespace
} // namespace zel
