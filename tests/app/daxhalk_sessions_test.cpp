// Dax and Halk panels over the modem-link frames, end to end: the program's
// own wiring and main window, its RS-232 port on the simulator's
// pseudo-terminal, a session up (CommState 9, LinkKind 3) and the main
// window's Read, Write and Read events commands. Checked: the image, the
// simulator's memory and request history, the event file, the deferred
// messages and the trace. A local Dax connection (LocalSession) drops the
// 300 ms pause of the modem states; the Halk cases run with it.
#include "program_fixture.h"
#include "link_clock_double.h"

#include "comm/new_codes_dialog.h"
#include <QTableWidget>
#include <QLineEdit>
#include "sim_process_support.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "comm/daxhalk_read_session.h"
#include "comm/daxhalk_write_session.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/serial_port.h"
#include "core/identifiers.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "events/event_files.h"
#include "events/event_list_window.h"
#include "platform/sounds.h"
#include "app/panel_commands.h"
#include "core/field_codecs.h"
#include "editors/common/string_grid.h"
#include "editors/dax/dax_editor_window.h"

#include <QCheckBox>
#include <QTest>

#include "core/my_tools.h"

#include <QRegularExpression>
#include <QTimer>

namespace zel {
namespace {

using test::SimProcess;
using test::TraceCount;
using test::TraceHas;
using test::WaitFor;

// One panel type to play: the simulator's device name, the type given to both NewDataSet and the
// simulator, and the bytes of data a full read or write covers.
struct PanelCase {
    const char* device;
    int type;
    int dataBytes; // (LastUnit + 1) * 16
};
// In units of 16 bytes these are 32, 48 and 52. A window covers 2^WB units, so at WB=3 the Dax
// takes four windows of eight, type 4 takes six, and type 6 takes six and a last one of four.
const PanelCase kDax{"dax", 100, 512};
const PanelCase kHalk4{"halk-modem", 4, 768};
const PanelCase kHalk6{"halk-modem", 6, 832};

// Each test calls Start, clicks a command of the main window, waits for the message that ends the
// session's work and then compares PanelData and PanelDataCopy with the simulator's memory and
// request history. The history is emptied by reading it, so a test's second command is judged by
// its own requests alone.
class DaxHalkSessions : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Shown, as the program shows it: its idle work runs from then on.
        main->show();
    }

    // A data set of the panel's type, a simulator playing the panel with an
    // image of that data set under a pattern, and a session up.
    void Start(const PanelCase& p, bool local, const QStringList& simArgs = {})
    {
        // The data set comes first because the parameter locations used below depend on the panel
        // type. A failed ASSERT in here leaves Start only, not the test that called it.
        ASSERT_TRUE(NewDataSet(p.type));
        ASSERT_EQ(PanelType, p.type);
        panel = p;
        image = QByteArray(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);
        const int panelId = ParamLocation(has_cent), computerId = ParamLocation(has_komp);
        ASSERT_EQ(computerId, IsDaxType(p.type) ? 123 : 219) << "where the panel checks the computer";
        // The first unit and everything from the panel identifier to the end of the three-byte
        // computer identifier keep the data set's values; the other bytes up to dataBytes get the
        // pattern. Byte 16 becomes 16 * 7 + 3 = 115. Neighbouring windows of 128 bytes differ by
        // 0x80 in the pattern, so a window stored in its neighbour's place shows up in the
        // comparison.
        for (int i = 16; i < p.dataBytes; ++i)
            if (i < panelId || i >= computerId + 3) image[i] = char((i * 7 + 3) & 0xFF);
        // The panel gets an identifier of its own, so that a read brings one the new data set did
        // not hold.
        image[panelId] = '\x5C';
        image[panelId + 1] = '\x71';
        image[panelId + 2] = '\x0E';
        const QString imagePath = tmp.path() + QStringLiteral("/panel.bin");
        {
            // The inner block closes the file, and so flushes it, before the simulator is started
            // on it.
            QFile f(imagePath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(image);
        }
        // The simulator's own options come last, for the cases that need stored events or a wrong
        // password.
        StartSimulator(QStringList{QStringLiteral("--device"), QLatin1String(p.device), QStringLiteral("--type"),
                                   QString::number(p.type), QStringLiteral("--line"), QStringLiteral("57600,8N1"),
                                   QStringLiteral("--image"), imagePath} +
                       simArgs);
        // The panel holds its own copy of what it was given (its adr_man).
        image = QByteArray::fromHex(Sim(QStringLiteral("peek 0 1024"), "PEEK ").mid(5).toLatin1());
        ASSERT_EQ(image.size(), kPanelDataSize);
        test::UseDevice(RsPortSettings, 1, sim->SlavePath());
        ASSERT_TRUE(OpenLink(CommLink::Rs, true)) << messages->Texts().toStdString() << TraceTail();
        // The session is declared up by hand, without going through a connection's opening
        // exchange. This has to follow OpenLink, which needs the port, and come before the first
        // command.
        CommState = csSessionIdle;
        LinkKind = 3;
        SessionConnected = true;
        LocalSession = local;
        History(); // cleared
    }
    QString Sim(const QString& command, const char* answer = "OK ")
    {
        return sim->Command(command, QString::fromLatin1(answer));
    }
    // The requests the panel got since the last call, "op:WB:NB".
    QStringList History()
    {
        // The answer is "HISTORY" and a space before the first request, hence the 8. With no
        // requests nothing is left after the cut and the list is empty, which the tests use to
        // prove that nothing was sent.
        const QString h = Sim(QStringLiteral("history"), "HISTORY");
        Sim(QStringLiteral("history clear"));
        return h.mid(8).split(u' ', Qt::SkipEmptyParts);
    }
    QByteArray PanelMemory(int from, int n)
    {
        // The five characters cut off are "PEEK "; the rest is hex, two digits a byte.
        return QByteArray::fromHex(Sim(QStringLiteral("peek %1 %2").arg(from).arg(n), "PEEK ").mid(5).toLatin1());
    }
    static QByteArray Image(const std::array<uint8_t, kPanelDataSize>& a, int n)
    {
        return QByteArray(reinterpret_cast<const char*>(a.data()), n);
    }
    // Waits for the session's deferred message box with that text.
    bool Shown(const QString& text, int limitMs = 30000)
    {
        // The message comes from the event loop after the click has returned, so it has to be
        // waited for. The search covers all texts since the last Clear: a test that repeats a
        // command clears them first, or the earlier message would end the wait at once.
        return WaitFor([&] { return messages->Texts().contains(text); }, limitMs);
    }
    // The last lines of the trace, for a failure's message.
    static std::string TraceTail(int n = 40)
    {
        const QStringList lines = TraceLines();
        return lines.mid(std::max<int>(0, int(lines.size()) - n)).join(u'\n').toStdString();
    }
    bool Finished()
    {
        return WaitFor([] { return CommState == csSessionIdle && !SessionPauseRunning(); }, 30000);
    }
    void SaveDataSet(const QString& name)
    {
        SaveDialogReturns(data + name);
        ASSERT_TRUE(SaveAsCommand()) << messages->Texts().toStdString() << TraceTail();
    }
    static int Count(const QStringList& history, const QString& op)
    {
        // The pattern is anchored at the start and closed by the colon, so an operation is counted
        // by its whole name and never by a match inside another request.
        return int(history.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(op) + u':')).size());
    }

    PanelCase panel{};
    // What the panel holds after Start, read back from the simulator; the reads are compared with
    // this and not with the file written.
    QByteArray image;
    // Its list of shown windows tells the new-codes test that the dialog appeared.
    test::ModalCloser modals;
};

// The plain round trip: a read must fill both the data and its copy, and the write after it must
// send just the unit in which the two differ.
TEST_F(DaxHalkSessions, DaxReadThenAChangedUnitWrittenAndVerified)
{
    Start(kDax, true);
    main->ToolButtonRdClick();
    EXPECT_EQ(CommState, csSessionRead);
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali."))) << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(Image(PanelData, 512), image.left(512));
    EXPECT_EQ(Image(PanelDataCopy, 512), image.left(512));
    EXPECT_TRUE(UnsavedRead);
    EXPECT_EQ(History(), QStringList({"u:3:0", "u:3:0", "u:3:8", "u:3:8", "u:3:16", "u:3:16", "u:3:24", "u:3:24"}))
        << "every window read twice";
    // Eight requests but four of these lines: a window is taken once, after its two readings
    // agree.
    EXPECT_EQ(TraceCount(QStringLiteral("ODCZYT - odczytano: ")), 4);

    messages->Clear();
    // Byte 323, in unit 20. The XOR makes sure the value differs from the one read, whatever the
    // pattern put there.
    PanelData[20 * 16 + 3] ^= 0xFF;
    const uint8_t changed = PanelData[20 * 16 + 3];
    main->ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane do centrali."))) << messages->Texts().toStdString() << TraceTail();
    // A window is written by three requests, A5, Z and a u that reads it back. One R ends the
    // write, its unit number being the panel's unit count, 32 here.
    EXPECT_EQ(History(), QStringList({"A5:0:20", "Z:0:20", "u:0:20", "R:0:32"}));
    EXPECT_EQ(uint8_t(PanelMemory(20 * 16 + 3, 1)[0]), changed);
    EXPECT_EQ(PanelDataCopy[20 * 16 + 3], changed) << "the verified unit is the panel's now";
    EXPECT_FALSE(UnitChanged(20));
    EXPECT_TRUE(TraceHas(QStringLiteral("ModemWr: 4, NB=20 WB=0")));
    EXPECT_EQ(CommState, csSessionIdle);
}

// The same round trip through the editor: the read must reach the page already open, and a key
// press and a click on it must reach the panel.
TEST_F(DaxHalkSessions, TheDaxEditorShowsTheReadAndWhatItEditsIsWrittenAndVerified)
{
    Start(kDax, true);
    Dane1Click();
    auto* editor = dynamic_cast<TFormDax*>(FormDax);
    ASSERT_TRUE(editor);
    editor->ShowPage(QStringLiteral("TabSheetStr"));
    main->ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali."))) << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(Image(PanelData, 512), image.left(512));
    History(); // cleared
    // The read refreshed the page in view: zone B's membership row shows
    // the panel's byte.
    auto* zones = editor->findChild<TStringGrid*>(QStringLiteral("SG_Str"));
    const uint8_t zoneB = PanelData[ParamLocation(we_strefy1)];
    // Column c stands for bit c - 1 of the byte. A byte of 0x05 would mark columns 1 and 3 and
    // leave the other six empty.
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(zones->ShownText(c, 4), (zoneB >> (c - 1)) & 1 ? kFlagCellText : QString()) << c;

    // The user toggles input 8 of zone B and ticks "Zablok. alarm POŻAR".
    messages->Clear();
    // The key goes to the selected cell, so the grid takes the focus and the cell is selected
    // first. Column 8 is bit 7, the 0x80 checked below.
    zones->setFocus();
    ASSERT_TRUE(zones->SelectCell(8, 4));
    QTest::keyClick(zones, Qt::Key_Space);
    const int box = ParamLocation(opc_man);
    const uint8_t options = PanelData[box];
    editor->ShowPage(QStringLiteral("TabSheetStr"));
    auto* fire = editor->findChild<QCheckBox*>(QStringLiteral("CheckBox21"));
    ASSERT_TRUE(fire);
    fire->click();
    // The expected value is an XOR, as the pattern decides whether the box was ticked before the
    // click.
    EXPECT_EQ(PanelData[box], uint8_t(options ^ 0x80));
    EXPECT_EQ(PanelData[ParamLocation(we_strefy1)], uint8_t(zoneB ^ 0x80));
    // Both bytes lie in unit 2: only that unit is written, then verified.
    main->ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane do centrali."))) << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(History(), QStringList({"A5:0:2", "Z:0:2", "u:0:2", "R:0:32"}));
    // Comparing all 512 bytes also shows that the write left the other units as they were.
    EXPECT_EQ(PanelMemory(0, 512), Image(PanelData, 512));
    EXPECT_EQ(Image(PanelDataCopy, 512), Image(PanelData, 512));
    EXPECT_EQ(CommState, csSessionIdle);
}

// Without a read in the session there is no knowing what the panel holds, so the write offers to
// send everything and sends nothing until the answer is Yes.
TEST_F(DaxHalkSessions, AWriteOfDataNotReadInTheSessionAsksFirst)
{
    Start(kDax, true);
    // The answer is queued before the click because the question is put while the click is being
    // handled.
    messages->QueueAnswer(MsgResult::No);
    main->ToolButtonWRClick();
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Wykonać zapis wszystkich danych?")));
    EXPECT_TRUE(History().isEmpty()) << "nothing sent after a No";

    messages->QueueAnswer(MsgResult::Yes);
    main->ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane do centrali."))) << messages->Texts().toStdString() << TraceTail();
    const QStringList h = History();
    // Four windows of three requests each and the closing R, thirteen in all; a full write goes by
    // eight units where a changed unit goes alone.
    EXPECT_EQ(h, QStringList({"A5:3:0", "Z:3:0", "u:3:0", "A5:3:8", "Z:3:8", "u:3:8", "A5:3:16", "Z:3:16", "u:3:16",
                              "A5:3:24", "Z:3:24", "u:3:24", "R:0:32"}));
    EXPECT_EQ(PanelMemory(0, 512), Image(PanelData, 512));
    EXPECT_EQ(Image(PanelDataCopy, 512), Image(PanelData, 512));
    EXPECT_TRUE(UnsavedRead);

    // Written data are known: a write without a change asks again.
    messages->Clear();
    messages->QueueAnswer(MsgResult::No);
    main->ToolButtonWRClick();
    // The earlier question is the second line of this one, so only the longer text proves that the
    // data were found identical.
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Dane w komputerze i w centrali są identyczne.\r"
                                                          "Wykonać zapis wszystkich danych?")));
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(History().isEmpty());
}

// A Halk write first fetches the keypad addresses from the panel, so that addresses changed there
// since the read are not overwritten by the old ones. This case runs with the pauses of the modem
// states.
TEST_F(DaxHalkSessions, HalkOverTheModemStatesReadsAndWritesWithItsAdrManFromThePanel)
{
    Start(kHalk4, false);
    main->ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali."))) << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(Image(PanelData, 768), image.left(768));
    EXPECT_EQ(History().size(), 12) << "six windows of eight units, each twice";

    // The panel's keypad addresses change meanwhile; the write takes them.
    Sim(QStringLiteral("adr-man 0302"));
    messages->Clear();
    // Byte 480, the first of unit 30, well away from the addresses at bytes 242 and 243.
    PanelData[30 * 16] ^= 0x55;
    main->ToolButtonWRClick();
    EXPECT_EQ(CommState, csSessionRead) << "a Halk write begins with a read of the panel";
    EXPECT_TRUE(WriteRequested);
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane do centrali."))) << messages->Texts().toStdString() << TraceTail();
    // Unit 15 covers bytes 240 to 255 and so holds both address bytes; it is read twice like any
    // window. It is not written afterwards, as the new addresses go into the copy as well as the
    // data and leave no difference to send.
    EXPECT_EQ(History(), QStringList({"u:0:15", "u:0:15", "A5:0:30", "Z:0:30", "u:0:30", "R:0:48"}));
    EXPECT_EQ(PanelData[242], 0x03);
    EXPECT_EQ(PanelData[243], 0x02);
    EXPECT_EQ(PanelDataCopy[242], 0x03);
    EXPECT_EQ(uint8_t(PanelMemory(30 * 16, 1)[0]), PanelData[30 * 16]);
    EXPECT_FALSE(WriteRequested);
}

// The unit count is no multiple of eight: six windows reach unit 47, and the last four units go in
// a window of WB=2 starting at 48.
TEST_F(DaxHalkSessions, HalkFromType6WritesItsFiftyTwoUnits)
{
    Start(kHalk6, true);
    // Nothing was read in this session, so the full write has to be confirmed.
    messages->QueueAnswer(MsgResult::Yes);
    main->ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane do centrali."))) << messages->Texts().toStdString() << TraceTail();
    const QStringList h = History();
    // The addresses are fetched before a full write too.
    EXPECT_EQ(h.mid(0, 2), QStringList({"u:0:15", "u:0:15"}));
    EXPECT_EQ(h.filter(QStringLiteral("A5:")),
              QStringList({"A5:3:0", "A5:3:8", "A5:3:16", "A5:3:24", "A5:3:32", "A5:3:40", "A5:2:48"}));
    EXPECT_EQ(h.last(), QStringLiteral("R:0:52"));
    EXPECT_EQ(PanelMemory(826, 2), QByteArray("33")) << "a full write sends bytes 826 and 827 as \"3\" \"3\"";
    EXPECT_EQ(PanelMemory(0, 832), Image(PanelData, 832));
}

// The first read stores the whole list; the second must join on to it, without storing a known
// event twice and without a second separator.
TEST_F(DaxHalkSessions, EventReadsMergeTheNewEventsIntoTheEventFile)
{
    for (const PanelCase& p : {kDax, kHalk4}) {
        SCOPED_TRACE(p.device);
        Start(p, true, {QStringLiteral("--events"), QStringLiteral("40")});
        SaveDataSet(QStringLiteral("obiekt_") + QLatin1String(p.device) + QStringLiteral(".C") + HexText(p.type));
        const QString file = EventFilePath(EventFileName);
        messages->Clear();
        main->ToolButtonRdEvClick();
        ASSERT_TRUE(Shown(QStringLiteral("Odczytano listę zdarzeń centrali."))) << messages->Texts().toStdString() << TraceTail();
        QStringList h = History();
        EXPECT_EQ(h.first(), QStringLiteral("u:3:64")) << "no stored event: the whole ring from unit 64";
        EXPECT_EQ(h.size(), 16);
        EXPECT_EQ(ParseEventFile(ReadAll(file)).size(), 41u) << "a separator and the forty events";
        // The event list the command showed shows the events read.
        ASSERT_TRUE(FormEV && FormEV->isVisible());
        // The item is checked before it is used, since an empty cell of the table has no item. Row
        // 0 of the grid shows event 1 of the list.
        ASSERT_NE(FormEV->SGEV->item(0, 3), nullptr);
        EXPECT_FALSE(FormEV->SGEV->item(0, 3)->text().isEmpty());
        EXPECT_EQ(FormEV->SGEV->item(0, 3)->text(), EventGridCells(EventList, 1, EventBuffer.data()).cells[3]);

        // Three more events: the next read starts at the newest stored one.
        for (int i = 0; i < 3; ++i) Sim(QStringLiteral("event 1 %1").arg(i));
        // Taken before the second read, which brings newer events and with them another newest
        // address.
        const int newest = NewestEventAddress();
        messages->Clear();
        // The trace is emptied so that the lines looked for, and the one that must be missing,
        // belong to the second read.
        ClearTrace();
        main->ToolButtonRdEvClick();
        ASSERT_TRUE(Shown(QStringLiteral("Odczytano listę zdarzeń centrali."))) << messages->Texts().toStdString() << TraceTail();
        h = History();
        // Events begin at unit 64, so an address of 320 lies in unit 320 / 16 + 64 = 84. CapWindow
        // gives the window expected at that unit.
        EXPECT_EQ(h.first(), QStringLiteral("u:%1:%2").arg(CapWindow(uint16_t(newest / 16 + 64), 3)).arg(newest / 16 + 64));
        EXPECT_LT(h.size(), 16) << "stopped at the end marker";
        EXPECT_TRUE(TraceHas(QStringLiteral("ZDARZENIA - jast znacznik, koniec odczytu")));
        EXPECT_FALSE(TraceHas(QStringLiteral("ZDARZENIA - brak ciągłości")));
        // 41 from the first read and 3 new ones.
        EXPECT_EQ(ParseEventFile(ReadAll(file)).size(), 44u) << "only the three new events added";
        // Each pass needs a simulator, port and main window of its own. The SetUp after the last
        // pass matters too: the test framework calls TearDown once more when the test ends.
        TearDown();
        SetUp();
    }
}

// One fault of each kind must cost only the repetition it needs and leave the right data at the
// end.
TEST_F(DaxHalkSessions, ACorruptedByteAnNgAndAVerifyMismatchAreRetriedAndRecovered)
{
    Start(kDax, true);
    // The first reply's data byte 24 comes corrupted; the fifth request is refused.
    Sim(QStringLiteral("corrupt 1 40"));
    Sim(QStringLiteral("ng 5"));
    main->ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali."))) << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(Image(PanelData, 512), image.left(512));
    EXPECT_EQ(TraceCount(QStringLiteral("RD2<>RD1 !!!")), 1);
    EXPECT_EQ(TraceCount(QStringLiteral("Błąd komunikacji (1).")), 1);
    // Eight requests make a clean read. The differing pair needs a third reading to agree with the
    // second, and the refused request is sent again: one more each.
    EXPECT_EQ(History().size(), 10) << "two reads more";

    messages->Clear();
    PanelData[5 * 16 + 1] ^= 0x0F;
    Sim(QStringLiteral("verify-mismatch 1"));
    main->ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane do centrali."))) << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(TraceCount(QStringLiteral("RxRd: WR<>RD")), 1);
    // After the mismatch the whole group of A5, Z and u is repeated, not the reading back alone.
    EXPECT_EQ(History(), QStringList({"A5:0:5", "Z:0:5", "u:0:5", "A5:0:5", "Z:0:5", "u:0:5", "R:0:32"}));
    EXPECT_EQ(PanelMemory(0, 512), Image(PanelData, 512));
}

TEST_F(DaxHalkSessions, ALostReplyIsAskedAgainAfterTheTimeOut)
{
    Start(kDax, true);
    Sim(QStringLiteral("drop 3"));
    main->ToolButtonRdClick();
    // This case waits out the real 8 s, so the limit has to hold one time-out and the rest of the
    // read.
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali."), 20000)) << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout, cnt=0 ")), 1);
    EXPECT_EQ(TraceCount(QStringLiteral("Log: Brak odpowiedzi.")), 1);
    EXPECT_EQ(Image(PanelData, 512), image.left(512));
}

// The read must give up after a fixed number of repetitions, and a panel that is gone must also
// end the session.
TEST_F(DaxHalkSessions, APanelThatNeverAnswersEndsWithItsMessage)
{
    Start(kDax, true);
    Sim(QStringLiteral("silence on"));
    // The response time-out's 8 s pass on the test's clock, each once its
    // request is on the wire.
    test::ManualLinkClock clock;
    main->ToolButtonRdClick();
    // The loop stops as soon as the read is given up; the count after it shows that this took all
    // six time-outs and not fewer.
    for (int i = 0; i < 6 && CommState == csSessionRead; ++i) ASSERT_TRUE(clock.ExpireOnceWritten()) << i;
    EXPECT_EQ(clock.Expiries(), 6);
    ASSERT_TRUE(Shown(QStringLiteral("Centrala alarmowa nie odpowiada.")));
    // Silence drops the state below the session, whereas a panel that answers with refusals leaves
    // it at csSessionIdle.
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(TraceCount(QStringLiteral("ODCZYT 1, NB=00 WB=3")), 6) << "the request and five repetitions";
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("Odczytano dane centrali.")));
}

// A panel that falls silent in the middle of a read: the units it gave are
// not the data set's, which stays as it was with its unwritten edits.
TEST_F(DaxHalkSessions, AReadCutMidWayLeavesTheDataSetAsItWas)
{
    Start(kDax, true);
    // The identifiers (which the panel checks) stay; the rest differs from the panel.
    for (int i = 256; i < kPanelDataSize; ++i) PanelData[size_t(i)] = PanelDataCopy[size_t(i)] = uint8_t(0x3C ^ i);
    PanelData[300] ^= 0xFF;
    // These are copies by value, not references, and so keep the state from before the read.
    const auto dataBefore = PanelData;
    const auto copyBefore = PanelDataCopy;
    test::ManualLinkClock clock;
    main->ToolButtonRdClick();
    // Three windows are 384 bytes, so by now the read has taken the panel's bytes for the edited
    // unit as well; had they gone straight into the data set, the comparison below would fail.
    ASSERT_TRUE(WaitFor([&] { return TraceCount(QStringLiteral("ODCZYT - odczytano: ")) >= 3; })) << TraceTail();
    Sim(QStringLiteral("silence on"));
    for (int i = 0; i < 8 && CommState == csSessionRead; ++i) ASSERT_TRUE(clock.ExpireOnceWritten()) << i;
    ASSERT_TRUE(Shown(QStringLiteral("Centrala alarmowa nie odpowiada."))) << TraceTail();
    EXPECT_TRUE(PanelData == dataBefore) << "nothing of the cut read in the data set";
    EXPECT_TRUE(PanelDataCopy == copyBefore);
    EXPECT_FALSE(UnsavedRead);
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("Odczytano dane centrali.")));
}

// Refusals, unlike silence, come back at once, so it is a failure limit and not the time-out that
// ends the read and the write.
TEST_F(DaxHalkSessions, APanelThatAlwaysFailsEndsWithAMessageAndNeverReportsSuccess)
{
    Start(kDax, true);
    Sim(QStringLiteral("fail on"));
    main->ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Odczyt przerwany: centrala wielokrotnie odrzuciła żądanie lub odpowiedzi "
                                     "były przekłamane.")))
        << messages->Texts().toStdString() << TraceTail();
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(History().size(), kReadFailureLimit);
    // The window has shrunk from eight units to a single one, 2^0, under the repeated failures.
    EXPECT_EQ(MaxReadWindow, 0);
    EXPECT_FALSE(UnsavedRead);

    messages->Clear();
    // The failed read left this false, and a write of data not read would begin with a question.
    // Setting it lets the write go straight to the changed unit.
    UnsavedRead = true;
    PanelData[100] ^= 1;
    main->ToolButtonWRClick();
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("Zapis przerwany")); }))
        << messages->Texts().toStdString() << TraceTail();
    // Only the A5 requests are counted, each being the start of one attempt.
    EXPECT_EQ(Count(History(), QStringLiteral("A5")), kWriteFailureLimit);
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("Zapisano dane do centrali.")));
    // Byte 100 lies in unit 6. The unit must still count as changed, so that a later write sends
    // it.
    EXPECT_TRUE(UnitChanged(6));
    EXPECT_EQ(CommState, csSessionIdle);
    // A time-out left running would fire after the session's work had ended.
    EXPECT_FALSE(TmrRsTout().isActive());
}

// A refused password is not retried up to the general failure limits; it has its own, and read and
// write must both keep to it.
TEST_F(DaxHalkSessions, AWrongComputerPasswordEndsTheSession)
{
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        Start(kDax, true, {QStringLiteral("--wrong-password")});
        if (write) {
            UnsavedRead = true;
            PanelData[300] ^= 1;
            main->ToolButtonWRClick();
        } else {
            main->ToolButtonRdClick();
        }
        ASSERT_TRUE(Shown(QStringLiteral("Błędne hasło komputera."))) << messages->Texts().toStdString() << TraceTail();
        // Each refusal answers one request, so the history is exactly as long as the limit.
        EXPECT_EQ(History().size(), kPasswordRefusalsToEnd);
        EXPECT_EQ(LastPanelError, 4);
        EXPECT_EQ(TraceCount(QStringLiteral("Hasło komputera niepoprawne!!!")), kPasswordRefusalsToEnd);
        EXPECT_EQ(CommState, csSessionIdle);
        EXPECT_FALSE(TmrRsTout().isActive());
        TearDown();
        SetUp();
    }
}

// The identifier is changed after Start, so it is the read that brings in the factory value; the
// read itself must still succeed.
TEST_F(DaxHalkSessions, ARefusedPanelIdentifierAsksForNewCodes)
{
    Start(kDax, true);
    Sim(QStringLiteral("panel-id F8B3D0")); // a factory default
    main->ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali.")));
    // The dialog is not opened by the read but later, from the idle handler, so it needs a wait of
    // its own after the read's message.
    ASSERT_TRUE(WaitFor([&] { return modals.shown.contains(QStringLiteral("FormNewPswd")); }))
        << "the idle handler shows the new-codes dialog";
    EXPECT_FALSE(FormNewPswd->Edit3->isEnabled()) << "it keeps the image's computer identifier";
    EXPECT_FALSE(KeepComputerCode) << "until the dialog closes";
    EXPECT_FALSE(ProposeNewCodes);
}

} // namespace
} // namespace zel
