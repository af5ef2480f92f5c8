// The LCD keypad link end to end: the program's main window and wiring, the
// Halk editor's LCD keypad page and its buttons, the RS-232 port on the
// pseudo-terminal of the keypad simulator (4800 baud, 8 data bits, no
// parity), with a corrupted, a lost and a split reply in a read, a stray
// frame in a write, and a keypad that never answers.
#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "app/wiring.h"
#include "comm/link_control.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "editors/common/string_grid.h"
#include "core/users.h"
#include "editors/halk/halk_editor_window.h"
#include "editors/halk/lcd_keypad_protocol.h"
#include "platform/sounds.h"
#include "program_fixture.h"
#include "link_clock_double.h"
#include "test_support.h"
#include "grid_typing.h"

#include <QFile>
#include <functional>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::SimProcess;

class LcdKeypadLinkTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ResetLcdKeypadTransfer();
        StartSimulator({QStringLiteral("--device"), QStringLiteral("lcd")});
        PanelType = 4;
        test::UseDevice(RsPortSettings, 1, sim->SlavePath());
        main->show();
        main->Tag = 6666; // as after the login:
        main->IdleTick(); // the first idle opens the RS-232 link
        ASSERT_EQ(RsPortSettings.Open, 1);
        Dane1Click();
        editor = dynamic_cast<TFormDn*>(FormDn);
        ASSERT_TRUE(editor);
        editor->ShowPage(QStringLiteral("TabSheetLCD"));
        main->IdleTick();
        ClearTrace();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        ResetLcdKeypadTransfer();
    }
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = editor->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    void Click(const char* button)
    {
        auto* b = Find<QPushButton>(button);
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }
    // The transfer's end: the link idle and its message shown.
    bool WaitForTheEnd() { return test::WaitFor([&] { return CommState == csIdle && !messages->Messages().empty(); }, 100000); }
    QByteArray KeypadImage()
    {
        const QString path = tmp.filePath(QStringLiteral("keypad.bin"));
        EXPECT_EQ(sim->Command(QStringLiteral("dump ") + path, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static QByteArray Image(int k, int from, int count)
    {
        return QByteArray(reinterpret_cast<const char*>(LcdData[size_t(k - 1)].data()) + from, count);
    }
    QString Say(const char* command)
    {
        return sim->Command(QString::fromLatin1(command), QStringLiteral("OK "));
    }

    TFormDn* editor = nullptr;
};

TEST_F(LcdKeypadLinkTest, ReadOfAKeypadWithACorruptedALostAndASplitReply)
{
    ASSERT_EQ(Say("corrupt 5 3"), QStringLiteral("OK corrupt"));
    ASSERT_EQ(Say("drop 60"), QStringLiteral("OK drop"));
    ASSERT_EQ(Say("split 120 3 300"), QStringLiteral("OK split"));
    LcdData[1].fill(0xA5);
    Find<QTabBar>("TCNrLcd")->setCurrentIndex(1);
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1); // names and messages

    Click("BitBtn1");
    EXPECT_EQ(CommState, csLcdRead);
    EXPECT_EQ(RsPortSettings.Parity, 0) << "8 data bits without parity for the keypad";
    main->IdleTick();
    EXPECT_TRUE(Find<QPushButton>("BitBtn3")->isEnabled()) << "\"Przerwij\" while the transfer runs";
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(TraceLines().mid(TraceLines().size() - 20).join(u'\n'));

    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Odczytano dane manipulatora LCD strefy 2.\nLCD v.2.06"));
    const QByteArray keypad = KeypadImage();
    ASSERT_EQ(keypad.size(), kKeypadImageSize);
    EXPECT_EQ(Image(2, 0, 1552), keypad.left(1552));
    EXPECT_EQ(Image(2, 1552, 496), QByteArray(496, char(0xA5)));
    EXPECT_EQ(Image(1, 0, 16), QByteArray(16, '\0')) << "only the chosen keypad";
    EXPECT_EQ(RsPortSettings.Parity, 2) << "even parity again for the panel";
    EXPECT_EQ(test::TraceCount(QStringLiteral("Rs Timeout, cnt=0")), 2) << "the corrupted and the lost reply";
    // The page shows what was read.
    EXPECT_EQ(Find<TStringGrid>("SGwe")->Cells(1, 1), LcdNameText(LcdImage(2), LcdInputNamesOffset, 1));
    EXPECT_TRUE(Find<TStringGrid>("SGwe")->Cells(1, 1).startsWith(QStringLiteral("Wejscie 1")));
}

TEST_F(LcdKeypadLinkTest, WriteWithAStrayFrameAndACorruptedAcknowledgement)
{
    for (int i = 4; i < kKeypadImageSize; ++i) LcdData[0][size_t(i)] = uint8_t(i * 13);
    WriteLcdName(LcdImage(1), LcdInputNamesOffset, 1, QStringLiteral("Kuchnia"));
    LcdData[0][0] = 0x42;
    LcdData[0][1] = '9';
    ASSERT_EQ(Say("stray data 30"), QStringLiteral("OK stray"));
    ASSERT_EQ(Say("corrupt 80 1"), QStringLiteral("OK corrupt"));

    Click("BitBtn2");
    EXPECT_EQ(CommState, csLcdWrite);
    ASSERT_TRUE(WaitForTheEnd()) << qPrintable(TraceLines().mid(TraceLines().size() - 20).join(u'\n'));

    ASSERT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Zapisano dane manipulatora LCD strefy 1."));
    EXPECT_EQ(sim->Command(QStringLiteral("written"), QStringLiteral("WRITTEN ")),
              QStringLiteral("WRITTEN count=388 first=4 last=1548 repeated=1 missing=0"));
    EXPECT_TRUE(sim->Command(QStringLiteral("state"), QStringLiteral("STATE ")).startsWith(QStringLiteral("STATE phase=closed")));
    const QByteArray keypad = KeypadImage();
    EXPECT_EQ(keypad.mid(4, 1548), Image(1, 4, 1548));
    EXPECT_EQ(Image(1, 1, 3), QByteArray("206")) << "the keypad's own version";
    EXPECT_EQ(LcdData[0][0], 0x42);
    EXPECT_EQ(test::TraceCount(QStringLiteral("LCD Rx obca ramka: FF 24 ")), 1);
    EXPECT_EQ(RsPortSettings.Parity, 2);
}

TEST_F(LcdKeypadLinkTest, ASilentKeypadAnAbandonedTransferAndAPortThatCannotOpen)
{
    ASSERT_EQ(Say("silence on"), QStringLiteral("OK silence"));
    LcdData[2].fill(0x11);
    Find<QTabBar>("TCNrLcd")->setCurrentIndex(2);
    const QByteArray before = Image(3, 0, kKeypadImageSize); // as the options page shows it
    {
        // The time-outs pass on the test's clock, each once its request is on the wire.
        test::ManualLinkClock clock;
        Click("BitBtn1");
        for (int i = 0; i < 6 && CommState == csLcdRead; ++i) ASSERT_TRUE(clock.ExpireOnceWritten()) << i;
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_EQ(clock.Expiries(), 6);
    }
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Centrala alarmowa nie odpowiada."));
    EXPECT_EQ(messages->Messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(test::TraceCount(QStringLiteral("Rs Timeout, cnt=")), 6);
    EXPECT_EQ(test::TraceCount(QStringLiteral("LCD Tx: FF 22 00 00 ")), 6) << "block 0 and five repeats";
    EXPECT_EQ(Image(3, 0, kKeypadImageSize), before);
    main->IdleTick();
    EXPECT_EQ(RsPortSettings.Parity, 2) << "the idle handler puts even parity back";

    // "Przerwij" in the middle of a transfer; a late reply is not taken.
    messages->Clear();
    Click("BitBtn2");
    EXPECT_EQ(CommState, csLcdWrite);
    main->IdleTick();
    Click("BitBtn3");
    EXPECT_EQ(CommState, csIdle);
    main->IdleTick();
    EXPECT_EQ(RsPortSettings.Parity, 2);
    EXPECT_FALSE(Find<QPushButton>("BitBtn3")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("BitBtn1")->isEnabled()) << "a start button works again";

    // A port that cannot be opened is reported, and nothing starts.
    CloseLink(RsPortSettings);
    test::UseDevice(RsPortSettings, 1, tmp.filePath(QStringLiteral("no-such-port")));
    Click("BitBtn1");
    EXPECT_EQ(CommState, csIdle);
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text, QStringLiteral("Port:Com1 niedostępny lub już w użyciu!"));
}

// Closing the program asks to save what the keypad page brought into the
// data set: in a saved data set a name typed into a grid (entered, or still
// in its editor), as the information text being typed; in a new one, never
// saved, a keypad's data read, as it asks for data read from the panel.
TEST_F(LcdKeypadLinkTest, ClosingAsksToSaveWhatTheKeypadPageBroughtIn)
{
    const auto typeName = [this](bool enter) {
        auto* names = Find<TStringGrid>("SGwe");
        test::SelectGridCell(names, 1, 1);
        QTest::keyClick(names, Qt::Key_F2);
        QLineEdit* cell = names->CellEditor();
        ASSERT_TRUE(cell);
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("Drzwi front"));
        if (enter) QTest::keyClick(cell, Qt::Key_Return);
    };
    struct Case {
        const char* what;
        bool saved; // the data set has its file
        std::function<void()> change;
        QString question;
        MsgResult answer; // the answer that keeps the program
    } cases[] = {
        {"a name entered", true, [&] { typeName(true); }, QStringLiteral("Zapisać zmiany do pliku \"Sklep.C04\"?"),
         MsgResult::Cancel},
        {"a name still being typed", true, [&] { typeName(false); },
         QStringLiteral("Zapisać zmiany do pliku \"Sklep.C04\"?"), MsgResult::Cancel},
        {"the information text being typed", true,
         [&] {
             editor->ShowPage(QStringLiteral("TabSheetInfo"));
             auto* memo = Find<QPlainTextEdit>("Memo1");
             memo->setFocus();
             QTest::keyClicks(memo, QStringLiteral("Obiekt"));
         },
         QStringLiteral("Zapisać zmiany do pliku \"Sklep.C04\"?"), MsgResult::Cancel},
        {"a keypad read into a new data set", false,
         [&] {
             Find<QTabBar>("TCNrLcd")->setCurrentIndex(1);
             Click("BitBtn1");
             ASSERT_TRUE(WaitForTheEnd()) << qPrintable(TraceLines().mid(TraceLines().size() - 20).join(u'\n'));
         },
         QStringLiteral("Zapisać odczytane dane na dysku? "), MsgResult::Yes /* then Save as is cancelled */},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.saved) MakeDataFile(4, data + QStringLiteral("Sklep.C04"));
        else ASSERT_TRUE(NewDataSet(4));
        Dane1Click();
        editor = dynamic_cast<TFormDn*>(FormDn);
        ASSERT_TRUE(editor);
        editor->ShowPage(QStringLiteral("TabSheetLCD"));
        Find<QTabWidget>("PageControl1")->setCurrentIndex(1); // names and messages
        SaveDialogReturns(QString()); // Save as, when it comes, is cancelled
        messages->Clear();
        c.change();
        messages->Clear();
        messages->QueueAnswer(MsgResult::Yes); // close the program?
        messages->QueueAnswer(c.answer);       // save?
        EXPECT_FALSE(main->FormClose()) << "the program stays";
        ASSERT_EQ(messages->Messages().size(), 2u) << qPrintable(messages->Texts());
        EXPECT_EQ(messages->Messages()[1].text, c.question);
    }
    // A new data set has nothing read into it.
    ASSERT_TRUE(NewDataSet(4));
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    EXPECT_TRUE(main->FormClose());
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
}

} // namespace
} // namespace zel
