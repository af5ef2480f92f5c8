// The radio receiver end to end: the program's main window and wiring, the
// receiver window from its menu command, the RS-232 port on the
// pseudo-terminal of the receiver simulator (1200 baud, no parity): a read
// with a zero serial in the list, edits and a write with a wrong echo, the
// channel times, learning a remote twice, a corrupted and a lost reply, a
// silent receiver, and the receiver files and name list through the main
// window's file commands.
#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "comm/link_client.h"
#include "comm/link_control.h"
#include "comm/receiver_link.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/users.h"
#include "editors/common/string_grid.h"
#include "modules/radio_receiver_window.h"
#include "modules/remote_learning_wizard.h"
#include "platform/folders.h"
#include "program_fixture.h"
#include "test_support.h"
#include "double_click.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAction>
#include <QMenu>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zel {
namespace {

class ReceiverSessionTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        QFile::remove(TFormRadio::NameListPath());
        StartSimulator({QStringLiteral("--device"), QStringLiteral("receiver")});
        test::UseDevice(RsPortSettings, 1, sim->SlavePath());
        main->show();
        OpenLink(RsPortSettings, false);
        ASSERT_EQ(RsPortSettings.Open, 1);
        ObdiornikradiowyVenlQuor1Click();
        radio = dynamic_cast<TFormRadio*>(FormRadio);
        ASSERT_TRUE(radio);
        ClearTrace();
    }
    void TearDown() override
    {
        if (FormNewPlt && FormNewPlt->isVisible()) FormNewPlt->close();
        if (FormRadio) FormRadio->CloseWindow();
        test::WaitFor([] { return FormRadio == nullptr; }, 2000);
        QFile::remove(TFormRadio::NameListPath());
        ProgramFixture::TearDown();
    }
    template <typename T>
    T* Find(QWidget* in, const char* name) const
    {
        T* w = in->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    void Click(QWidget* in, const char* button)
    {
        auto* b = Find<QPushButton>(in, button);
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }
    void Click(const char* button) { Click(radio, button); }
    QString Say(const QString& command) { return sim->Command(command, QStringLiteral("OK ")); }
    // The receiver's entry n as the simulator holds it.
    std::array<uint8_t, 6> SimEntry(int n)
    {
        const QString line = sim->Command(QStringLiteral("entry %1").arg(n), QStringLiteral("ENTRY %1 ").arg(n));
        const QByteArray bytes = QByteArray::fromHex(line.section(u' ', 2).toLatin1());
        std::array<uint8_t, 6> e{};
        for (int i = 0; i < 6 && i < bytes.size(); ++i) e[size_t(i)] = uint8_t(bytes[i]);
        return e;
    }
    QString SimState() { return sim->Command(QStringLiteral("state"), QStringLiteral("STATE ")); }
    // The end of a list transfer: idle and its message shown.
    bool WaitForTheEnd(int limitMs = 60000)
    {
        return test::WaitFor([&] { return CommState == csIdle && !messages->Messages().empty(); }, limitMs);
    }
    QString LastTrace() const { return TraceLines().mid(std::max(0, int(TraceLines().size()) - 20)).join(u'\n'); }
    void ReadList()
    {
        Click("BitBtnOdczyt");
        ASSERT_TRUE(WaitForTheEnd()) << qPrintable(LastTrace());
        ASSERT_EQ(messages->Messages().back().text, QStringLiteral("Koniec zapisu/odczytu"));
        messages->Clear();
    }
    TStringGrid* Remotes() { return Find<TStringGrid>(radio, "SG_PLT"); }
    TStringGrid* Channels() { return Find<TStringGrid>(radio, "SG_kan"); }

    TFormRadio* radio = nullptr;
};

TEST_F(ReceiverSessionTest, ReadsAFourChannelListPastARemoteWithAZeroSerial)
{
    Say(QStringLiteral("channels 4"));
    Say(QStringLiteral("fill 12"));
    Say(QStringLiteral("zero-serial 5"));
    EXPECT_EQ(RsPortSettings.Parity, 0) << "the line set for the receiver when the window shows";
    EXPECT_EQ(RsPortSettings.Speed, 2);
    EXPECT_EQ(TheLinkClient(), static_cast<LinkClient*>(radio)) << "the window owns the link";
    main->IdleTick();
    EXPECT_FALSE(main->ToolButtonRd->isEnabled()) << "the panel commands wait while the window shows";
    EXPECT_FALSE(main->OnLine1->isEnabled());
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("Qv/Ub"));
    Click("BitBtnOdczyt");
    EXPECT_EQ(CommState, csReceiverTransfer);
    EXPECT_FALSE(Find<QPushButton>(radio, "BitBtnOdczyt")->isEnabled());
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(LastTrace());
    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Koniec zapisu/odczytu"));
    for (int n = 0; n <= 13; ++n) EXPECT_EQ(RemoteTable[size_t(n)].Entry, SimEntry(n)) << n;
    EXPECT_EQ(RemoteTable[5].Serial, 0u);
    EXPECT_EQ(RemoteTable[12].Serial, 1000u + 37 * 12) << "the remotes after the zero serial are read";
    EXPECT_TRUE(radio->FourChannel());
    EXPECT_TRUE(Find<QPushButton>(radio, "BitBtnOdczyt")->isEnabled());
    // The list: eleven remotes with a serial, by number.
    EXPECT_EQ(Remotes()->RowCount(), 12);
    EXPECT_EQ(Remotes()->Cells(1, 1), QStringLiteral("Pilot nr  1037"));
    EXPECT_EQ(Remotes()->Cells(2, 1), QStringLiteral("0: kanały 1..4"));
    EXPECT_EQ(Remotes()->Cells(3, 5), QStringLiteral(" 1222")) << "row 5 is remote 6";
    EXPECT_EQ(Remotes()->Cells(4, 1), QString());
    EXPECT_EQ(Channels()->Cells(1, 1), QStringLiteral("5 sek."));
    EXPECT_EQ(Channels()->Cells(1, 4), QStringLiteral("20 sek."));
    EXPECT_EQ(Channels()->Cells(2, 1), QStringLiteral("BI"));
    EXPECT_EQ(Channels()->Cells(2, 2), QStringLiteral("MONO"));
    EXPECT_EQ(Channels()->Cells(2, 3), QStringLiteral("PULS"));

    radio->CloseWindow();
    ASSERT_TRUE(test::WaitFor([] { return FormRadio == nullptr; }, 2000));
    EXPECT_EQ(RsPortSettings.Parity, 2) << "the panels' line again";
    EXPECT_EQ(RsPortSettings.Speed, 4);
    EXPECT_EQ(TheLinkClient(), nullptr);
    main->IdleTick();
    EXPECT_TRUE(main->ToolButtonRd->isEnabled());
}

TEST_F(ReceiverSessionTest, ThePanelMenusWaitAndDaneBringsTheReceiverWindowForward)
{
    main->IdleTick();
    EXPECT_FALSE(main->System1->menuAction()->isEnabled()) << "the menu Centrala itself";
    EXPECT_FALSE(main->Polacz_z->menuAction()->isEnabled()) << "the menu Połącz lokalnie z... itself";
    EXPECT_FALSE(main->ToolButton1->isEnabled()) << "the data button";
    // "Dane" still runs by its shortcut: with a Halk data set open it must
    // not put a panel editor beside the receiver window on its line.
    PanelType = 4;
    main->Dane1->trigger();
    EXPECT_EQ(FormDn, nullptr);
    ASSERT_TRUE(main->MdiArea()->activeSubWindow());
    EXPECT_EQ(main->MdiArea()->activeSubWindow()->widget(), radio);
    EXPECT_EQ(TheLinkClient(), static_cast<LinkClient*>(radio));

    radio->CloseWindow();
    ASSERT_TRUE(test::WaitFor([] { return FormRadio == nullptr; }, 2000));
    main->IdleTick();
    EXPECT_TRUE(main->System1->menuAction()->isEnabled());
    EXPECT_TRUE(main->Polacz_z->menuAction()->isEnabled());
    EXPECT_TRUE(main->ToolButton1->isEnabled());
}

// The status bar names the family of the active child: the receiver's
// while its window is active, the open data's when the Halk editor is made
// active or left active by the receiver window's closing, and the open
// data's when the receiver window closes with no other child.
TEST_F(ReceiverSessionTest, TheStatusBarNamesTheFamilyOfTheActiveChild)
{
    radio->CloseWindow();
    ASSERT_TRUE(test::WaitFor([] { return FormRadio == nullptr; }, 2000));
    ASSERT_TRUE(NewDataSet(4));
    ASSERT_TRUE(FormDn);
    auto* editor = qobject_cast<QMdiSubWindow*>(FormDn->Widget()->parentWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("HalkV4"));
    const auto openReceiver = [&] {
        ObdiornikradiowyVenlQuor1Click();
        radio = dynamic_cast<TFormRadio*>(FormRadio);
        ASSERT_TRUE(radio);
        EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("Qv/Ub"));
    };
    openReceiver();
    auto* receiver = qobject_cast<QMdiSubWindow*>(radio->parentWidget());
    ASSERT_TRUE(receiver);
    main->MdiArea()->setActiveSubWindow(editor);
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("HalkV4")) << "the editor made active";
    main->MdiArea()->setActiveSubWindow(receiver);
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("Qv/Ub"));

    for (const bool editorLeft : {true, false}) {
        SCOPED_TRACE(editorLeft ? "the editor left" : "no child left");
        if (!editorLeft) {
            CloseServiceWindow(FormDn);
            ASSERT_TRUE(test::WaitFor([] { return FormDn == nullptr; }, 2000));
            openReceiver();
        }
        radio->CloseWindow();
        ASSERT_TRUE(test::WaitFor([] { return FormRadio == nullptr; }, 2000));
        EXPECT_TRUE(test::WaitFor([&] { return main->StatusPanelText(1) == QStringLiteral("HalkV4"); }, 2000))
            << qPrintable(main->StatusPanelText(1));
    }
    radio = nullptr;
}

TEST_F(ReceiverSessionTest, TheRemoteGridShowsItsOrderAndFitsAColumnToItsTexts)
{
    Say(QStringLiteral("fill 3"));
    ReadList();
    TStringGrid* grid = Remotes();
    grid->resize(900, 300);
    // The heading of the sort column carries a blue arrow near its right edge.
    const auto arrowIn = [&](int col) {
        const QImage image = grid->grab().toImage();
        const QRect cell = grid->CellRect(col, 0);
        for (int x = cell.right() - 10; x < cell.right() - 3; ++x)
            for (int y = cell.top() + 2; y < cell.top() + 12 && y <= cell.bottom(); ++y)
                if (image.pixelColor(x, y) == QColor(0, 0, 255)) return true;
        return false;
    };
    EXPECT_TRUE(arrowIn(0)) << "by number at first";
    EXPECT_FALSE(arrowIn(1));
    EXPECT_FALSE(arrowIn(3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 3)).center());
    EXPECT_FALSE(radio->SortByNumber || radio->SortByName) << "by serial";
    EXPECT_TRUE(arrowIn(3));
    EXPECT_FALSE(arrowIn(0));
    // The remotes in the desktop's fixed font (which Qt may not flag as
    // fixed-pitch: Noto Sans Mono is not).
    EXPECT_EQ(QFontInfo(grid->font()).family(), QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family())
        << "the remotes in a fixed-pitch font";

    // A double click on a heading: the names' column as wide as its
    // widest name, the serials' column at least as wide as its heading.
    const QFontMetrics data(grid->font());
    int widest = 0;
    for (int r = 1; r < grid->RowCount(); ++r)
        widest = std::max(widest, data.horizontalAdvance(grid->Cells(1, r).trimmed()));
    ASSERT_GT(widest, 0);
    test::DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
    EXPECT_EQ(grid->columnWidth(1), widest + 5);
    grid->setColumnWidth(3, 20);
    test::DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(0, 3)).center());
    EXPECT_GE(grid->columnWidth(3), QFontMetrics(radio->HeadingFont(3)).horizontalAdvance(QStringLiteral("Nr seryjny")));
}

TEST_F(ReceiverSessionTest, AChannelTimeIsTypedThroughItsMaskAndWritten)
{
    Say(QStringLiteral("fill 1"));
    ReadList();
    TStringGrid* grid = Channels();
    const auto type = [&](int row, const char* keys) {
        ASSERT_TRUE(grid->SelectCell(1, row));
        ASSERT_TRUE(grid->EditCurrentCell());
        QLineEdit* editor = grid->CellEditor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->inputMask().left(3), QStringLiteral("009")) << "three digits, the last required";
        QTest::keyClicks(editor, QString::fromLatin1(keys));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    type(1, "12");
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("12 sek.")) << "what is typed is kept";
    type(2, "4x7");
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("47 sek.")) << "a letter does not get in";
    type(1, "0");
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1 sek."));
    type(2, "300");
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("255 sek."));
    type(1, "9");
    Click("BitBtnTzap");
    ASSERT_TRUE(test::WaitFor([&] { return radio->Idle(); }, 10000)) << qPrintable(LastTrace());
    const auto entry = SimEntry(0);
    EXPECT_EQ(entry[3], 9) << "channel 1";
    EXPECT_EQ(entry[2], 255) << "channel 2";
}

TEST_F(ReceiverSessionTest, EditsAndAWriteWhoseWrongEchoIsWrittenAgain)
{
    Say(QStringLiteral("fill 3"));
    ReadList();
    const auto third = RemoteTable[3].Entry;
    radio->SG_PLTSetEditText(1, 2, QStringLiteral("Brama wjazdowa"));
    radio->SG_PLTSetEditText(2, 2, QStringLiteral("7")); // a 2-channel receiver keeps offset 1
    EXPECT_EQ(ChannelOffset(RemoteTable[2]), 1);
    radio->FillRemoteGrid();
    EXPECT_EQ(Remotes()->Cells(2, 2), QStringLiteral("1: kanał 2"));
    EXPECT_EQ(Remotes()->Cells(4, 2), QStringLiteral("Zmienione, do zapisania"));
    ASSERT_TRUE(Remotes()->SelectCell(1, 1));
    messages->QueueAnswer(MsgResult::Ok);
    Click("BitBtnKas");
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Skasować wybrany pilot: \"Pilot nr  1037\"?"));
    EXPECT_EQ(Remotes()->Cells(4, 1), QStringLiteral("Skasowany, do zapisania"));
    EXPECT_EQ(Remotes()->Cells(1, 1), QString());
    messages->Clear();

    Say(QStringLiteral("wrong-echo 1"));
    Click("BitBtnZapis");
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(LastTrace());
    EXPECT_EQ(messages->Messages().back().text, QStringLiteral("Koniec zapisu/odczytu"));
    // Remote 3 moved into the deleted slot 1; slot 3 emptied.
    EXPECT_EQ(SimEntry(1), third);
    EXPECT_EQ(SimEntry(2)[0] & 0x30, 0x10);
    EXPECT_EQ(SimEntry(3), (std::array<uint8_t, 6>{}));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(RemoteTable[size_t(n)].Entry, SimEntry(n)) << n;
    EXPECT_TRUE(SimState().contains(QStringLiteral("writes=4 "))) << "three entries, one written twice";
    EXPECT_TRUE(SimState().contains(QStringLiteral("wrongechoes=1")));
    EXPECT_EQ(radio->Link().CountUnsynced(), 0);
    EXPECT_EQ(Remotes()->Cells(1, 2), QStringLiteral("Brama wjazdowa"));
    EXPECT_EQ(Remotes()->Cells(4, 2), QString());

    // A click on the name heading orders the list by name; Delete on the
    // grid asks as the button does (answered No: nothing changes).
    const QRect heading = Remotes()->CellRect(1, 0);
    QTest::mouseClick(Remotes()->viewport(), Qt::LeftButton, {},
                      Remotes()->viewport()->mapFrom(Remotes(), heading.center()));
    EXPECT_TRUE(radio->SortByName);
    EXPECT_EQ(Remotes()->Cells(1, 1), QStringLiteral("Brama wjazdowa"));
    EXPECT_EQ(Remotes()->Cells(1, 2), QStringLiteral("Pilot nr  1111"));
    messages->Clear();
    ASSERT_TRUE(Remotes()->SelectCell(1, 1));
    QTest::keyClick(Remotes(), Qt::Key_Delete);
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_TRUE(messages->Messages()[0].text.startsWith(QStringLiteral("Skasować wybrany pilot: ")));
    EXPECT_EQ(RemoteTable[2].Serial, 1074u);
}

TEST_F(ReceiverSessionTest, ChannelTimesAreReadAndWrittenAgainstTheEcho)
{
    Click("BitBtnOdsw");
    ASSERT_TRUE(test::WaitFor([&] { return radio->Idle(); }, 5000));
    EXPECT_EQ(Channels()->Cells(1, 2), QStringLiteral("10 sek."));
    EXPECT_EQ(Channels()->Cells(1, 3), QString()) << "a 2-channel receiver shows two channels";
    Channels()->SetCells(1, 1, QStringLiteral("0 sek."));
    Channels()->SetCells(1, 2, QStringLiteral("300 sek."));
    Say(QStringLiteral("wrong-echo 1"));
    Click("BitBtnTzap");
    EXPECT_FALSE(radio->Idle());
    ASSERT_TRUE(test::WaitFor([&] { return radio->Idle(); }, 10000)) << qPrintable(LastTrace());
    EXPECT_EQ(SimEntry(0), (std::array<uint8_t, 6>{20, 15, 255, 1, 0x09, 0x00}))
        << "0 written as 1, 300 as 255, the modes as read";
    EXPECT_TRUE(SimState().contains(QStringLiteral("writes=2 "))) << "the wrong echo written again";
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    EXPECT_EQ(Channels()->Cells(1, 1), QStringLiteral("1 sek."));
}

TEST_F(ReceiverSessionTest, AChannelTimeOfZeroShowsAsOneSecondMarkedAsAChange)
{
    Say(QStringLiteral("set 0 14 0F 00 05 09 00")); // channel 2: 0 s
    Click("BitBtnOdsw");
    ASSERT_TRUE(test::WaitFor([&] { return radio->Idle(); }, 5000)) << qPrintable(LastTrace());
    ASSERT_EQ(ChannelTime(RemoteTable[0], 2), 0);
    EXPECT_EQ(Channels()->Cells(1, 1), QStringLiteral("5 sek."));
    EXPECT_EQ(Channels()->CellColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(Channels()->Cells(1, 2), QStringLiteral("1 sek.")) << "1 to 255 seconds";
    EXPECT_EQ(Channels()->CellColor(1, 2), ChangedColor) << "what a write would change";
    Click("BitBtnTzap");
    ASSERT_TRUE(test::WaitFor([&] { return radio->Idle(); }, 10000)) << qPrintable(LastTrace());
    EXPECT_EQ(SimEntry(0)[2], 1);
    EXPECT_EQ(Channels()->CellColor(1, 2), QColor(Qt::white));
}

TEST_F(ReceiverSessionTest, LearnsARemoteWritesItAndLearnsItAgainKeepingItsChannels)
{
    Say(QStringLiteral("channels 4"));
    Say(QStringLiteral("fill 2"));
    ReadList();
    Say(QStringLiteral("learn 123456"));
    Click("BitBtnNew");
    ASSERT_TRUE(FormNewPlt->isVisible());
    ASSERT_TRUE(test::WaitFor([] { return !FormNewPlt->TimerRunning(); }, 10000)) << qPrintable(LastTrace());
    EXPECT_TRUE(Find<QTextEdit>(FormNewPlt, "Memo1")->toPlainText().contains(QStringLiteral("Pilot wczytany.")))
        << qPrintable(Find<QTextEdit>(FormNewPlt, "Memo1")->toPlainText());
    EXPECT_EQ(FormNewPlt->NewSlot, 3) << "the first free slot";
    EXPECT_EQ(Find<QLineEdit>(FormNewPlt, "Edit1")->text(), QStringLiteral("Pilot nr 123456"));
    EXPECT_EQ(Remotes()->Cells(4, 3), QStringLiteral("Nowy, do zapisania"));
    FormNewPlt->Edit1Change(QStringLiteral("Furtka"));
    Find<QRadioButton>(FormNewPlt, "RadioGroup1Item2")->click(); // "3 i 4"
    Click(FormNewPlt, "BitBtn1");
    EXPECT_FALSE(FormNewPlt->isVisible());
    EXPECT_EQ(RemoteTable[3].Serial, 123456u);
    EXPECT_EQ(ChannelOffset(RemoteTable[3]), 2);
    EXPECT_EQ(RemoteTable[3].Name, QStringLiteral("Furtka"));
    EXPECT_TRUE(RemoteTable[3].IsNew);

    Click("BitBtnZapis");
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(LastTrace());
    EXPECT_EQ(SimEntry(3), RemoteTable[3].Entry);
    EXPECT_EQ(SimEntry(3)[0] & 0x30, 0x20);
    messages->Clear();

    // The same remote again: its slot refreshed, its channels kept.
    Say(QStringLiteral("learn 123456 0x30 0x31"));
    Click("BitBtnNew");
    ASSERT_TRUE(test::WaitFor([] { return !FormNewPlt->TimerRunning(); }, 10000)) << qPrintable(LastTrace());
    EXPECT_TRUE(Find<QTextEdit>(FormNewPlt, "Memo1")->toPlainText().contains(QStringLiteral("Pilot już obecny liście.")));
    EXPECT_EQ(FormNewPlt->NewSlot, 3);
    EXPECT_EQ(Find<QLineEdit>(FormNewPlt, "Edit1")->text(), QStringLiteral("Furtka"));
    Click(FormNewPlt, "BitBtn1");
    EXPECT_EQ(ChannelOffset(RemoteTable[3]), 2);
    EXPECT_EQ(RemoteTable[3].Entry[5], 0x31);
    EXPECT_FALSE(RemoteTable[3].InSync);

    // Presses of two remotes are refused and change nothing.
    const auto before = RemoteTable;
    Say(QStringLiteral("learn 500 0x10 0x11 501"));
    Click("BitBtnNew");
    ASSERT_TRUE(test::WaitFor([] { return !FormNewPlt->TimerRunning(); }, 10000)) << qPrintable(LastTrace());
    EXPECT_TRUE(Find<QTextEdit>(FormNewPlt, "Memo1")->toPlainText().contains(
        QStringLiteral("Niezgodne kody pilota, spróbuj jeszcze raz.")));
    Click(FormNewPlt, "BitBtn1");
    for (int n = 1; n <= 340; ++n) ASSERT_EQ(RemoteTable[size_t(n)].Entry, before[size_t(n)].Entry) << n;
    EXPECT_GE(sounds.filter(QStringLiteral("ding"), Qt::CaseInsensitive).size(), 6) << qPrintable(sounds.join(u' '));
}

TEST_F(ReceiverSessionTest, TheWizardStopsAskingASilentReceiver)
{
    Say(QStringLiteral("silence on"));
    Click("BitBtnNew");
    ASSERT_TRUE(test::WaitFor([] { return !FormNewPlt->TimerRunning(); }, 15000));
    EXPECT_TRUE(Find<QTextEdit>(FormNewPlt, "Memo1")->toPlainText().contains(QStringLiteral("Sterownik nie odpowiada.")));
    EXPECT_EQ(FormNewPlt->NewSlot, -1);
    EXPECT_TRUE(Find<QPushButton>(FormNewPlt, "BitBtnNext")->isEnabled());
    Click(FormNewPlt, "BitBtn1");
    EXPECT_FALSE(FormNewPlt->isVisible());

    // The wizard goes when its receiver window closes.
    Click("BitBtnNew");
    ASSERT_TRUE(FormNewPlt->isVisible());
    radio->CloseWindow();
    EXPECT_FALSE(FormNewPlt->isVisible());
    EXPECT_FALSE(FormNewPlt->TimerRunning());
}

TEST_F(ReceiverSessionTest, ACorruptedAndALostReplyAreAskedAgain)
{
    Say(QStringLiteral("fill 6"));
    Say(QStringLiteral("corrupt 3 4"));
    Say(QStringLiteral("drop 6"));
    ReadList();
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(RemoteTable[size_t(n)].Entry, SimEntry(n)) << n;
    EXPECT_GE(test::TraceCount(QStringLiteral("Rs Timeout, cnt=")), 2) << qPrintable(LastTrace());
    EXPECT_GE(test::TraceCount(QStringLiteral("Rx bad CRC: ")), 1);
}

TEST_F(ReceiverSessionTest, AfterASplitReplyTheRepeatsReplyIsTakenAsItComes)
{
    Say(QStringLiteral("fill 6"));
    // The reply to entry 2 comes in two halves 150 ms apart: longer than the
    // read's time-out, which asks again meanwhile; the end of the split reply
    // comes in ahead of the repeat's whole, right reply.
    Say(QStringLiteral("split 3 5 150"));
    const auto reads = [&] { return SimState().section(QStringLiteral("reads="), 1).section(u' ', 0, 0).toInt(); };
    ReadList();
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(RemoteTable[size_t(n)].Entry, SimEntry(n)) << n;
    // Entries 0 to 7 (7 the empty one that ends the list) and entry 2 once
    // more: not a third time.
    EXPECT_GE(reads(), 8);
    EXPECT_LE(reads(), 8 + 1) << qPrintable(LastTrace());
}

TEST_F(ReceiverSessionTest, AnIdlePollAnsweredLateAfterTheUsersReadStartedAsksNothing)
{
    Say(QStringLiteral("fill 20"));
    // The bytes move one by one, as on a plain serial port (a USB adapter
    // that holds them back glues a late answer to the one before it, and
    // the next request then drops it unread). The idle poll's answer comes
    // 700 ms late, when the read the user started meanwhile is under way.
    Say(QStringLiteral("group 0"));
    Say(QStringLiteral("late 1 700"));
    const auto reads = [&] { return SimState().section(QStringLiteral("reads="), 1).section(u' ', 0, 0).toInt(); };
    ASSERT_TRUE(test::WaitFor([&] { return reads() == 1; }, 10000)) << "the idle poll asks for entry 0";
    Click("BitBtnOdczyt");
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(LastTrace());
    EXPECT_EQ(messages->Messages().back().text, QStringLiteral("Koniec zapisu/odczytu"));
    for (int n = 0; n <= 21; ++n) EXPECT_EQ(RemoteTable[size_t(n)].Entry, SimEntry(n)) << n;
    // The poll, entries 0 to 21 (21 the empty one that ends the list), and
    // a few repeats at most: not every entry after the late answer twice.
    EXPECT_GE(reads(), 1 + 22);
    EXPECT_LE(reads(), 1 + 22 + 3);
}

TEST_F(ReceiverSessionTest, ASilentReceiverEndsTheReadWithAMessage)
{
    Say(QStringLiteral("silence on"));
    Click("BitBtnOdczyt");
    ASSERT_TRUE(WaitForTheEnd(10000)) << qPrintable(LastTrace());
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Sterownik nie odpowiada."));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(Find<QPushButton>(radio, "BitBtnOdczyt")->isEnabled());
    EXPECT_EQ(test::TraceCount(QStringLiteral("Rs Timeout, cnt=")), kReceiverMaxRepeats);
}

TEST_F(ReceiverSessionTest, AReadTheReceiverDoesNotAnswerLeavesTheListShownAsItWas)
{
    Say(QStringLiteral("fill 12"));
    ReadList();
    radio->SG_PLTSetEditText(1, 2, QStringLiteral("Brama Kowalski"));
    radio->SG_PLTSetEditText(2, 3, QStringLiteral("1"));
    radio->FillRemoteGrid();
    TStringGrid* grid = Remotes();
    const auto rows = [&] {
        QStringList texts;
        for (int r = 0; r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c <= 4; ++c) cells << grid->Cells(c, r);
            texts << cells.join(u'|');
        }
        return texts;
    };
    const QStringList shown = rows();
    ASSERT_EQ(grid->RowCount(), 13);
    ASSERT_EQ(grid->Cells(4, 3), QStringLiteral("Zmienione, do zapisania"));
    const auto table = RemoteTable;

    Say(QStringLiteral("silence on"));
    Click("BitBtnOdczyt");
    ASSERT_TRUE(WaitForTheEnd(10000)) << qPrintable(LastTrace());
    EXPECT_EQ(messages->Messages().back().text, QStringLiteral("Sterownik nie odpowiada."));
    EXPECT_TRUE(rows() == shown) << "the names and the change to write are kept:\n" << qPrintable(rows().join(u'\n'));
    for (int n = 0; n <= 340; ++n) {
        ASSERT_EQ(RemoteTable[size_t(n)].Entry, table[size_t(n)].Entry) << n;
        ASSERT_EQ(RemoteTable[size_t(n)].Name, table[size_t(n)].Name) << n;
        ASSERT_EQ(RemoteTable[size_t(n)].InSync, table[size_t(n)].InSync) << n;
    }
    // The receiver back: the change is written as it would have been.
    Say(QStringLiteral("silence off"));
    messages->Clear();
    Click("BitBtnZapis");
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(LastTrace());
    EXPECT_EQ(SimEntry(3)[0] & 0x30, 0x10);
}

// A receiver file opened while a receiver answers: the idle poll answered
// while the file's message stands makes record 0 the receiver's; the window
// shows the file's channel times, marked where they differ from the
// receiver's, and writes them.
TEST_F(ReceiverSessionTest, AFileOpenedBesideAnAnsweringReceiverShowsAndWritesItsChannelTimes)
{
    Say(QStringLiteral("set 0 14 0F 2D 05 09 00")); // channel 2: 45 s
    Click("BitBtnOdsw");
    ASSERT_TRUE(test::WaitFor([&] { return radio->Idle(); }, 5000)) << qPrintable(LastTrace());
    ASSERT_EQ(Channels()->Cells(1, 2), QStringLiteral("45 sek."));
    const QString file = tmp.path() + QStringLiteral("/czasy.QV2");
    SaveDialogReturns(file);
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    Say(QStringLiteral("set 0 14 0F 32 05 0A 00")); // the receiver now: 50 s, channel 1 MONO

    messages->Clear();
    int polled = -1;
    messages->WhileShown([&](const MessageRequest& r) {
        if (r.text != QStringLiteral("Odczytano plik danych.")) return;
        const int replies = radio->Link().RepliesSeen();
        test::WaitFor([&] { return radio->Link().RepliesSeen() > replies; }, 10000);
        polled = ChannelTime(RemoteTable[0], 2);
    });
    OpenDialogReturns(file);
    OpenCommand();
    messages->WhileShown({});
    ASSERT_EQ(polled, 50) << "the idle poll answered while the message stood";
    EXPECT_EQ(Channels()->Cells(1, 2), QStringLiteral("45 sek.")) << "the file's time";
    EXPECT_EQ(Channels()->CellColor(1, 2), ChangedColor) << "not what the receiver holds";
    EXPECT_EQ(Channels()->Cells(1, 1), QStringLiteral("5 sek."));
    EXPECT_EQ(Channels()->CellColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(Channels()->Cells(2, 1), QStringLiteral("MONO")) << "the modes are the receiver's";

    Click("BitBtnTzap");
    ASSERT_TRUE(test::WaitFor([&] { return radio->Idle(); }, 10000)) << qPrintable(LastTrace());
    EXPECT_EQ(SimEntry(0), (std::array<uint8_t, 6>{0x14, 0x0F, 45, 5, 0x0A, 0x00})) << "the file's times written";
    EXPECT_EQ(Channels()->CellColor(1, 2), QColor(Qt::white));
}

// A 4-channel list opened beside a 2-channel receiver: the list shows what
// its channel offsets mean in the receiver that answers, and its write
// waits for a question that starts on No.
TEST_F(ReceiverSessionTest, AFourChannelListOpenedBesideATwoChannelReceiverIsWrittenOnlyAfterAQuestion)
{
    Say(QStringLiteral("channels 4"));
    Say(QStringLiteral("fill 3"));
    ReadList();
    radio->SG_PLTSetEditText(2, 2, QStringLiteral("2")); // "2: kanały 3 i 4"
    const QString file = tmp.path() + QStringLiteral("/dom.QV4");
    SaveDialogReturns(file);
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    Say(QStringLiteral("channels 2"));
    Say(QStringLiteral("fill 1"));

    messages->Clear();
    messages->WhileShown([&](const MessageRequest& r) {
        if (r.text != QStringLiteral("Odczytano plik danych.")) return;
        EXPECT_EQ(Remotes()->Cells(2, 2), QStringLiteral("2: kanały 3 i 4")) << "the file's model at first";
        EXPECT_EQ(Channels()->Cells(1, 4), QStringLiteral("20 sek."));
        test::WaitFor([&] { return !radio->FourChannel(); }, 10000);
    });
    OpenDialogReturns(file);
    OpenCommand();
    messages->WhileShown({});
    ASSERT_FALSE(radio->FourChannel()) << "the 2-channel receiver answered";
    EXPECT_EQ(Remotes()->Cells(2, 2), QStringLiteral("2: ??????")) << "no such channels in this receiver";
    EXPECT_EQ(Remotes()->Cells(2, 1), QStringLiteral("0: kanały 1 i 2"));
    EXPECT_EQ(Channels()->Cells(1, 3), QString()) << "two channels shown";
    EXPECT_EQ(Channels()->Cells(1, 2), QStringLiteral("10 sek."));

    messages->Clear();
    messages->QueueAnswer(MsgResult::No);
    Click("BitBtnZapis");
    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text,
              QStringLiteral("Lista pilotów jest ze sterownika 4-kanałowego, a podłączony sterownik ma 2 kanały: piloty "
                             "mogą w nim sterować innymi kanałami.\rZapisać listę do sterownika?"));
    EXPECT_TRUE(messages->Messages()[0].safeDefault);
    EXPECT_TRUE(SimState().contains(QStringLiteral(" writes=0 "))) << "nothing written";
    EXPECT_EQ(SimEntry(2), (std::array<uint8_t, 6>{})) << qPrintable(SimState());

    // Told, the user writes a change of it.
    radio->SG_PLTSetEditText(2, 1, QStringLiteral("1"));
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    Click("BitBtnZapis");
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(LastTrace());
    EXPECT_TRUE(messages->Messages()[0].text.startsWith(QStringLiteral("Lista pilotów jest ze sterownika 4-kanałowego")));
    EXPECT_EQ(SimEntry(1), RemoteTable[1].Entry);
    EXPECT_EQ(SimEntry(1)[0] & 0x30, 0x10);
}

TEST_F(ReceiverSessionTest, ReceiverFilesAndNamesThroughTheFileCommands)
{
    Say(QStringLiteral("channels 4"));
    Say(QStringLiteral("fill 3"));
    ReadList();
    radio->SG_PLTSetEditText(1, 1, QStringLiteral("Garaż"));
    const auto saved = RemoteTable;
    const QString folder = tmp.path() + QStringLiteral("/kopie.2026");
    ASSERT_TRUE(QDir().mkpath(folder));
    SaveDialogReturns(folder + QStringLiteral("/dom.x.y"));

    // A user without the save right writes no receiver file, whatever the
    // state of the menu item.
    UserTable[1].Rights = uint16_t(rtAll & ~rtSave);
    messages->Clear();
    EXPECT_FALSE(SaveAsCommand());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/dom.QV4")));
    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Brak uprawnień do tej operacji."));
    UserTable[1].Rights = rtAll;
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/dom.QV4"))) << "the name cut at its first dot, not the folder's";
    EXPECT_EQ(test::FileMode(folder + QStringLiteral("/dom.QV4")), 0600) << "private, as the data files";
    EXPECT_EQ(messages->Messages().back().text,
              QStringLiteral("Zapisano dane.\rNazwa pliku według typu sterownika: ") + folder + QStringLiteral("/dom.QV4"))
        << "the name it has in place of the one typed";
    // The extension of the other model typed (the file would open as that
    // model): the file takes this receiver's, and the user is told; the
    // receiver's own typed: the name as typed, and no more said.
    struct Typed {
        const char* typed;
        const char* written;
        bool told;
    } const names[] = {{"dwa.QV2", "dwa.QV4", true}, {"trzy.qv4", "trzy.QV4", true}, {"cztery.QV4", "cztery.QV4", false}};
    for (const Typed& t : names) {
        SCOPED_TRACE(t.typed);
        messages->Clear();
        SaveDialogReturns(folder + u'/' + QLatin1String(t.typed));
        ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
        const QString written = folder + u'/' + QLatin1String(t.written);
        EXPECT_TRUE(QFile::exists(written));
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/dwa.QV2"))) << "no file of the other model's name";
        ASSERT_FALSE(messages->Messages().empty());
        EXPECT_EQ(messages->Messages().back().text,
                  t.told ? QStringLiteral("Zapisano dane.\rNazwa pliku według typu sterownika: ") + written
                         : QStringLiteral("Zapisano dane."));
    }

    // A damaged file is refused and changes nothing.
    QFile bad(folder + QStringLiteral("/zly.QV2"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(1000, '\x01'));
    bad.close();
    OpenDialogReturns(bad.fileName());
    OpenCommand();
    EXPECT_EQ(messages->Messages().back().text,
              QStringLiteral("Nie odczytano danych z pliku \"%1\": plik ma 1000 B zamiast 17732 B.").arg(bad.fileName()));
    EXPECT_TRUE(radio->FourChannel()) << "the failed open switched nothing";
    for (int n = 0; n <= 340; ++n) ASSERT_EQ(RemoteTable[size_t(n)].Entry, saved[size_t(n)].Entry) << n;

    RemoteTable[2].Entry.fill(0);
    radio->SetFourChannel(false);
    OpenDialogReturns(folder + QStringLiteral("/dom.QV4"));
    OpenCommand();
    EXPECT_EQ(messages->Messages().back().text, QStringLiteral("Odczytano plik danych."));
    EXPECT_TRUE(radio->FourChannel());
    for (int n = 0; n <= 340; ++n) ASSERT_EQ(RemoteTable[size_t(n)].Entry, saved[size_t(n)].Entry) << n;
    EXPECT_EQ(Remotes()->Cells(1, 1), QStringLiteral("Garaż"));

    // The names outlive the window in Plt.lst.
    radio->CloseWindow();
    ASSERT_TRUE(test::WaitFor([] { return FormRadio == nullptr; }, 2000));
    ASSERT_TRUE(QFile::exists(TFormRadio::NameListPath()));
    EXPECT_EQ(test::FileMode(TFormRadio::NameListPath()), 0600);
    ObdiornikradiowyVenlQuor1Click();
    radio = dynamic_cast<TFormRadio*>(FormRadio);
    ASSERT_TRUE(radio);
    EXPECT_EQ(radio->NameForRecord(1).isEmpty(), false);
    RemoteRecord r;
    r.Serial = saved[1].Serial;
    EXPECT_EQ(NameForRecord(r, radio->Names()), QStringLiteral("Garaż"));
}

// ---------------------------------------------------------------------------
// Changes the receiver does not hold yet (a remote learned, given other
// channels or deleted, a channel time typed) are asked about once before the
// window's list goes, whichever way it goes: "Tak" writes them to the
// receiver and the way goes on once they are written, "Nie" lets them go,
// "Anuluj" leaves the window, its list and its link as they were.

const QString kChangesQuestion =
    QStringLiteral("Zmiany listy pilotów lub czasów kanałów nie są zapisane w sterowniku.\rZapisać je do sterownika?");

class ReceiverChangesTest : public ReceiverSessionTest {
protected:
    void TearDown() override
    {
        if (FormTrevo) FormTrevo->CloseWindow();
        if (FormRbz) FormRbz->CloseWindow();
        if (FormDn) CloseServiceWindow(FormDn);
        if (FormZol) CloseServiceWindow(FormZol);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReceiverSessionTest::TearDown();
    }
    // The receiver window shows the receiver's two remotes, read, on an
    // open port (a way out before may have closed the window or the port).
    void ShowReadList()
    {
        if (!RsPortSettings.Open) OpenLink(RsPortSettings, false);
        ASSERT_EQ(RsPortSettings.Open, 1);
        main->ObdiornikradiowyVenlQuor1->trigger();
        radio = dynamic_cast<TFormRadio*>(FormRadio);
        ASSERT_TRUE(radio);
        Say(QStringLiteral("fill 2"));
        Say(QStringLiteral("set 0 14 0F 0A 05 09 00"));
        messages->Clear();
        ReadList();
        ASSERT_FALSE(radio->HasUnwrittenChanges());
    }
    // The questions asked (not the information and error boxes).
    QStringList Questions() const
    {
        QStringList asked;
        for (const auto& m : messages->Messages())
            if (m.buttons != MsgButtons::Ok) asked << m.text;
        return asked;
    }
    QStringList Errors() const
    {
        QStringList shown;
        for (const auto& m : messages->Messages())
            if (m.kind == MsgKind::Error) shown << m.text;
        return shown;
    }
    // What the window shows of its list, and what its table holds.
    QStringList Rows()
    {
        QStringList texts;
        for (int r = 0; r < Remotes()->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c <= 4; ++c) cells << Remotes()->Cells(c, r);
            texts << cells.join(u'|');
        }
        for (int r = 1; r <= 4; ++r) texts << Channels()->Cells(1, r);
        return texts;
    }
    static std::vector<std::array<uint8_t, 6>> TableEntries()
    {
        std::vector<std::array<uint8_t, 6>> entries;
        for (int n = 0; n <= 4; ++n) entries.push_back(RemoteTable[size_t(n)].Entry);
        return entries;
    }
    // The deferred messages of a transfer that ended (its end text) shown.
    void ShowPendingMessages()
    {
        test::WaitFor([] { return PendingInfoMessage.isEmpty() && PendingErrorMessage.isEmpty(); }, 5000);
    }
    QMdiSubWindow* SubWindow() const { return qobject_cast<QMdiSubWindow*>(radio->parentWidget()); }
    // Channel 1's time typed through its editor, left open.
    void TypeChannelTime(const char* keys)
    {
        TStringGrid* grid = Channels();
        ASSERT_TRUE(grid->SelectCell(1, 1));
        ASSERT_TRUE(grid->EditCurrentCell());
        ASSERT_TRUE(grid->CellEditor());
        QTest::keyClicks(grid->CellEditor(), QString::fromLatin1(keys));
    }
};

// A way the window's list goes, as the user gives it; true when it went on.
struct WayOut {
    const char* name;
    bool keepsWindow; // a receiver file opened over the list
    bool programEnd;  // its own question comes first
    std::function<bool(TForm1& main, const test::MessageRecorder& messages, const QString& dataFile)> run;
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class ReceiverWayOutTest : public ReceiverChangesTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ReceiverWayOutTest, ChangesAreAskedAboutOnceAndCancelLeavesTheWindowAsItWas)
{
    const WayOut& way = GetParam();
    // A receiver file to open, a data file to open from the recent files.
    ReadList();
    const QString listFile = tmp.path() + QStringLiteral("/lista.QV2");
    SaveDialogReturns(listFile);
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    radio->CloseWindow();
    const QString dataFile = data + QStringLiteral("dom.C04");
    MakeDataFile(4, data + QStringLiteral("dom"));

    struct Answer {
        const char* what;
        bool changed;
        MsgResult answer;
        bool goesOn, written;
    } answers[] = {
        {"Tak", true, MsgResult::Yes, true, true},
        {"Nie", true, MsgResult::No, true, false},
        {"Anuluj", true, MsgResult::Cancel, false, false},
        {"no change", false, MsgResult::No, true, false},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(std::string(way.name) + ", " + a.what);
        ASSERT_TRUE(NewDataSet(4)); // a data set of no changes under the window, no module window
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the windows it closed
        ASSERT_EQ(FormRbz, nullptr);
        ASSERT_EQ(FormTrevo, nullptr);
        ShowReadList();
        const auto read = RemoteTable[1].Entry; // as the receiver holds it
        if (a.changed) {
            radio->SG_PLTSetEditText(2, 1, QStringLiteral("1")); // remote 1 to channel 2
            radio->FillRemoteGrid();
            ASSERT_EQ(Remotes()->Cells(4, 1), QStringLiteral("Zmienione, do zapisania"));
        }
        const QStringList rows = Rows();
        const auto table = TableEntries();
        const std::array<bool, 3> inSync = {RemoteTable[0].InSync, RemoteTable[1].InSync, RemoteTable[2].InSync};
        TFormRadio* const window = radio;
        messages->Clear();
        if (way.programEnd) messages->QueueAnswer(MsgResult::Yes);
        if (a.changed) messages->QueueAnswer(a.answer);
        OpenDialogReturns(listFile);

        const bool wentOn = way.run(*main, *messages, dataFile);

        QStringList expected;
        if (way.programEnd) expected << QStringLiteral("Czy na pewno chcesz zamknąć program  ") + ProgramBaseName() +
                                            QStringLiteral("? \n");
        if (a.changed) expected << kChangesQuestion;
        EXPECT_EQ(Questions(), expected) << qPrintable(messages->Texts());
        EXPECT_EQ(wentOn, a.goesOn);
        EXPECT_EQ(SimEntry(1)[0] & 0x30, a.written ? 0x10 : 0x00) << "remote 1's channels in the receiver";
        if (a.written) EXPECT_TRUE(SimState().contains(QStringLiteral(" writes=1 "))) << qPrintable(SimState());
        if (!a.written) EXPECT_EQ(SimEntry(1), read) << "nothing written";
        if (a.goesOn) {
            EXPECT_EQ(FormRadio != nullptr, way.keepsWindow);
            EXPECT_TRUE(Errors().isEmpty()) << qPrintable(messages->Texts());
        } else {
            // Everything as it was: the window in front, its list, its link.
            ASSERT_EQ(FormRadio, static_cast<RadioReceiverServices*>(window));
            EXPECT_TRUE(radio->IsShowing());
            EXPECT_EQ(main->MdiArea()->activeSubWindow(), SubWindow());
            EXPECT_EQ(Rows(), rows);
            EXPECT_EQ(TableEntries(), table);
            EXPECT_EQ(RemoteTable[1].InSync, inSync[1]);
            EXPECT_TRUE(radio->HasUnwrittenChanges());
            EXPECT_EQ(TheLinkClient(), static_cast<LinkClient*>(radio));
            EXPECT_EQ(RsPortSettings.Open, 1);
            EXPECT_EQ(RsPortSettings.Speed, 2);
            EXPECT_EQ(RsPortSettings.Parity, 0);
            EXPECT_TRUE(radio->Link().PollRunning());
            EXPECT_TRUE(radio->Idle());
            EXPECT_EQ(PanelType, 4) << "the open data set stays";
            EXPECT_TRUE(DataFileName.isEmpty());
            EXPECT_EQ(FormTrevo, nullptr);
            EXPECT_EQ(FormRbz, nullptr);
        }
        ShowPendingMessages();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReceiverWayOutTest,
    ::testing::Values(
        WayOut{"Nowy", false, false, [](TForm1& m, const test::MessageRecorder&, const QString&) {
                   m.IdleTick();
                   m.Zol1->trigger();
                   return PanelType == 80;
               }},
        WayOut{"Otworz", true, false, [](TForm1& m, const test::MessageRecorder& messages, const QString&) {
                   m.Otwrz1->trigger();
                   for (const auto& r : messages.Messages())
                       if (r.text == QStringLiteral("Odczytano plik danych.")) return true;
                   return false;
               }},
        WayOut{"RecentFile", false, false, [](TForm1& m, const test::MessageRecorder&, const QString& dataFile) {
                   RecentFiles = QStringList{dataFile};
                   m.Plik1Click();
                   m.f1Click(m.f1);
                   return DataFileName == QStringLiteral("dom.C04");
               }},
        WayOut{"GsmModule", false, false, [](TForm1& m, const test::MessageRecorder&, const QString&) {
                   m.IdleTick();
                   m.ModuTrevo1->trigger();
                   return FormTrevo != nullptr;
               }},
        WayOut{"RadioBase", false, false, [](TForm1& m, const test::MessageRecorder&, const QString&) {
                   m.IdleTick();
                   m.Radiobaza1->trigger();
                   return FormRbz != nullptr;
               }},
        WayOut{"ProgramEnd", false, true, [](TForm1& m, const test::MessageRecorder&, const QString&) { return m.FormClose(); }},
        WayOut{"CloseButton", false, false,
               [](TForm1&, const test::MessageRecorder&, const QString&) {
                   auto* sub = qobject_cast<QMdiSubWindow*>(FormRadio->Widget()->parentWidget());
                   sub->close();
                   return FormRadio == nullptr;
               }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// Each kind of change is asked about (a name is not: the receiver keeps no
// names, the name list keeps them), and "Tak" writes it to the receiver
// before the window goes: the times, the list, or both.
TEST_F(ReceiverChangesTest, EveryKindOfChangeIsWrittenByYesAndANameAloneAsksNothing)
{
    ReadList();
    const QString listFile = tmp.path() + QStringLiteral("/lista.QV2");
    SaveDialogReturns(listFile);
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    const auto count = [&] { return sim->Command(QStringLiteral("count"), QStringLiteral("COUNT ")); };
    const auto sequence = [](std::initializer_list<uint8_t> b) {
        std::array<uint8_t, 6> e{};
        std::copy(b.begin(), b.end(), e.begin());
        return e;
    };

    struct Kind {
        const char* what;
        std::function<void()> make;
        bool asked;
        std::function<void()> check; // the receiver after the window went
    } kinds[] = {
        {"a remote learned",
         [&] {
             Say(QStringLiteral("learn 123456"));
             Click("BitBtnNew");
             ASSERT_TRUE(test::WaitFor([] { return !FormNewPlt->TimerRunning(); }, 10000)) << qPrintable(LastTrace());
             Click(FormNewPlt, "BitBtn1");
             ASSERT_EQ(Remotes()->Cells(4, 3), QStringLiteral("Nowy, do zapisania"));
         },
         true,
         [&] {
             EXPECT_EQ(EntrySerial(SimEntry(3)), 123456u);
             EXPECT_EQ(count(), QStringLiteral("COUNT 3"));
         }},
        {"a remote deleted",
         [&] {
             ASSERT_TRUE(Remotes()->SelectCell(1, 1));
             messages->QueueAnswer(MsgResult::Ok);
             Click("BitBtnKas");
             ASSERT_EQ(Remotes()->Cells(4, 1), QStringLiteral("Skasowany, do zapisania"));
         },
         true, [&] { EXPECT_EQ(count(), QStringLiteral("COUNT 1")); }},
        {"a channel time being typed", [&] { TypeChannelTime("33"); }, true,
         [&] { EXPECT_EQ(SimEntry(0), sequence({0x14, 0x0F, 0x0A, 33, 0x09, 0x00})); }},
        {"a channel time and a remote's channels",
         [&] {
             TypeChannelTime("7");
             QTest::keyClick(Channels()->CellEditor(), Qt::Key_Return);
             radio->SG_PLTSetEditText(2, 2, QStringLiteral("1"));
         },
         true,
         [&] {
             EXPECT_EQ(SimEntry(0)[3], 7);
             EXPECT_EQ(SimEntry(2)[0] & 0x30, 0x10);
         }},
        {"a name", [&] { radio->SG_PLTSetEditText(1, 1, QStringLiteral("Brama")); }, false, [] {}},
        {"a receiver file opened",
         [&] {
             OpenDialogReturns(listFile);
             OpenCommand();
             ASSERT_EQ(messages->Messages().back().text, QStringLiteral("Odczytano plik danych."));
         },
         false, [] {}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        ShowReadList();
        const int writesBefore = SimState().section(QStringLiteral("writes="), 1).section(u' ', 0, 0).toInt();
        kind.make();
        if (HasFatalFailure()) return;
        messages->Clear();
        messages->QueueAnswer(MsgResult::Yes);
        SubWindow()->close();
        EXPECT_EQ(Questions(), kind.asked ? QStringList{kChangesQuestion} : QStringList{});
        EXPECT_EQ(FormRadio, nullptr) << "the window went";
        EXPECT_TRUE(Errors().isEmpty()) << qPrintable(messages->Texts());
        if (!kind.asked)
            EXPECT_EQ(SimState().section(QStringLiteral("writes="), 1).section(u' ', 0, 0).toInt(), writesBefore);
        kind.check();
        ShowPendingMessages();
    }
}

// "Tak" whose write does not complete (a silent receiver, a receiver pulled
// off the port while it is written) gives the way out up: the window, its
// list and its changes stay, and the next way out asks again.
TEST_F(ReceiverChangesTest, AWriteThatDoesNotCompleteKeepsTheWindowAndItsChanges)
{
    ShowReadList();
    radio->SG_PLTSetEditText(2, 1, QStringLiteral("1"));
    const auto wentNowhere = [&](const char* how, const QString& why) {
        SCOPED_TRACE(how);
        EXPECT_EQ(Questions(), QStringList{kChangesQuestion}) << qPrintable(messages->Texts());
        ASSERT_EQ(FormRadio, static_cast<RadioReceiverServices*>(radio));
        EXPECT_TRUE(radio->IsShowing());
        EXPECT_TRUE(radio->HasUnwrittenChanges());
        radio->FillRemoteGrid();
        EXPECT_EQ(Remotes()->Cells(4, 1), QStringLiteral("Zmienione, do zapisania"));
        EXPECT_EQ(TheLinkClient(), static_cast<LinkClient*>(radio));
        EXPECT_TRUE(radio->Idle());
        EXPECT_EQ(CommState, csIdle);
        ShowPendingMessages();
        EXPECT_TRUE(Errors().contains(why)) << qPrintable(messages->Texts());
    };
    const QString cut = QStringLiteral("\rZapis nie został dokończony: sterownik może mieć zapisaną tylko część danych.");
    const QString silent = QStringLiteral("Sterownik nie odpowiada.") + cut;

    const uint8_t panelType = PanelType;
    // A silent receiver: the write given up after its repeats.
    Say(QStringLiteral("silence on"));
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    SubWindow()->close();
    wentNowhere("the close button, a silent receiver", silent);
    // "Nowy": the data set's question does not come either.
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    main->IdleTick();
    main->Zol1->trigger();
    wentNowhere("Nowy, a silent receiver", silent);
    EXPECT_EQ(PanelType, panelType) << "no new data set";

    // The receiver answers again: asked again, written, the window goes.
    Say(QStringLiteral("silence off"));
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    main->Zol1->trigger();
    EXPECT_EQ(Questions(), QStringList{kChangesQuestion});
    EXPECT_EQ(PanelType, 80);
    EXPECT_EQ(FormRadio, nullptr);
    EXPECT_EQ(SimEntry(1)[0] & 0x30, 0x10);
    ShowPendingMessages();

    // The receiver pulled off the port while the change is written: the
    // port closed under the write ends it, with the port's own message and
    // what became of the write.
    ShowReadList();
    radio->SG_PLTSetEditText(2, 1, QStringLiteral("1"));
    Say(QStringLiteral("late 1 5000")); // the write's echo would come long after
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    messages->WhileShown([&](const MessageRequest& r) {
        if (r.text == kChangesQuestion) QTimer::singleShot(0, main, [&] { sim->Kill(); });
    });
    SubWindow()->close();
    messages->WhileShown({});
    wentNowhere("the close button, the receiver pulled off", QStringLiteral("Port Com1 został odłączony.") + cut);
    EXPECT_EQ(RsPortSettings.Open, 0) << "the port closed under the write";
}

} // namespace
} // namespace zel
