// The radio base window and its two tool windows over an in-process link:
// filling and painting leave the image alone, the chart goes with the
// window, registration takes the serial that matched and says when the
// table is full, and no write starts beside a running read.
#include "modules/radio_base_window.h"

#include "comm/link_client.h"
#include "comm/link_port.h"
#include "comm/radio_base_link.h"
#include "core/globals.h"
#include "core/users.h"
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "modules/level_chart_window.h"
#include "modules/new_device_dialog.h"
#include "modules/radio_device_table.h"
#include "test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

void Put(int slot, uint32_t serial, int type)
{
    const int o = DeviceRecordOffset(slot);
    PanelData[o] = uint8_t(serial);
    PanelData[o + 1] = uint8_t(serial >> 8);
    PanelData[o + 2] = uint8_t(serial >> 16);
    PanelData[RadioBaseMap::Types + slot - 1] = uint8_t(type);
}

struct RadioBaseWindowTest : ::testing::Test {
    MemoryLinkPort port;
    std::unique_ptr<MessageRecorder> messages;
    TFormRbz* window = nullptr;

    void SetUp() override
    {
        ResetSharedState();
        PanelType = 225;
        LoggedUser = 1;
        UserTable[1].Rights = rtAll;
        SetActiveLink(&port);
        messages = std::make_unique<MessageRecorder>(MsgResult::Yes);
    }
    void TearDown() override
    {
        delete window;
        messages.reset();
        SetActiveLink(nullptr);
        ResetSharedState();
    }
    void Make()
    {
        window = new TFormRbz;
        window->show();
        window->FormShow();
    }
    // The base answers its version: connected, no read (the test's data).
    void Connect()
    {
        PanelDataCopy = PanelData;
        port.Feed(BuildBaseFrame(0x08, QByteArray::fromHex("01000500000000")));
        window->Link().ReceiveBaseFrame();
        window->Link().Cancel();
    }
    int WritesSent() const
    {
        int n = 0;
        for (const QByteArray& f : port.Sent()) n += f.size() > 3 && uint8_t(f[3]) == 0x01;
        return n;
    }
};

TEST_F(RadioBaseWindowTest, FillingAndPaintingLeaveTheImageAlone)
{
    Put(1, 1001, 1);
    PanelData[RadioBaseMap::Config] = 0x05;     // above what the type shows
    Put(2, 1002, 6);
    PanelData[RadioBaseMap::Config + 1] = 0xF6; // bits a sounder does not use
    PanelData[DeviceRecordOffset(2) + 3] = 60;  // an output above 48
    PanelData[RadioBaseMap::Filters + 1] = 80;  // a filter above 50
    PanelData[RadioBaseMap::PollPeriod] = 2;
    PanelData[RadioBaseMap::ProblemSignal] = 0x03;
    PanelData[RadioBaseMap::InputPolarity] = 0x81;
    const auto image = PanelData;
    Make();
    Connect();
    window->FillDeviceGrid();
    window->FillBaseSettings();
    window->grab();
    EXPECT_EQ(PanelData, image);
    auto* grid = window->findChild<QTableWidget*>(QStringLiteral("SG_cz"));
    EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("3")) << "shown as the highest sensitivity";
    EXPECT_EQ(grid->item(2, 5)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->item(2, 7)->text(), QStringLiteral("50"));
    // An edit writes its field and nothing else.
    grid->item(2, 7)->setText(QStringLiteral("12"));
    EXPECT_EQ(PanelData[RadioBaseMap::Filters + 1], 12);
    auto expected = image;
    expected[RadioBaseMap::Filters + 1] = 12;
    EXPECT_EQ(PanelData, expected);
    grid->item(1, 6)->setText(QStringLiteral("30"));
    EXPECT_EQ(PanelData[DeviceRecordOffset(1) + 4], 255) << "30 is always active";
    // The settings are the declared page's controls over their bytes.
    auto* period = window->findChild<TRadioGroup*>(QStringLiteral("RG_okr"));
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->ItemIndex(), 2);
    auto* sound = window->findChild<QCheckBox*>(QStringLiteral("CB_DZ"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isChecked());
    sound->click();
    EXPECT_EQ(PanelData[RadioBaseMap::ProblemSignal], 0x01) << "the sound bit only";
    EXPECT_EQ(FieldBinder::MarkColour(sound), ChangedColor);
    period->Click(0);
    EXPECT_EQ(PanelData[RadioBaseMap::PollPeriod], 0);
}

TEST_F(RadioBaseWindowTest, TheChartGoesWithTheWindow)
{
    TFormLVLST chart;
    FormLVLST = &chart;
    Put(1, 1001, 1);
    Make();
    Connect();
    chart.show();
    chart.FormShow();
    chart.Tabs()->setCurrentIndex(0);
    EXPECT_TRUE(window->Link().DiagMode);
    EXPECT_EQ(uint8_t(port.LastSent().at(3)), 0x0F) << "the stream was asked for";
    EXPECT_FALSE(window->PollTimer()->isActive()) << "the poll stays off while it streams";
    delete window;
    window = nullptr;
    EXPECT_FALSE(chart.isVisible()) << "the chart hides with its window";
    EXPECT_EQ(TheLinkClient(), nullptr);
    // What the chart does afterwards uses no window.
    chart.show();
    chart.FormShow();
    chart.Tabs()->setCurrentIndex(chart.Tabs()->count() - 1);
    chart.SamplingTick(false, false, {});
    chart.hide();
    FormLVLST = nullptr;
}

TEST_F(RadioBaseWindowTest, RegistrationTakesTheSerialThatMatchedAndSaysWhenTheTableIsFull)
{
    TFormNowaCz dialog;
    FormNowaCz = &dialog;
    Make();
    Connect();
    for (int s = 1; s <= kRadioSlots; ++s) Put(s, 5000 + s, 1);
    dialog.show();
    dialog.FormShow();
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("Label6"));
    EXPECT_EQ(message->text(), QStringLiteral("Brak miejsca na nowe urządzenie."));
    EXPECT_FALSE(dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text().contains(QStringLiteral("none")));
    dialog.hide();

    PanelData.fill(0);
    Put(1, 5001, 1);
    PanelDataCopy = PanelData;
    dialog.show();
    dialog.FormShow();
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("0123456"));
    // Heard, not yet matched: nothing is registered.
    dialog.DeviceHeard(123456, 2);
    EXPECT_FALSE(dialog.BitBtn2Click());
    dialog.Timer1Timer();
    ASSERT_TRUE(dialog.Matched());
    // Another device heard afterwards changes nothing.
    dialog.DeviceHeard(654321, 7);
    ASSERT_TRUE(dialog.BitBtn2Click());
    EXPECT_EQ(SlotSerial(PanelData, 2), 123456u);
    EXPECT_EQ(PanelData[RadioBaseMap::Types + 1], 2);
    // Closing writes the change (the identifier read is the data's).
    window->Link().AccessId = QStringLiteral("0000000000000000");
    dialog.BitBtn3Click();
    EXPECT_EQ(WritesSent(), 1);
    EXPECT_TRUE(window->Link().SyncRequest);
    window->Link().Cancel();
    FormNowaCz = nullptr;
}

TEST_F(RadioBaseWindowTest, NoWriteStartsBesideARunningRead)
{
    Put(3, 3003, 1);
    Make();
    Connect();
    window->Link().AccessId = QStringLiteral("0000000000000000");
    ASSERT_TRUE(window->Link().StartRead());
    auto* grid = window->findChild<QTableWidget*>(QStringLiteral("SG_cz"));
    grid->setCurrentCell(3, 1);
    window->BitBtn6Click();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Usunięcie urządzenia niemożliwe."))) << qPrintable(messages->Texts());
    EXPECT_TRUE(SlotUsed(PanelData, 3)) << "nothing deleted";
    PanelData[0] = 1;
    EXPECT_FALSE(window->Button3Click(TFormRbz::WriteSender::Registration));
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Trwa odczyt danych z urządzenia.")));
    EXPECT_EQ(WritesSent(), 0);
    // Without the write right nothing is deleted either.
    window->Link().Cancel();
    UserTable[1].Rights = rtRead;
    messages->Clear();
    window->BitBtn6Click();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Brak uprawnień do tej operacji.")));
    EXPECT_TRUE(SlotUsed(PanelData, 3));
}

} // namespace
