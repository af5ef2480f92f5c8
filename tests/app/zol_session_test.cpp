// A Zol panel through the whole program: the permanent forms and the
// program's wiring, the RS-232 port on the pseudo-terminal of the Zol panel
// simulator (zelmont_sim --device zol, version 1.08), a local session up as
// after the panel's handshake, and the main window's commands: read,
// changed-only write, write of everything, event reads into the event file;
// a corrupted byte, refusals and a lost reply retried and recovered; a panel
// that always fails and one that never answers ending with their messages.
#include "program_fixture.h"
#include "link_clock_double.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "comm/engines.h"
#include "comm/serial_port.h"
#include "core/link_trace.h"
#include "events/event_files.h"
#include "events/event_list_window.h"
#include "platform/sounds.h"
#include "sim_process_support.h"

#include <QTableWidget>
#include <QTimer>

using namespace zel;
using namespace zel::test;

namespace {

const QString kRead = QStringLiteral("Odczytano dane centrali.");
const QString kWritten = QStringLiteral("Zapisano dane do centrali.");
const QString kEvents = QStringLiteral("Odczytano listę zdarzeń centrali.");

struct ZolSessionTest : ProgramFixture {
    std::unique_ptr<ModalCloser> modals;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        modals = std::make_unique<ModalCloser>();
        StartSimulator({QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-version"), QStringLiteral("8")});
        UseDevice(RsPortSettings, 1, sim->SlavePath());
        MakeDataFile(80, data + QStringLiteral("Dom.C50"));
        RS2321Click();
        ASSERT_TRUE(PortOpen(CommLink::Rs)) << qPrintable(messages->Texts());
        // The local session as the handshake leaves it.
        ZolVersion = 8;
        LinkKind = 3;
        LocalSession = true;
        SessionConnected = true;
        CommState = csSessionIdle;
        UnsavedRead = false;
        ClearTrace();
        messages->Clear();
    }
    void TearDown() override
    {
        modals.reset();
        ProgramFixture::TearDown();
    }

    QString Sim(const QString& line, const QString& answer = QStringLiteral("OK "))
    {
        const QString a = sim->Command(line, answer);
        EXPECT_FALSE(a.isEmpty()) << qPrintable(line);
        return a;
    }
    // The panel's memory from offset, n bytes.
    QByteArray Memory(int offset, int n)
    {
        const QString a = Sim(QStringLiteral("get %1 %2").arg(offset).arg(n), QStringLiteral("GET "));
        return QByteArray::fromHex(a.section(u' ', 2).toLatin1());
    }
    static QByteArray Image(int offset, int n)
    {
        return QByteArray(reinterpret_cast<const char*>(PanelData.data()) + offset, n);
    }
    // Waits for the main window to show the message (the n-th time).
    bool Shown(const QString& text, int times = 1, int limitMs = 40000)
    {
        return WaitFor([&] { return messages->Texts().count(text) >= times; }, limitMs);
    }
    static QList<int> Blocks(const char* prefix)
    {
        QList<int> nbs;
        const QString p = QString::fromLatin1(prefix);
        for (const QString& l : TraceLines())
            if (l.startsWith(p)) nbs << l.mid(p.size()).toInt();
        return nbs;
    }
    static QList<int> Range(int from, int to)
    {
        QList<int> r;
        for (int nb = from; nb <= to; ++nb) r << nb;
        return r;
    }
    static int SessionLines(const QString& text)
    {
        int n = 0;
        for (const QString& l : TraceLines())
            if (l == QStringLiteral("Log: ") + text || l == QStringLiteral("Log+: ") + text) ++n;
        return n;
    }
};

TEST_F(ZolSessionTest, ReadThenWriteOfTheChangedBlocksOnly)
{
    Sim(QStringLiteral("set 40 C1C2C3C4"));
    Sim(QStringLiteral("set 300 0A0B0C"));
    Sim(QStringLiteral("set 470 77"));   // block 14: never read
    Sim(QStringLiteral("set 500 6566")); // block 15: read
    PanelData[470] = 0x11;

    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(UnsavedRead);
    EXPECT_EQ(Blocks("ODCZYT   , NB="), Range(0, 13) + QList<int>{15});
    EXPECT_EQ(Image(0, 448), Memory(0, 448));
    EXPECT_EQ(Image(480, 32), Memory(480, 32));
    EXPECT_EQ(PanelData[470], 0x11) << "block 14 is not read";
    EXPECT_EQ(PanelDataCopy[40], 0xC1);
    EXPECT_EQ(SessionLines(QStringLiteral("OK.")), 15);
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("ZolV1.08")) << "the connected panel's version";
    EXPECT_FALSE(TmrRsTout().isActive());

    // Changes in blocks 2 and 9, and one in block 15 that is never written.
    ClearTrace();
    PanelData[2 * 32 + 3] = 0x99;
    PanelData[9 * 32 + 31] = 0x98;
    PanelData[15 * 32] = 0x97;
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(kWritten)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(Blocks("ZAPIS, NB="), (QList<int>{2, 9}));
    EXPECT_TRUE(messages->Texts().count(QStringLiteral("Wykonać")) == 0) << "no question after a read";
    EXPECT_EQ(Memory(2 * 32, 32), Image(2 * 32, 32));
    EXPECT_EQ(Memory(9 * 32, 32), Image(9 * 32, 32));
    EXPECT_NE(Memory(15 * 32, 1), Image(15 * 32, 1));
    EXPECT_EQ(PanelDataCopy[2 * 32 + 3], 0x99);
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(Sim(QStringLiteral("count"), QStringLiteral("COUNT ")).contains(QStringLiteral(" wr=2 ")));
}

TEST_F(ZolSessionTest, WriteOfEverythingAfterTheQuestion)
{
    for (int i = 6; i < 448; ++i) PanelData[size_t(i)] = uint8_t(i * 3);
    messages->QueueAnswer(MsgResult::Yes);
    ToolButtonWRClick();
    EXPECT_TRUE(messages->Texts().startsWith(QStringLiteral("Wykonać zapis wszystkich danych?")));
    ASSERT_TRUE(Shown(kWritten)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(Blocks("ZAPIS, NB="), Range(0, 12));
    // The panel keeps its version text in bytes 0..5.
    EXPECT_EQ(Memory(6, 410), Image(6, 410));
    EXPECT_NE(Memory(416, 32), Image(416, 32)) << "block 13 is not part of everything";
    EXPECT_TRUE(UnsavedRead);
    EXPECT_EQ(PanelDataCopy[100], PanelData[100]);
}

TEST_F(ZolSessionTest, EventReadsMergeFromTheStoredNewestEvent)
{
    Sim(QStringLiteral("events clear"));
    Sim(QStringLiteral("events fill 26")); // slots 0..25, the newest at offset 100
    const QString path = EventFilePath(EventFileName);

    ToolButtonRdEvClick();
    ASSERT_TRUE(Shown(kEvents)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(Blocks("ODCZYT   , NB="), Range(32, 63)) << "nothing stored: the whole memory";
    const EventRecordList first = ParseEventFile(ReadAll(path));
    ASSERT_EQ(first.size(), 27u) << "a separator and the 26 events";
    EXPECT_TRUE(first.front().IsSeparator());
    EXPECT_EQ(first.back().address, 100);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first.back().event.data()), 4), Memory(1024 + 100, 4));
    EXPECT_EQ(CommState, csSessionIdle);
    // The event list the command showed shows the events read.
    ASSERT_TRUE(FormEV && FormEV->isVisible());
    ASSERT_NE(FormEV->SGEV->item(0, 3), nullptr);
    EXPECT_FALSE(FormEV->SGEV->item(0, 3)->text().isEmpty());
    EXPECT_EQ(FormEV->SGEV->item(0, 3)->text(), EventGridCells(EventList, 1, EventBuffer.data()).cells[3]);

    // Read again: from block 35, where the newest stored event lies, and
    // no further, since the end marker follows it there.
    ClearTrace();
    ToolButtonRdEvClick();
    ASSERT_TRUE(Shown(kEvents, 2));
    EXPECT_EQ(Blocks("ODCZYT   , NB="), QList<int>{35});
    EXPECT_EQ(ParseEventFile(ReadAll(path)), first);

    // Ten new events: blocks 35 and 36, and only the new ones are added.
    Sim(QStringLiteral("events fill 10"));
    ClearTrace();
    ToolButtonRdEvClick();
    ASSERT_TRUE(Shown(kEvents, 3));
    EXPECT_EQ(Blocks("ODCZYT   , NB="), (QList<int>{35, 36}));
    const EventRecordList third = ParseEventFile(ReadAll(path));
    ASSERT_EQ(third.size(), 37u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), third.begin()));
    EXPECT_EQ(third.back().address, 140);
    EXPECT_EQ(EventList.size(), 37u) << "the event list shows the file";
}

TEST_F(ZolSessionTest, ACorruptedByteAndRefusalsAreAskedAgainAndTheTransferCompletes)
{
    Sim(QStringLiteral("set 64 5152535455"));
    Sim(QStringLiteral("corrupt 3 20")); // the reply for block 2
    Sim(QStringLiteral("refuse 6"));     // the reply for block 4: "ng"
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(SessionLines(QStringLiteral("Powtarza...")), 2);
    EXPECT_EQ(Blocks("ODCZYT   , NB="), (Range(0, 2) + Range(2, 4) + Range(4, 13) + QList<int>{15}));
    EXPECT_EQ(Image(0, 448), Memory(0, 448));

    // A write whose block the panel asks for again ("wr" with 255).
    ClearTrace();
    PanelData[1 * 32] = 0x21;
    Sim(QStringLiteral("refuse 1"));
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(kWritten)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(Blocks("ZAPIS, NB="), (QList<int>{1, 1}));
    EXPECT_EQ(Memory(32, 1), QByteArray(1, '\x21'));

    // And one whose block it refuses ("ng").
    ClearTrace();
    PanelData[3 * 32] = 0x23;
    Sim(QStringLiteral("refuse 1 ng"));
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(kWritten, 2)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(Blocks("ZAPIS, NB="), (QList<int>{3, 3}));
    EXPECT_EQ(SessionLines(QStringLiteral("Powtarzam.")), 1);
    EXPECT_EQ(Memory(96, 1), QByteArray(1, '\x23'));
    EXPECT_EQ(CommState, csSessionIdle);
}

TEST_F(ZolSessionTest, ALostReplyIsAskedAgainAfterTheTimeOut)
{
    // Half of the reply for block 1 comes, the rest long after the time-out:
    // the trace shows what came without the block's bytes.
    Sim(QStringLiteral("split 2 10 7000"));
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead, 1, 60000)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout, cnt=0 modem_odczyt_")), 1);
    EXPECT_EQ(SessionLines(QStringLiteral("Brak odpowiedzi.")), 1);
    const QStringList dumped = TraceLines().filter(QStringLiteral("[01]rd"));
    ASSERT_EQ(dumped.size(), 1) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(dumped.first().count(QStringLiteral("[**]")), 6) << qPrintable(dumped.first());
    EXPECT_EQ(Image(0, 448), Memory(0, 448));
}

// Given up, a read or a write leaves the session idle, as every ended
// operation does: the next one starts from there.
TEST_F(ZolSessionTest, APanelThatAlwaysFailsEndsTheOperationWithAMessage)
{
    Sim(QStringLiteral("fail refuse"));
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zła jakość transmisji lub błędne hasło komputera !"))) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_FALSE(UnsavedRead);
    EXPECT_FALSE(messages->Texts().contains(kRead));
    EXPECT_EQ(Blocks("ODCZYT   , NB=").size(), kZolMaxFailuresInRow);

    // The same for a write whose every reply fails its check.
    messages->Clear();
    Sim(QStringLiteral("fail check"));
    UnsavedRead = true;
    PanelData[7] ^= 0x5A;
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Przerwano transmisję.")));
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_FALSE(messages->Texts().contains(kWritten));
    EXPECT_NE(PanelDataCopy[7], PanelData[7]) << "nothing counts as written";
}

// A panel that falls silent in the middle of a read: the blocks it gave are
// not the data set's, which stays as it was with its unwritten edits.
TEST_F(ZolSessionTest, AReadCutMidWayLeavesTheDataSetAsItWas)
{
    for (int i = 0; i < kPanelDataSize; ++i) PanelData[size_t(i)] = PanelDataCopy[size_t(i)] = uint8_t(0x3C ^ i);
    PanelData[40] ^= 0xFF;
    const auto dataBefore = PanelData;
    const auto copyBefore = PanelDataCopy;
    ManualLinkClock clock;
    ToolButtonRdClick();
    ASSERT_TRUE(WaitFor([] { return Blocks("ODCZYT OK, NB=").size() >= 3; }, 40000));
    Sim(QStringLiteral("silence on"));
    for (int i = 0; i < 8 && CommState == csSessionRead; ++i) ASSERT_TRUE(clock.ExpireOnceWritten()) << i;
    ASSERT_TRUE(Shown(QStringLiteral("Centrala alarmowa nie odpowiada.")));
    EXPECT_LT(Blocks("ODCZYT OK, NB=").size(), 15) << "the read was cut";
    EXPECT_TRUE(PanelData == dataBefore) << "nothing of the cut read in the data set";
    EXPECT_TRUE(PanelDataCopy == copyBefore);
    EXPECT_FALSE(UnsavedRead);
    EXPECT_FALSE(messages->Texts().contains(kRead));

    // A read that completes takes the panel's blocks whole.
    Sim(QStringLiteral("silence off"));
    CommState = csSessionIdle;
    messages->Clear();
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead, 1, 60000)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(Image(0, 448), Memory(0, 448));
}

TEST_F(ZolSessionTest, APanelThatNeverAnswersEndsWithTheTimeOutsMessage)
{
    Sim(QStringLiteral("silence on"));
    UnsavedRead = true;
    PanelData[7] ^= 0x5A;
    // The time-outs pass on the test's clock, each once its request is on the wire.
    ManualLinkClock clock;
    ToolButtonWRClick();
    for (int i = 0; i < 6 && CommState == csSessionWrite; ++i) ASSERT_TRUE(clock.ExpireOnceWritten()) << i;
    ASSERT_TRUE(Shown(QStringLiteral("Centrala alarmowa nie odpowiada.")));
    EXPECT_EQ(clock.Expiries(), 6);
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(Blocks("ZAPIS, NB=").size(), 6) << "the request and five repetitions";
    EXPECT_FALSE(messages->Texts().contains(kWritten));
    EXPECT_NE(PanelDataCopy[7], PanelData[7]);
}

} // namespace
