// The GSM module end to end: the program's wiring and main window, "Nowy" >
// GSM module, the module window with its link on the RS-232 port, the GSM
// module simulator on a pseudo-terminal at a speed of its own (the speed
// search must find it), identify, login, a full read compared with the
// module's memory, an edit landing at its offset, a write compared with the
// memory; corrupted, split, late and duplicated replies; a lost reply timed
// on the module's side, a module away for three seconds in a write, the
// user slow to answer the question after the login, a new data set
// written; a refused login, a silent module; the smaller module the same way.
#include "app/main_window.h"
#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "comm/gsm_link.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "editors/common/string_grid.h"
#include "modules/gsm_module_window.h"
#include "program_fixture.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace zel {
namespace {

class GsmModuleTest : public test::ProgramFixture {
protected:
    void Start(const QStringList& simArgs)
    {
        QStringList args = {QStringLiteral("--device"), QStringLiteral("gsm")};
        StartSimulator(args + simArgs);
        test::UseDevice(RsPortSettings, 1, sim->SlavePath());
        main->show();
        ASSERT_TRUE(ModuTrevo1Click());
        window = dynamic_cast<TFormTrevo*>(FormTrevo);
        ASSERT_TRUE(window);
        ASSERT_EQ(RsPortSettings.Open, 1) << "the GSM module command opens the RS-232 link";
    }
    void TearDown() override
    {
        if (FormTrevo) FormTrevo->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }
    QByteArray ModuleMemory()
    {
        const QString path = tmp.filePath(QStringLiteral("gsm.bin"));
        EXPECT_EQ(sim->Command(QStringLiteral("dump ") + path, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static QByteArray Image(int from, int count) { return QByteArray(reinterpret_cast<const char*>(PanelData.data()) + from, count); }
    QString Tail() const { return TraceLines().mid(std::max<qsizetype>(0, TraceLines().size() - 30)).join(u'\n'); }
    bool WaitForRead(int blocks)
    {
        return test::WaitFor([&] { return window->Link().DataVersion == window->Link().ModuleVersion &&
                                          !window->Link().DataVersion.isEmpty() && CommState == csIdle &&
                                          window->Link().GsmLastBlock == blocks - 1 && !window->Link().Transferring(); },
                             60000);
    }
    // Typed as the user types: the edit's content replaced key by key.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The installer types the module's communication code on the main page.
    void TypeCode(const QString& code)
    {
        auto* edit = window->findChild<QLineEdit*>(QStringLiteral("EditHdwnl"));
        ASSERT_TRUE(edit);
        Type(edit, code);
        ASSERT_EQ(Image(756, 6), code.toLatin1());
    }

    // The requests the module heard, oldest first: code, block (-1: none)
    // and when, in milliseconds on the monotonic clock.
    struct Heard {
        QString code;
        int block;
        double ms;
    };
    std::vector<Heard> HeardRequests()
    {
        std::vector<Heard> r;
        const QStringList words = sim->Command(QStringLiteral("heard"), QStringLiteral("HEARD")).split(u' ', Qt::SkipEmptyParts);
        for (const QString& w : words.mid(1)) {
            const QString request = w.section(u'@', 0, 0);
            r.push_back({request.left(2), request.size() > 3 ? request.mid(3).toInt(nullptr, 16) / 16 : -1, w.section(u'@', 1).toDouble()});
        }
        return r;
    }

    bool WaitForTransferEnd(int ms = 60000)
    {
        return test::WaitFor([&] { return !window->Link().Transferring() && CommState == csIdle; }, ms);
    }

    TFormTrevo* window = nullptr;
};

TEST_F(GsmModuleTest, FindsReadsEditsAndWritesTheLargerModule)
{
    Start({});
    messages->QueueAnswer(MsgResult::Yes); // read over the edited code: yes
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    EXPECT_EQ(GsmModuleBaud, 5) << "the speed search finds the module at 9600 baud";
    EXPECT_EQ(window->Link().ModuleVersion, QStringLiteral("4.05"));
    EXPECT_EQ(window->Link().ModuleIdentity.size(), 49);
    const QByteArray memory = ModuleMemory();
    ASSERT_EQ(memory.size(), 1024);
    EXPECT_EQ(Image(0, 1024), memory) << "the whole module read";
    EXPECT_EQ(PanelData, PanelDataCopy);
    EXPECT_TRUE(test::WaitFor([&] { return window->Link().ModuleLoggedIn && window->StatusText().contains(QStringLiteral("SIM300C")); }, 5000))
        << qPrintable(window->StatusText());
    // No code, password or PIN in the trace.
    const QString trace = TraceLines().join(u'\n');
    EXPECT_FALSE(trace.contains(QStringLiteral("32 34 36 38 31 30"))) << "the communication code's digits";
    EXPECT_TRUE(trace.contains(QStringLiteral("**")));

    // An edit on the main page lands at its offset and is written.
    auto* hs = window->findChild<QLineEdit*>(QStringLiteral("EditHS"));
    ASSERT_TRUE(hs);
    Type(hs, QStringLiteral("9876"));
    EXPECT_EQ(Image(762, 4), QByteArray::fromHex("9876FFFF"));
    auto* centre = window->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    ASSERT_TRUE(centre);
    Type(centre, QStringLiteral("48222"));
    EXPECT_EQ(Image(576, 8), QByteArray::fromHex("48222FFFFFFFFFFF"));
    ToolButtonWRClick();
    ASSERT_TRUE(test::WaitFor([&] { return CommState == csIdle && !window->Link().Transferring() && PanelData == PanelDataCopy; }, 60000))
        << qPrintable(Tail());
    EXPECT_EQ(ModuleMemory(), Image(0, 1024)) << "the module holds what was written";
    EXPECT_TRUE(messages->Messages().empty() || messages->Messages().size() == 1) << qPrintable(messages->Texts());
}

TEST_F(GsmModuleTest, SavedModuleDataReopensWithItsVersionAsksBeforeAReadAndIsWrittenBack)
{
    Start({});
    messages->QueueAnswer(MsgResult::Yes);
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    const QString path = data + QStringLiteral("/trevo.CF0");
    SaveDialogReturns(path);
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    const QString file = data + QStringLiteral("/trevo.CF4");
    ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
    const QByteArray saved = Image(0, 1024);

    // Reopened: the data's version comes from the file's tag; the module is
    // identified again and logs in, but the read waits for the user's yes.
    PanelData[900] ^= 0xFF;
    messages->Clear();
    OpenDialogReturns(file);
    OpenCommand();
    ASSERT_TRUE(FormTrevo);
    EXPECT_EQ(FormTrevo->DataVersion(), QStringLiteral("4.05"));
    EXPECT_EQ(Image(0, 1024), saved);
    ASSERT_TRUE(test::WaitFor([&] { return window->Link().ModuleLoggedIn; }, 20000)) << qPrintable(Tail());
    ASSERT_TRUE(test::WaitFor([&] { return !messages->Messages().empty(); }, 5000));
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Odczytać"))) << qPrintable(messages->Texts());
    EXPECT_EQ(window->Link().ReadBlockIndex, -1) << "answered no: no read over the opened data";

    // An edit from the reopened file is written to the module.
    auto* pager = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_TRUE(pager);
    Type(pager, QStringLiteral("77"));
    EXPECT_EQ(Image(810, 2), QByteArray::fromHex("77FF"));
    ToolButtonWRClick();
    ASSERT_TRUE(test::WaitFor([&] { return !window->Link().Transferring() && PanelData == PanelDataCopy; }, 60000))
        << qPrintable(Tail());
    EXPECT_EQ(sim->Command(QStringLiteral("peek 810 2"), QStringLiteral("PEEK")), QStringLiteral("PEEK 810 77 FF"));

    // Closing the window during a read ends it and puts CommState back.
    ToolButtonRdClick();
    ASSERT_TRUE(test::WaitFor([&] { return window->Link().ReadBlockIndex >= 3; }, 10000));
    EXPECT_EQ(CommState, csRsRead);
    FormTrevo->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FormTrevo);
    EXPECT_EQ(CommState, csIdle);
    window = nullptr;
}

TEST_F(GsmModuleTest, EditsOnTheNotificationAndControlPagesLandAtTheirOffsetsAndAreWritten)
{
    Start({QStringLiteral("--line"), QStringLiteral("19200,8N1")});
    messages->QueueAnswer(MsgResult::Yes);
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    auto grid = [&](const char* name) {
        auto* g = window->findChild<TStringGrid*>(QString::fromLatin1(name));
        EXPECT_TRUE(g) << name;
        return g;
    };
    auto type = [&](TStringGrid* g, int col, int row, const QString& text) {
        ASSERT_TRUE(g->SelectCell(col, row)) << col << "," << row;
        ASSERT_TRUE(g->EditCurrentCell());
        ASSERT_TRUE(g->CellEditor());
        g->CellEditor()->selectAll();
        QTest::keyClick(g->CellEditor(), Qt::Key_Delete);
        QTest::keyClicks(g->CellEditor(), text);
        QTest::keyClick(g->CellEditor(), Qt::Key_Return);
    };
    auto space = [&](TStringGrid* g, int col, int row) {
        ASSERT_TRUE(g->SelectCell(col, row)) << col << "," << row;
        QTest::keyClick(g, Qt::Key_Space);
    };

    window->ShowPage(QStringLiteral("TabSheet2"));
    // Phone 2's number, its "Kom.x2" mark, the code of phone 3 for input 2 violated.
    type(grid("ST_telPow"), 2, 2, QStringLiteral("6001"));
    EXPECT_EQ(Image(592, 8), QByteArray::fromHex("6001FFFFFFFFFFFF"));
    const uint8_t twice = PanelData[877];
    space(grid("ST_telPow"), 3, 2);
    EXPECT_EQ(PanelData[877], twice ^ 0x02);
    const uint8_t codes = PanelData[865];
    space(grid("SG_pow"), 3, 3);
    EXPECT_NE(PanelData[865] & 0x30, codes & 0x30) << "phone 3's pair of input 2 violated stepped";
    EXPECT_EQ(PanelData[865] & 0xCF, codes & 0xCF) << "only that pair";
    type(grid("SG_pow"), 5, 9, QStringLiteral("Linia padla"));
    EXPECT_EQ(Image(256, 32), QByteArray("Linia padla").leftJustified(32, ' ')) << "4.05 pads texts with blanks";

    window->ShowPage(QStringLiteral("TabSheet4"));
    type(grid("SG_ster"), 1, 21, QStringLiteral("STAN"));
    EXPECT_EQ(Image(732, 6), QByteArray("STAN  "));
    type(grid("SG_ster"), 2, 19, QStringLiteral("1234"));
    EXPECT_EQ(Image(834, 2), QByteArray::fromHex("1234"));
    EXPECT_FALSE(grid("SG_ster")->SelectCell(1, 19)) << "row 19 has no SMS text";
    space(grid("SG_we"), 3, 6); // input 3 becomes the blocking input
    EXPECT_EQ(PanelData[877] & 0xE0, 0x40);
    type(grid("SG_wy"), 2, 1, QStringLiteral("300"));
    EXPECT_EQ(PanelData[860], 255) << "an output time is limited to 255";

    ToolButtonWRClick();
    ASSERT_TRUE(test::WaitFor([&] { return !window->Link().Transferring() && PanelData == PanelDataCopy; }, 60000))
        << qPrintable(Tail());
    EXPECT_EQ(ModuleMemory(), Image(0, 1024));
}

TEST_F(GsmModuleTest, ReadSurvivesCorruptedSplitLateDuplicatedLostAndShortReplies)
{
    Start({QStringLiteral("--line"), QStringLiteral("19200,8N1")});
    messages->QueueAnswer(MsgResult::Yes);
    // Faults counted from the first reply: identify, logins, then blocks.
    sim->Command(QStringLiteral("corrupt 8 5"), QStringLiteral("OK"));
    sim->Command(QStringLiteral("split 12 9 200"), QStringLiteral("OK"));
    sim->Command(QStringLiteral("late 16 700"), QStringLiteral("OK"));
    sim->Command(QStringLiteral("duplicate 20"), QStringLiteral("OK"));
    sim->Command(QStringLiteral("drop 26"), QStringLiteral("OK"));
    sim->Command(QStringLiteral("truncate 30"), QStringLiteral("OK"));
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    EXPECT_EQ(GsmModuleBaud, 6);
    EXPECT_EQ(Image(0, 1024), ModuleMemory());
    const QString trace = TraceLines().join(u'\n');
    EXPECT_TRUE(trace.contains(QStringLiteral("Rx bad CRC"))) << "the corrupted reply was seen and dropped";
    EXPECT_TRUE(trace.contains(QStringLiteral("odrzucona"))) << "the short reply was refused";
}

// A reply late past its block's repeat comes right before the answer of a
// later block, and that answer too soon after the next request to be its
// own: the late reply may not be stored as that block, nor its answer
// refused as the extra one. Every reply is held 200 ms (a reply complete
// some 354 ms after its request at 4800 baud, the request on the wire 73 ms
// after it is given to the port); the late one is let go 817 ms after its
// request was heard: after the tick's repeat (500 ms) was answered (854 ms),
// in the gap before the next request is heard, so that the module holds the
// next answer behind it and both come together.
TEST_F(GsmModuleTest, AReplyLatePastItsRepeatIsNeverStoredAsALaterBlock)
{
    Start({});
    ASSERT_EQ(sim->Command(QStringLiteral("delay 200"), QStringLiteral("OK")).left(2), QStringLiteral("OK"));
    messages->QueueAnswer(MsgResult::Yes);
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(test::WaitFor([&] { return window->Link().ReadBlockIndex >= 10; }, 60000)) << qPrintable(Tail());
    ASSERT_EQ(sim->Command(QStringLiteral("late 1 817"), QStringLiteral("OK")), QStringLiteral("OK late"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    EXPECT_EQ(Image(0, 1024), ModuleMemory());
    EXPECT_TRUE(TraceLines().join(u'\n').contains(QStringLiteral("jeszcze raz")))
        << "the blocks after the one asked again are asked once more";
}

// A reply lost on the way costs its block's repeat and nothing more: the
// next block is asked as soon as the repeat's reply is in, and no block is
// asked twice for looking like the one before (blocks 22 to 35 of the
// module hold the same bytes).
TEST_F(GsmModuleTest, ALostReplyCostsOnlyItsRepeatAndTheNextBlockGoesAtOnce)
{
    Start({});
    ASSERT_EQ(sim->Command(QStringLiteral("lose 32"), QStringLiteral("OK")), QStringLiteral("OK lose"));
    messages->QueueAnswer(MsgResult::Yes);
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    EXPECT_EQ(Image(0, 1024), ModuleMemory());
    const std::vector<Heard> heard = HeardRequests();
    std::map<int, int> asked;
    int repeat = -1, next = -1;
    for (int i = 0; i < int(heard.size()); ++i) {
        if (heard[size_t(i)].code != QLatin1String("03")) continue;
        const int block = heard[size_t(i)].block;
        ++asked[block];
        if (block == 32) repeat = i;
        if (block == 33 && next < 0) next = i;
    }
    for (int block = 0; block < 64; ++block) EXPECT_EQ(asked[block], block == 32 ? 2 : 1) << "block " << block;
    ASSERT_TRUE(repeat >= 0 && next > repeat);
    // From the repeat heard to the next request heard: the reply of 39
    // characters, the serial link's 50 ms before a request, the request of
    // 11 characters; and room for a loaded machine, well below a tick.
    const double charMs = 10000.0 / BaudRateOf(RsPortSettings.Speed);
    const double gap = heard[size_t(next)].ms - heard[size_t(repeat)].ms;
    EXPECT_LT(gap, (39 + 11) * charMs + TSerialPort::kSendDelayMs + 250) << "ms from block 32 asked again to block 33";
}

// The module identified again (here as a saved data file is opened over
// it; as well after a silence, or in a write): the title strip says so at
// once; the modem format lists refilled by its GSM engine go on showing the
// data's format, also while the question after the login is open, and
// nothing is stored.
TEST_F(GsmModuleTest, TheModemFormatShowsTheDatasOwnWhenTheModuleIsIdentifiedAgain)
{
    Start({});
    messages->QueueAnswer(MsgResult::Yes);
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    auto* format = window->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_TRUE(format);
    const QString chosen = QStringLiteral("1200 V.22");
    ASSERT_GT(format->findText(chosen), 0);
    format->setFocus();
    for (int i = 0; i < format->count() && format->currentText() != chosen; ++i) QTest::keyClick(format, Qt::Key_Down);
    ASSERT_EQ(format->currentText(), chosen);
    ASSERT_EQ(PanelData[882], format->findText(chosen)) << "the user's choice is in the image";
    SaveDialogReturns(data + QStringLiteral("/trevo.CF0"));
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    const auto image = PanelData;

    bool asked = false, unchanged = false;
    QString shown;
    messages->WhileShown([&](const MessageRequest& r) {
        if (!r.text.contains(QStringLiteral("Odczytać"))) return;
        asked = true;
        shown = format->currentText();
        unchanged = PanelData == image;
    });
    messages->Clear();
    messages->QueueAnswer(MsgResult::No);
    OpenDialogReturns(data + QStringLiteral("/trevo.CF4"));
    OpenCommand();
    EXPECT_EQ(window->StatusText().toStdString(), "Trevo - brak połączenia ") << "the strip says at once what the link does";
    ASSERT_TRUE(test::WaitFor([&] { return asked; }, 20000)) << qPrintable(Tail()) << qPrintable(messages->Texts());
    messages->WhileShown({});
    EXPECT_EQ(shown.toStdString(), chosen.toStdString()) << "while the question is open";
    EXPECT_TRUE(unchanged) << "the lists' refill stores nothing";
    EXPECT_EQ(format->currentText().toStdString(), chosen.toStdString());
    EXPECT_EQ(PanelData, image);
}

// Three seconds of silence in the middle of a write: the module is
// identified and logged in again and the write goes on at its block; the
// speed is not searched meanwhile.
TEST_F(GsmModuleTest, AWriteGoesOnAtItsBlockWhenTheModuleIsBackFromThreeSecondsOfSilence)
{
    Start({});
    messages->QueueAnswer(MsgResult::Yes);
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    const int baud = GsmModuleBaud;
    // Edits in blocks the write reaches after the silence (36 and 47).
    auto* centre = window->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    auto* hs = window->findChild<QLineEdit*>(QStringLiteral("EditHS"));
    ASSERT_TRUE(centre && hs);
    Type(centre, QStringLiteral("48222"));
    Type(hs, QStringLiteral("9876"));
    ASSERT_NE(ModuleMemory(), Image(0, 1024));
    messages->Clear();
    ToolButtonWRClick();
    ASSERT_TRUE(test::WaitFor([&] { return window->Link().WriteBlockIndex >= 16; }, 20000)) << qPrintable(Tail());
    ASSERT_EQ(sim->Command(QStringLiteral("away 3000"), QStringLiteral("OK")), QStringLiteral("OK away"));
    ASSERT_TRUE(WaitForTransferEnd()) << qPrintable(Tail());
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    EXPECT_EQ(ModuleMemory(), Image(0, 1024)) << "the module holds the whole image";
    EXPECT_EQ(PanelData, PanelDataCopy);
    EXPECT_EQ(window->Link().DataVersion, QStringLiteral("4.05"));
    EXPECT_EQ(GsmModuleBaud, baud) << "no speed search while the write waited for its module";
    EXPECT_TRUE(TraceLines().join(u'\n').contains(QStringLiteral("moduł milczy")));
}

// The user takes his time over the question after the login, while the
// link runs on: one question, one read.
TEST_F(GsmModuleTest, OneQuestionALoginAndOneReadWhileTheUserTakesHisTimeToAnswer)
{
    Start({});
    int questions = 0;
    messages->WhileShown([&](const MessageRequest& r) {
        if (!r.text.contains(QStringLiteral("Odczytać"))) return;
        ++questions;
        QElapsedTimer shown;
        shown.start();
        test::WaitFor([&] { return shown.elapsed() >= 3000 && !window->Link().Transferring() && CommState == csIdle; }, 30000);
    });
    messages->QueueAnswer(MsgResult::Yes);
    messages->QueueAnswer(MsgResult::Yes);
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(WaitForRead(64)) << qPrintable(Tail());
    messages->WhileShown({});
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(sim->Command(QStringLiteral("state"), QStringLiteral("STATE")).contains(QStringLiteral(" reads=64 ")))
        << "the 64 blocks read once";
    EXPECT_TRUE(window->Link().ModuleLoggedIn);
}

// A new data set (no version) is written to the module the user declined
// to read, and takes the module's version.
TEST_F(GsmModuleTest, ANewDataSetIsWrittenToTheModuleAndTakesItsVersion)
{
    Start({});
    TypeCode(QStringLiteral("246810")); // the question after the login: no
    ASSERT_TRUE(test::WaitFor([&] { return window->Link().ModuleLoggedIn && !messages->Messages().empty(); }, 20000))
        << qPrintable(Tail());
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Odczytać"))) << qPrintable(messages->Texts());
    EXPECT_EQ(window->Link().ReadBlockIndex, -1);
    EXPECT_TRUE(window->Link().DataVersion.isEmpty());
    const QByteArray image = Image(0, 1024);
    messages->Clear();
    ToolButtonWRClick();
    EXPECT_TRUE(window->Link().Transferring()) << qPrintable(messages->Texts());
    ASSERT_TRUE(WaitForTransferEnd()) << qPrintable(Tail());
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    EXPECT_EQ(window->Link().DataVersion, QStringLiteral("4.05"));
    EXPECT_EQ(ModuleMemory(), image);
}

TEST_F(GsmModuleTest, RefusedLoginNeverReadsAndSilenceStepsTheSpeed)
{
    Start({QStringLiteral("--refuse-login"), QStringLiteral("on")});
    TypeCode(QStringLiteral("246810"));
    ASSERT_TRUE(test::WaitFor([&] { return window->Link().ModuleVersion == QStringLiteral("4.05"); }, 20000)) << qPrintable(Tail());
    const QString state = sim->Command(QStringLiteral("state"), QStringLiteral("STATE"));
    EXPECT_TRUE(test::WaitFor([&] { return sim->Command(QStringLiteral("state"), QStringLiteral("STATE")).contains(QStringLiteral("refused=2")); }, 10000));
    EXPECT_FALSE(window->Link().ModuleLoggedIn);
    EXPECT_EQ(window->Link().ReadBlockIndex, -1);
    EXPECT_TRUE(window->StatusText().contains(QStringLiteral("sprawdzam hasło komunikacji"))) << qPrintable(window->StatusText());
    // A status reply does not log in; a silent module steps the speed.
    sim->Command(QStringLiteral("silence on"), QStringLiteral("OK"));
    const int before = GsmModuleBaud;
    ASSERT_TRUE(test::WaitFor([&] { return GsmModuleBaud != before; }, 10000));
    EXPECT_EQ(GsmModuleBaud, before == 6 ? 4 : before + 1);
}

TEST_F(GsmModuleTest, ReadsEditsAndWritesTheSmallerModule)
{
    Start({QStringLiteral("--version"), QStringLiteral("1.09")});
    ASSERT_TRUE(WaitForRead(10)) << qPrintable(Tail());
    EXPECT_EQ(window->Link().ModuleVersion, QStringLiteral("1.09"));
    EXPECT_EQ(Image(0, 160), ModuleMemory().left(160));
    EXPECT_FALSE(TraceLines().join(u'\n').contains(QString::fromLatin1(Profile().smallGsmLoginCode.toLatin1().toHex(' ').toUpper())))
        << "the login code stays out of the trace";
    auto* centre = window->findChild<QLineEdit*>(QStringLiteral("MaskEdit5"));
    ASSERT_TRUE(centre);
    Type(centre, QStringLiteral("600700800"));
    EXPECT_EQ(Image(0, 8), QByteArray::fromHex("600700800FFFFFFF"));
    ToolButtonWRClick();
    ASSERT_TRUE(test::WaitFor([&] { return CommState == csIdle && !window->Link().Transferring() && PanelData == PanelDataCopy; }, 30000))
        << qPrintable(Tail());
    EXPECT_EQ(ModuleMemory().left(160), Image(0, 160));
}

// A data file of the larger module opened while the smaller one is
// connected: the pages keep the file's layout (the smaller module's page
// read the larger module's bytes as its own fields, and an edit there
// landed at the smaller layout's offsets), the write is refused, and a
// read takes the connected module's ten blocks and shows its page.
TEST_F(GsmModuleTest, DataOfTheLargerModuleStayInTheirLayoutWhileTheSmallerIsConnected)
{
    Start({QStringLiteral("--version"), QStringLiteral("1.09")});
    ASSERT_TRUE(WaitForRead(10)) << qPrintable(Tail());
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(tabs);
    const int trevo = tabs->indexOf(window->findChild<QWidget*>(QStringLiteral("TabSheet1")));
    const int paskor = tabs->indexOf(window->findChild<QWidget*>(QStringLiteral("TabSheetPaskor")));
    ASSERT_GE(trevo, 0);
    ASSERT_GE(paskor, 0);
    ASSERT_TRUE(tabs->isTabVisible(paskor));

    // A data file of a 4.05 module, its pager station number 77.
    window->SetDataVersion(QStringLiteral("4.05"));
    PanelData[810] = 0x77;
    PanelData[811] = 0xFF;
    const QString file = data + QStringLiteral("/larger.CF4");
    SaveDialogReturns(data + QStringLiteral("/larger.CF0"));
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    ASSERT_TRUE(QFile::exists(file));
    const QByteArray saved = Image(0, 1024);

    messages->Clear();
    messages->QueueAnswer(MsgResult::No); // no read over the opened file
    OpenDialogReturns(file);
    OpenCommand();
    ASSERT_TRUE(test::WaitFor([&] { return window->Link().ModuleLoggedIn && window->Link().ModuleVersion == QStringLiteral("1.09"); }, 20000))
        << qPrintable(Tail());
    ASSERT_TRUE(test::WaitFor([&] { return !messages->Messages().empty(); }, 5000));
    EXPECT_EQ(window->DataVersion(), QStringLiteral("4.05"));
    EXPECT_TRUE(tabs->isTabVisible(trevo)) << "the file's own pages";
    EXPECT_FALSE(tabs->isTabVisible(paskor));
    tabs->setCurrentIndex(trevo);
    auto* pager = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->text(), QStringLiteral("77"));

    messages->Clear();
    ToolButtonWRClick();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("4.05"))) << qPrintable(messages->Texts());
    EXPECT_FALSE(window->Link().Transferring());
    EXPECT_EQ(Image(0, 1024), saved) << "the opened data unchanged";

    ToolButtonRdClick();
    ASSERT_TRUE(WaitForRead(10)) << qPrintable(Tail());
    EXPECT_EQ(Image(0, 160), ModuleMemory().left(160));
    EXPECT_TRUE(tabs->isTabVisible(paskor)) << "the module's page once its data are read";
    EXPECT_FALSE(tabs->isTabVisible(trevo));
}

} // namespace
} // namespace zel
