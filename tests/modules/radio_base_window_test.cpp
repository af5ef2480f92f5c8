// The radio base window and its two tool windows over an in-process link:
// filling and painting leave the image alone, the chart goes with the
// window, registration takes the serial that matched and says when the
// table is full, and no write starts beside a running read.
#include "grid_typing.h"
#include "modules/radio_base_window.h"

#include "comm/link_client.h"
#include "comm/link_port.h"
#include "comm/radio_base_link.h"
#include "core/field_codecs.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/runtime_text_ids.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "modules/level_chart_window.h"
#include "core/string_table.h"
#include "modules/new_device_dialog.h"
#include "modules/radio_base_grids.h"
#include "modules/radio_device_table.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QApplication>
#include <QTest>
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
    TStringGrid* Grid(const char* name) const
    {
        auto* g = window->findChild<TStringGrid*>(QString::fromLatin1(name));
        EXPECT_NE(g, nullptr) << name;
        return g;
    }
    // The user types the text into the cell's editor and leaves it with Enter.
    static void Type(TStringGrid* g, int c, int r, const QString& text) { test::TypeIntoGridCell(g, c, r, text); }
    // The edit mask the cell's editor opens with (empty: no editor).
    static QString MaskOf(TStringGrid* g, int c, int r)
    {
        return g->Handler()->CanEditCell(c, r) ? g->Handler()->CellEditMask(c, r) : QString();
    }
    int WritesSent() const
    {
        int n = 0;
        for (const QByteArray& f : port.Sent()) n += f.size() > 3 && uint8_t(f[3]) == 0x01;
        return n;
    }
};

// Leaving the device table for another control takes its current column
// back to the first; its own cell editor does not.
TEST_F(RadioBaseWindowTest, LeavingTheDeviceTableTakesItsColumnBackToTheFirst)
{
    Put(1, 1001, 1);
    Put(2, 1002, 6);
    Make();
    Connect();
    window->FillDeviceGrid();
    QApplication::setActiveWindow(window);
    TStringGrid* grid = Grid("SG_cz");
    Type(grid, 7, 2, QStringLiteral("12"));
    EXPECT_EQ(PanelData[RadioBaseMap::Filters + 1], 12);
    EXPECT_EQ(grid->Col(), 7) << "the cell's editor took the focus and gave it back";
    EXPECT_EQ(grid->Row(), 2);
    auto* identifier = window->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    ASSERT_NE(identifier, nullptr);
    identifier->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
}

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
    TStringGrid* grid = Grid("SG_cz");
    EXPECT_EQ(grid->Cells(4, 1), QStringLiteral("3")) << "shown as the highest sensitivity";
    EXPECT_EQ(grid->Cells(5, 2), QStringLiteral("1"));
    EXPECT_EQ(grid->Cells(7, 2), QStringLiteral("50"));
    // An edit writes its field and nothing else.
    Type(grid, 7, 2, QStringLiteral("12"));
    EXPECT_EQ(PanelData[RadioBaseMap::Filters + 1], 12);
    auto expected = image;
    expected[RadioBaseMap::Filters + 1] = 12;
    EXPECT_EQ(PanelData, expected);
    Type(grid, 6, 1, QStringLiteral("30"));
    EXPECT_EQ(PanelData[DeviceRecordOffset(1) + 4], 255) << "30 is always active";
    EXPECT_EQ(grid->Cells(6, 1), QStringLiteral("Zawsze akt."));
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

// Each column of the device table takes what its mask lets in and stores
// it into its own field; free slots, "-" configurations and the read-only
// bus mode take nothing.
TEST_F(RadioBaseWindowTest, TheDeviceGridTypesEachColumnThroughItsMask)
{
    Put(1, 1001, 1);  // sensitivity
    Put(2, 1002, 6);  // sounder, slots 2 and 3
    Put(3, 1002, 0);
    Put(4, 1004, 10); // signaller, slots 4 and 5
    Put(5, 1004, 0);
    Put(6, 0x45678, 5); // expander, slots 6..9
    for (int s = 7; s <= 9; ++s) Put(s, 0x45678, 0);
    Put(10, 1010, 2); // a contact: no configuration
    WriteNameField(std::span<uint8_t>(LcdData[0].data(), LcdData[0].size()), 0, 1, QStringLiteral("Salon"));
    LcdData[1] = LcdData[0];
    Make();
    Connect();
    TStringGrid* grid = Grid("SG_cz");
    const struct {
        int col, row;
        const char* mask;
    } masks[] = {
        {1, 1, "cccccccccccccccc;1; "}, {4, 1, "9"}, {4, 2, "0-0"}, {4, 4, "9-9-9"}, {4, 5, "9-9-9"},
        {4, 7, "0-9990"}, {5, 1, "99"},  {6, 2, "99"}, {7, 6, "99"},   {4, 10, ""},   {2, 1, ""},
        {3, 1, ""},       {8, 1, ""},    {1, 11, ""},
    };
    for (const auto& m : masks) EXPECT_EQ(MaskOf(grid, m.col, m.row), QString::fromLatin1(m.mask)) << m.col << "," << m.row;
    EXPECT_FALSE(grid->SelectCell(1, 11)) << "a free slot is not selected";
    // The sounder's second slot: "^" padded to the model name's width in
    // the type column's bold font, then its note.
    const QString note = grid->Cells(2, 3);
    ASSERT_TRUE(note.startsWith(u'^') && note.endsWith(QStringLiteral("(sygn. optyczna)"))) << qPrintable(note);
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QString caret = note.left(note.indexOf(u'('));
    EXPECT_GE(metrics.horizontalAdvance(caret), metrics.horizontalAdvance(QStringLiteral("Sirvane")));
    EXPECT_LT(metrics.horizontalAdvance(caret.chopped(1)), metrics.horizontalAdvance(QStringLiteral("Sirvane")));

    Type(grid, 1, 1, QStringLiteral("Kuchnia"));
    EXPECT_EQ(NameFieldText(std::span<const uint8_t>(LcdData[0].data(), LcdData[0].size()), 0, 1),
              QStringLiteral("Kuchnia         "));
    EXPECT_EQ(grid->CellColor(1, 1), ChangedColor) << "marked against the as-read names";
    EXPECT_NE(grid->CellColor(1, 2), ChangedColor);
    Type(grid, 4, 2, QStringLiteral("23"));
    EXPECT_EQ(PanelData[RadioBaseMap::Config + 1], 0x06) << "sound 2, time 3";
    EXPECT_EQ(grid->ShownText(4, 2), QString::fromUtf8("2-3: Dźwięk 2 - Czas 6min."));
    EXPECT_EQ(grid->CellColor(4, 2), ChangedColor);
    Type(grid, 4, 7, QStringLiteral("30450"));
    EXPECT_EQ(PanelData[RadioBaseMap::Config + 6], 32 * 3 + 8) << "line 3, 450 ms to the entry 500";
    Type(grid, 5, 1, QStringLiteral("a7"));
    EXPECT_EQ(PanelData[DeviceRecordOffset(1) + 3], 6) << "the letter is not let in";
    Type(grid, 7, 6, QStringLiteral("345"));
    EXPECT_EQ(PanelData[RadioBaseMap::Filters + 5], 34) << "two digits at most";

    // Bus mode 10 makes the table read-only.
    const auto image = PanelData;
    window->Link().BusMode = 10;
    window->FillDeviceGrid();
    for (const auto& m : masks) EXPECT_FALSE(grid->Handler()->CanEditCell(m.col, m.row)) << m.col << "," << m.row;
    EXPECT_EQ(PanelData, image);
}

// The inputs' polarity steps NC/NO from its own row (a click on the state
// above selects it); the state grids show the link in their colours.
TEST_F(RadioBaseWindowTest, TheStateGridsShowTheLinkAndThePolarityRowSteps)
{
    Make();
    Connect();
    window->Link().BusMode = 0;
    TStringGrid* inputs = Grid("SG_WE");
    EXPECT_FALSE(inputs->Handler()->CanSelectCell(3, 0)) << "the state row is not selected";
    const QRect stateCell = inputs->CellRect(3, 0);
    QTest::mouseClick(inputs->viewport(), Qt::LeftButton, {}, inputs->viewport()->mapFrom(inputs, stateCell.center()));
    EXPECT_EQ(inputs->Col(), 3);
    EXPECT_EQ(inputs->Row(), 1);
    QTest::keyClick(inputs, Qt::Key_Space);
    EXPECT_EQ(PanelData[RadioBaseMap::InputPolarity], 0x08);
    EXPECT_EQ(inputs->Cells(3, 1), QStringLiteral("NC"));
    EXPECT_EQ(inputs->CellColor(3, 1), ChangedColor);
    inputs->SelectCell(10, 1);
    QTest::keyClick(inputs, Qt::Key_Space);
    EXPECT_EQ(PanelData[RadioBaseMap::InputPolarity + 1], 0x04) << "input 11: byte 6, bit 2";
    QTest::keyClick(inputs, Qt::Key_Space);
    EXPECT_EQ(PanelData[RadioBaseMap::InputPolarity + 1], 0x00);
    EXPECT_EQ(inputs->Cells(10, 1), QStringLiteral("NO"));
    EXPECT_NE(inputs->CellColor(10, 1), ChangedColor);

    window->Link().OutputStates[0] = 0x01;
    window->Link().InputStates[0] = 0x02;
    window->Link().ExpanderTamper = 0x04;
    PanelData[RadioBaseMap::ModuleTamperMemory] = 0x02;
    window->OutputsChanged();
    window->InputsChanged();
    TStringGrid* outputs = Grid("SG_WY");
    TStringGrid* tampers = Grid("SG_EX");
    const QColor red(255, 0, 0), green(0, 128, 0), yellow(255, 255, 0), silver(192, 192, 192), grey(128, 128, 128);
    EXPECT_EQ(outputs->Cells(0, 1), QStringLiteral("25"));
    EXPECT_EQ(outputs->CellColor(0, 0), red) << "output 1 on";
    EXPECT_EQ(outputs->CellTextColor(0, 0), yellow);
    EXPECT_EQ(outputs->CellColor(1, 0), green) << "output 2 off";
    EXPECT_EQ(outputs->CellColor(8, 0), silver) << "output 9 is not there in bus mode 0";
    EXPECT_EQ(outputs->CellTextColor(8, 0), grey);
    EXPECT_EQ(inputs->CellColor(1, 0), QColor(0, 255, 0)) << "input 2 active";
    EXPECT_EQ(inputs->CellColor(0, 0), grey);
    EXPECT_EQ(inputs->CellColor(4, 0), silver) << "input 5 is not there";
    EXPECT_EQ(tampers->Cells(1, 0), QStringLiteral("   1"));
    EXPECT_EQ(tampers->CellColor(0, 0), green);
    EXPECT_EQ(tampers->CellColor(1, 0), QColor(128, 0, 0)) << "tamper memory";
    EXPECT_EQ(tampers->CellColor(2, 0), red) << "tamper now";
    EXPECT_EQ(tampers->CellTextColor(2, 0), yellow);
}

// The level column draws its text above a bar of the level's part in the
// level's colour; a device reporting a violation gets its square in the
// state column; a silent device's bar is red. Drawing changes nothing.
TEST_F(RadioBaseWindowTest, TheDeviceTableDrawsTheLevelBarAndTheViolationSquare)
{
    Put(1, 1001, 1);
    PanelData[DeviceRecordOffset(1) + 5] = 0x10; // active
    Put(2, 1002, 2);
    PanelData[DeviceRecordOffset(2) + 5] = 0x20; // silent
    Make();
    window->resize(1600, 900);
    Connect();
    window->Link().DeviceLevels[0] = 48; // 70 %
    window->Link().ViolationBits[0] = 0x03;
    window->FillDeviceGrid();
    const auto image = PanelData;
    TStringGrid* grid = Grid("SG_cz");
    const QImage shot = grid->grab().toImage();
    EXPECT_EQ(PanelData, image);
    const QRect level = grid->CellRect(11, 1);
    ASSERT_GE(level.height(), 17);
    const int bottom = level.bottom() - 2;
    const int part = 70 * level.width() / 100;
    EXPECT_EQ(shot.pixelColor(level.left() + 2, bottom), QColor(0, 255, 0)) << "70 % in lime";
    EXPECT_EQ(shot.pixelColor(level.left() + part - 2, bottom), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(level.left() + part + 2, bottom), QColor(128, 128, 128)) << "the rest grey";
    EXPECT_EQ(shot.pixelColor(level.left() + 1, level.top() + 2), kRadioCream);
    const QRect silent = grid->CellRect(11, 2);
    EXPECT_EQ(shot.pixelColor(silent.center().x(), silent.bottom() - 2), QColor(255, 0, 0)) << "no level: red";
    const QRect state = grid->CellRect(8, 1);
    EXPECT_EQ(shot.pixelColor(state.right() - 3 - 5, state.center().y()), QColor(255, 0, 0)) << "active: red square";
    EXPECT_EQ(shot.pixelColor(state.right() - 3 - 15, state.center().y()), QColor(0, 128, 0)) << "the state's green";
    const QRect silentState = grid->CellRect(8, 2);
    EXPECT_NE(shot.pixelColor(silentState.right() - 3 - 5, silentState.center().y()), QColor(255, 0, 0))
        << "a silent device has no square";
}

// RB_NO and RB_NC beside the outputs grid: byte 1 bit 0, one mark for
// both, shown from version 1.04.
TEST_F(RadioBaseWindowTest, TheOutputPolarityButtonsStoreByteOneBitZero)
{
    PanelData[RadioBaseMap::OutputsNc] = 0x80;
    Make();
    Connect();
    EXPECT_EQ(window->Link().BaseVersion, QStringLiteral("1.05"));
    auto* no = window->findChild<QRadioButton*>(QStringLiteral("RB_NO"));
    auto* nc = window->findChild<QRadioButton*>(QStringLiteral("RB_NC"));
    ASSERT_TRUE(no && nc);
    EXPECT_TRUE(no->isVisible() && nc->isVisible());
    EXPECT_TRUE(no->isChecked());
    nc->click();
    EXPECT_EQ(PanelData[RadioBaseMap::OutputsNc], 0x81) << "bit 0 only";
    EXPECT_EQ(FieldBinder::MarkColour(no), ChangedColor);
    EXPECT_EQ(FieldBinder::MarkColour(nc), ChangedColor);
    no->click();
    EXPECT_EQ(PanelData[RadioBaseMap::OutputsNc], 0x80);
    EXPECT_NE(FieldBinder::MarkColour(nc), ChangedColor);
    // A base below 1.04 has no such setting.
    window->Link().BaseVersion.clear();
    port.Feed(BuildBaseFrame(0x08, QByteArray::fromHex("01000300000000")));
    window->Link().ReceiveBaseFrame();
    window->Link().Cancel();
    EXPECT_EQ(window->Link().BaseVersion, QStringLiteral("1.03"));
    EXPECT_FALSE(no->isVisible() || nc->isVisible());
}

// The placement and the device grid's widths go to RegistryKey + "\pos"
// under the window's object name when it closes, and come back when it is
// made, whatever caption the language gives it then; what an earlier
// version kept under the caption comes back once.
TEST_F(RadioBaseWindowTest, PlacementAndColumnWidthsComeBackWhenTheWindowIsMadeAgain)
{
    const QString savedKey = RegistryKey;
    RegistryKey = QStringLiteral("Software\\Dravo\\zelmont-radio-base-window-test");
    const QString name = QStringLiteral("FormRbz");
    const QString caption = QStringLiteral("Kontroler Systemu Bezprzewodowego");
    TestShellHost shell; // the status bar of the window made active
    auto area = std::make_unique<QMdiArea>();
    area->resize(1400, 900);
    area->show();
    TFormRbz* first = CreateRadioBaseWindow(area.get());
    EXPECT_EQ(shell.statusText, QStringLiteral("Kelvora"));
    EXPECT_EQ(area->activeSubWindow()->windowTitle(), QString()) << "no caption while active";
    auto* grid = first->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    EXPECT_EQ(grid->columnWidth(2), 131) << "the designed width";
    grid->setColumnWidth(2, 210);
    // Wider than the column's heading needs (a narrower width comes back
    // as wide as the heading).
    const int kept12 = DeviceGridHeadingWidth(12, grid->fontMetrics()) + 7;
    grid->setColumnWidth(12, kept12);
    first->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(RadioBaseWindow(), nullptr);
    QByteArray stored;
    {
        Registry reg(Registry::FullKey{TFormRbz::PlacementKey()});
        EXPECT_TRUE(reg.ValueExists(name)) << "stored under the object name";
        EXPECT_FALSE(reg.ValueExists(caption)) << "not under the caption";
        stored = reg.ReadBinary(name);
    }
    {
        // Another language's caption.
        StringOverride english(kBaseCaptionText, QStringLiteral("Wireless System Controller"));
        TFormRbz* second = CreateRadioBaseWindow(area.get());
        grid = second->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
        EXPECT_EQ(grid->columnWidth(2), 210);
        EXPECT_EQ(grid->columnWidth(12), kept12);
        // The names' column widens to its texts into the room the table
        // has, and keeps its designed width.
        EXPECT_GE(grid->columnWidth(1), 133);
        second->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry reg(Registry::FullKey{TFormRbz::PlacementKey()});
        const GridPlacement kept = DecodeGridPlacement(reg.ReadBinary(name));
        ASSERT_GE(kept.widths.size(), size_t(2));
        EXPECT_EQ(kept.widths[0], 133) << "column 1's designed width kept, not the widened one";
        EXPECT_EQ(kept.widths[1], 210);
    }
    {
        // Widths an earlier version kept under the caption.
        Registry reg(Registry::FullKey{TFormRbz::PlacementKey()});
        reg.DeleteValue(name);
        reg.WriteBinary(caption, stored);
        reg.Flush();
    }
    TFormRbz* third = CreateRadioBaseWindow(area.get());
    grid = third->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    EXPECT_EQ(grid->columnWidth(2), 210) << "the caption's value when the name has none";
    third->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        Registry reg(Registry::FullKey{TFormRbz::PlacementKey()});
        EXPECT_TRUE(reg.ValueExists(name));
        reg.DeleteValue(name);
        reg.DeleteValue(caption);
        reg.Flush();
    }
    area.reset();
    RegistryKey = savedKey;
}

// The test-mode sign and the chart button are pictures of our own drawing.
TEST_F(RadioBaseWindowTest, TheTestModeSignAndTheChartButtonHavePictures)
{
    Make();
    auto* sign = window->findChild<QLabel*>(QStringLiteral("Image2"));
    ASSERT_NE(sign, nullptr);
    const QPixmap picture = sign->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.toImage().pixelColor(picture.width() / 4, picture.height() * 85 / 100), QColor(Qt::yellow))
        << "the sign's yellow face";
    EXPECT_FALSE(sign->isVisible()) << "shown only while the base reports test mode";
    for (const char* name : {"BitBtn2", "BitBtn7"}) {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
    }
    const QImage chart = window->findChild<QPushButton*>(QStringLiteral("BitBtn7"))->icon().pixmap(24, 24).toImage();
    bool lime = false;
    for (int x = 0; x < chart.width(); ++x)
        for (int y = 0; y < chart.height(); ++y) lime = lime || chart.pixelColor(x, y).green() > 200;
    EXPECT_TRUE(lime) << "the level line is drawn";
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

TEST_F(RadioBaseWindowTest, TheHistoryChartSaysUnderItWhatSpanItShows)
{
    TFormLVLST chart;
    FormLVLST = &chart;
    Put(1, 1001, 1);
    for (int i = 0; i < 10; ++i) chart.AddLevelSample(0, 60, true, false);
    chart.resize(700, 400);
    chart.show();
    chart.FormShow();
    chart.Tabs()->setCurrentIndex(1);
    chart.findChild<QWidget*>(QStringLiteral("PB"))->grab(); // paints the history
    const QString stamp =
        ProgramLocale().toString(DaysToDateTime(chart.Levels().Series(0).header.stamp), QLocale::ShortFormat);
    // Ten samples at the 12 s sampling interval.
    EXPECT_EQ(chart.StatusLine(), stamp + QStringLiteral(", na wykresie: 0godz. 2min. 0sek."));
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
    ASSERT_TRUE(Grid("SG_cz")->SelectCell(1, 3));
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
