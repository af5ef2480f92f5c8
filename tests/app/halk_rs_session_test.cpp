// A Halk panel on its RS-232 cable, end to end: the panel simulator on one
// side of a pseudo-terminal, the whole program on the other (its permanent
// forms, its wiring, its idle handler), every operation started by the main
// window's command: read, write, event read, on-line mode, the connection
// dialog and the closing; with corrupted, refused, stray, repeated and
// missing replies.
#include "program_fixture.h"
#include "link_clock_double.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "comm/clock_dialog.h"
#include "comm/engines.h"
#include "comm/halk_keypad_window.h"
#include "comm/halk_rs_online.h"
#include "comm/halk_rs_protocol.h"
#include "comm/link_control.h"
#include "comm/online_requests.h"
#include "comm/rs_connection_dialog.h"
#include "comm/serial_port.h"
#include "comm/trouble_list_dialog.h"
#include "core/id_list_dialog.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "editors/halk/halk_editor_window.h"
#include "events/event_files.h"
#include "events/event_list_window.h"
#include "core/string_table.h"
#include "platform/sounds.h"

#include <QTableWidget>
#include <QCheckBox>
#include <QDateTime>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace zel;
using namespace zel::test;

namespace {

constexpr int kLongWait = 40000; // bounds a failing test only

struct HalkRsSession : ProgramFixture {
    // The simulator with its start options, the program with its forms, the
    // RS-232 port pointed at the simulator and opened by its command, and a
    // new data set of the type.
    void Boot(const QStringList& simOptions, int dataType = 6)
    {
        StartSimulator(QStringList{QStringLiteral("--device"), QStringLiteral("halk-rs")} + simOptions);
        main->show(); // as the program shows it: its idle work runs from then on
        ASSERT_TRUE(NewDataSet(dataType));
        UseDevice(RsPortSettings, 1, sim->SlavePath());
        RsPortSettings.Parity = 2;
        RS2321Click();
        ASSERT_EQ(RsPortSettings.Open, 1);
        messages->Clear();
        ClearTrace();
    }
    QByteArray SimMemory()
    {
        const QString path = tmp.path() + QStringLiteral("/sim-memory.bin");
        EXPECT_EQ(sim->Command(QStringLiteral("dump ") + path, QStringLiteral("OK dump")), QStringLiteral("OK dump"));
        return ReadAll(path);
    }
    QString Requests() { return sim->Command(QStringLiteral("requests"), QStringLiteral("REQUESTS ")); }
    void Sim(const QString& command) { ASSERT_FALSE(sim->Command(command, QStringLiteral("OK ")).isEmpty()) << qPrintable(command); }
    // The deferred message the main window showed, once it shows.
    bool Shown(const QString& text, int limit = kLongWait)
    {
        return WaitFor([&] { return messages->Texts().contains(text); }, limit);
    }
    bool ReadPanel()
    {
        ToolButtonRdClick();
        return Shown(QStringLiteral("Odczytano dane centrali."));
    }
    static QByteArray Image(const std::array<uint8_t, kPanelDataSize>& a)
    {
        return QByteArray(reinterpret_cast<const char*>(a.data()), int(a.size()));
    }
    static int Lines(const QString& part) { return int(TraceLines().filter(part).size()); }
};

TEST_F(HalkRsSession, ReadTakesThePanelsImageAndRefreshesTheOpenEditor)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    // The editor is open on its options page; the panel has "Drukowanie bieżące" on.
    Dane1Click();
    auto* editor = dynamic_cast<TFormDn*>(FormDn);
    ASSERT_NE(editor, nullptr);
    editor->ShowPage(QStringLiteral("TabSheetOpc"));
    auto* printing = editor->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    ASSERT_NE(printing, nullptr);
    EXPECT_FALSE(printing->isChecked());
    Sim(QStringLiteral("poke 11 10"));
    const QByteArray panel = SimMemory();

    ToolButtonRdClick();
    EXPECT_EQ(CommState, csRsRead);
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano dane centrali."))) << qPrintable(messages->Texts());
    EXPECT_EQ(Image(PanelDataCopy), panel);
    EXPECT_EQ(Image(PanelData), panel) << "the identifiers read are the data set's now";
    EXPECT_TRUE(printing->isChecked()) << "the open editor shows what was read";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(UnsavedRead);
    EXPECT_TRUE(DataFileName.isEmpty()) << "no data file belongs to this panel";
    EXPECT_EQ(PanelType, 6);
    EXPECT_EQ(Lines(QStringLiteral("Tx: [01]RD.PCF")), 4) << "blocks 0 to 3 of a version-6 panel";
    EXPECT_TRUE(messages->Texts().count(QStringLiteral("Odczytano")) == 1) << "one message";

    // No identifier or service code of the panel reaches the trace.
    const QString trace = TraceLines().join(u'\n');
    for (const char* secret : {"21 43 65", "78 9A BC", "12 34 56"}) EXPECT_FALSE(trace.contains(QLatin1String(secret))) << secret;
    EXPECT_EQ(Lines(QStringLiteral("** ** ** ** ** **")), 1) << "the two identifiers of block 0, masked";
}

TEST_F(HalkRsSession, ReadOfAPanelWithAVersionFourImageTakesThreeBlocks)
{
    Boot({QStringLiteral("--version"), QStringLiteral("04")}, 4);
    ASSERT_TRUE(ReadPanel()) << qPrintable(messages->Texts());
    EXPECT_EQ(Lines(QStringLiteral("Tx: [01]RD.PCF")), 3);
    EXPECT_EQ(Image(PanelDataCopy).left(768), SimMemory().left(768));
    EXPECT_EQ(PanelType, 4);
}

// A read of a panel that no data file belongs to, while another
// installation's data file is open (of the panel's version, or of another):
// what only that file brought goes with its name, so that neither the
// printout, the event texts nor the next save carry its names, address and
// phone number. An unnamed data set keeps what the user typed into it.
TEST_F(HalkRsSession, AReadMatchingNoDataFileStartsANewDataSet)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    const struct {
        int type;
        const char* file; // empty: an unnamed data set
        bool cleared;
    } cases[] = {{6, "inna", true}, {4, "starsza", true}, {6, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(NewDataSet(c.type));
        for (int i = 0; i < 6; ++i) PanelData[size_t(216 + i)] = uint8_t(0xA0 + i); // not the panel's codes
        InfoText.fill(0);
        InfoText[1] = 'Q';
        LcdData[0][1174] = 'W';
        LcdData[3][5] = 'X';
        PanelPhoneNumber = QStringLiteral("7059");
        if (*c.file) {
            SaveDialogReturns(data + QLatin1String(c.file));
            ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
        }
        messages->Clear();
        ASSERT_TRUE(ReadPanel()) << qPrintable(messages->Texts());
        EXPECT_TRUE(DataFileName.isEmpty());
        EXPECT_EQ(PanelType, 6);
        EXPECT_EQ(Image(PanelData), SimMemory());
        EXPECT_EQ(InfoText[1], c.cleared ? 0 : 'Q');
        EXPECT_EQ(LcdData[0][1174], c.cleared ? 0 : 'W');
        EXPECT_EQ(LcdData[3][5], c.cleared ? 0 : 'X');
        EXPECT_EQ(PanelPhoneNumber, c.cleared ? QString() : QStringLiteral("7059"));
    }
}

TEST_F(HalkRsSession, ReadOfAPanelThatHasADataFileOpensItWithThePanelsImage)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    ASSERT_TRUE(ReadPanel());
    InfoText[1] = 'Q'; // the file keeps the rest of the data set
    SaveDialogReturns(data + QStringLiteral("obiekt.c"));
    ASSERT_TRUE(SaveAsCommand());
    ASSERT_EQ(DataFileName, QStringLiteral("obiekt.C06"));

    // Another data set is open; the panel read belongs to the saved file.
    ASSERT_TRUE(NewDataSet(6));
    InfoText.fill(0);
    Sim(QStringLiteral("poke 300 77"));
    messages->Clear();
    bool listed = false;
    QTimer chooser;
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (!FormIdList->isVisible()) return;
        auto* list = FormIdList->findChild<QListWidget*>();
        listed = list && list->count() == 1 && list->item(0)->text() == QLatin1String("obiekt");
        FormIdList->accept();
    });
    chooser.start();
    ASSERT_TRUE(ReadPanel());
    chooser.stop();
    EXPECT_TRUE(listed) << "the choice lists the data file of the panel";
    EXPECT_EQ(DataFileName, QStringLiteral("obiekt.C06"));
    EXPECT_EQ(InfoText[1], 'Q') << "the data set's other parts come from the file";
    EXPECT_EQ(PanelData[300], 0x77) << "the image is the panel's";
    EXPECT_EQ(Image(PanelData), SimMemory());

    // Read again: the open file is the panel's, nothing is asked.
    messages->Clear();
    QTimer refuse;
    int asked = 0;
    QObject::connect(&refuse, &QTimer::timeout, [&] {
        if (FormIdList->isVisible()) {
            ++asked;
            FormIdList->reject();
        }
    });
    refuse.start(20);
    ASSERT_TRUE(ReadPanel());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(DataFileName, QStringLiteral("obiekt.C06"));
    EXPECT_FALSE(ProposeNewCodes);
}

TEST_F(HalkRsSession, WriteSendsEveryBlockAgainstItsAcknowledgement)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    ASSERT_TRUE(ReadPanel());
    // Edited in the image (as the hex view writes a byte).
    PanelByte(300) = 0xA5;
    PanelByte(700) = 0x5A;
    PanelByte(1000) = 0x3C;
    messages->Clear();
    ToolButtonWRClick();
    EXPECT_EQ(CommState, csRsRead) << "the write begins with the version check";
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane."))) << qPrintable(messages->Texts());
    EXPECT_EQ(sim->WaitLine(QStringLiteral("COMMIT ")), QStringLiteral("COMMIT blocks 0,1,2,3"));
    EXPECT_EQ(SimMemory(), Image(PanelData));
    EXPECT_EQ(Image(PanelDataCopy), Image(PanelData)) << "every block acknowledged";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Lines(QStringLiteral("Tx: [01]WM.RSTX")), 1);
    const QString requests = Requests();
    EXPECT_TRUE(requests.contains(QLatin1String("read=5 write=4 data=4 end=1"))) << qPrintable(requests);
}

TEST_F(HalkRsSession, WriteToAPanelOfAnotherVersionIsRefused)
{
    Boot({QStringLiteral("--version"), QStringLiteral("05")}, 4);
    const QByteArray before = SimMemory();
    ToolButtonWRClick();
    const QString text = LoadStr(64510) + QStringLiteral("\n(HalkV4 - HalkV5)\n") + LoadStr(64511);
    ASSERT_TRUE(Shown(text)) << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages().back().kind, MsgKind::Information);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(Requests().contains(QLatin1String("read=1 write=0")));
    EXPECT_EQ(SimMemory(), before) << "nothing written";

    // The same data to a version-4 panel: written, blocks 0 to 2.
    Sim(QStringLiteral("version 04"));
    messages->Clear();
    PanelByte(500) = 0x42;
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane."))) << qPrintable(messages->Texts());
    EXPECT_EQ(sim->WaitLine(QStringLiteral("COMMIT ")), QStringLiteral("COMMIT blocks 0,1,2"));
    EXPECT_EQ(SimMemory().left(768), Image(PanelData).left(768));
}

TEST_F(HalkRsSession, RepeatedAndStrayRepliesNeverLandInTheImage)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    const QByteArray panel = SimMemory();
    // The reply to block 1 names block 2; a reply comes twice; one answers
    // with the reply before it.
    Sim(QStringLiteral("stray 2"));
    ASSERT_TRUE(ReadPanel()) << qPrintable(messages->Texts());
    EXPECT_GE(Lines(QStringLiteral("Rx bad NrPcf, nr=2")), 1);
    EXPECT_EQ(Image(PanelDataCopy), panel);
    for (const char* fault : {"duplicate 1", "stale 3"}) {
        messages->Clear();
        Sim(QLatin1String(fault));
        ASSERT_TRUE(ReadPanel()) << fault << qPrintable(messages->Texts());
        EXPECT_EQ(Image(PanelDataCopy), panel) << fault;
        EXPECT_EQ(Image(PanelData), panel) << fault;
    }

    // During a write: the acknowledgement of block 0's command comes twice
    // and must not pass for the acknowledgement of its data.
    messages->Clear();
    PanelByte(100) = 0x11;
    PanelByte(900) = 0x99;
    Sim(QStringLiteral("duplicate 2"));
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zapisano dane."))) << qPrintable(messages->Texts());
    EXPECT_EQ(SimMemory(), Image(PanelData));
}

TEST_F(HalkRsSession, CorruptedReplyIsAskedAgainAndTheReadCompletes)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    Sim(QStringLiteral("corrupt 2 100"));
    ASSERT_TRUE(ReadPanel()) << qPrintable(messages->Texts());
    EXPECT_EQ(Lines(QStringLiteral("Rx bad CRC, cnt=1")), 1);
    EXPECT_EQ(Lines(QStringLiteral("Tx: [01]RD.PCF1")), 2) << "block 1 asked again";
    EXPECT_EQ(Image(PanelDataCopy), SimMemory());
}

TEST_F(HalkRsSession, ElevenRefusalsEndTheRead)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    const QByteArray before = Image(PanelData);
    Sim(QStringLiteral("ng 1 11"));
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Błędy transmisji (TX) - odczyt przerwano."))) << qPrintable(messages->Texts());
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Lines(QStringLiteral("NG, cnt=")), 11);
    EXPECT_TRUE(Requests().contains(QLatin1String("read=11 ")));
    EXPECT_FALSE(messages->Texts().contains(QLatin1String("Odczytano"))) << "nothing reports success";
    EXPECT_EQ(Image(PanelData), before);
    EXPECT_FALSE(UnsavedRead);
}

// Every corrupted reply to the block's request counts, however late the
// program gets to it. Here the response time-out repeats the request while a
// reply is on its way, and the repeat is held back from the wire (as a busy
// machine holds it) until the reply is in: the reply is complete before the
// repeat went out, and still the eleventh bad one ends the read.
TEST_F(HalkRsSession, ElevenCorruptedRepliesEndTheReadThoughSomeComeBeforeTheRepeatIsWritten)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    const QByteArray before = Image(PanelData);
    ManualLinkClock clock;
    Sim(QStringLiteral("corrupt 1 100 11"));
    ToolButtonRdClick();
    const auto handled = [&] {
        return Lines(QStringLiteral("Rx bad CRC, cnt=")) + Lines(QStringLiteral("poprzednie zapytanie pominięta"));
    };
    for (int i = 0; i < 5; ++i) {
        // The last request is on the wire: its reply is on its way or in,
        // not yet handled (the handling would have asked again).
        ASSERT_TRUE(WaitFor([] { return SerialPort->LastRequestWritten(); }, kLongWait)) << i;
        const int seen = handled();
        SerialPort->HoldTransmit(true);
        clock.Expire();
        ASSERT_TRUE(WaitFor([&] { return handled() > seen; }, kLongWait)) << i;
        SerialPort->HoldTransmit(false);
    }
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QLatin1String("odczyt przerwano")) ||
                                     messages->Texts().contains(QLatin1String("Odczytano")); },
                        kLongWait))
        << qPrintable(messages->Texts());
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Błędy transmisji (RX) - odczyt przerwano.")))
        << qPrintable(messages->Texts());
    EXPECT_FALSE(messages->Texts().contains(QLatin1String("Odczytano"))) << "nothing reports success";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Lines(QStringLiteral("Rx bad CRC, cnt=")), 11);
    EXPECT_EQ(Lines(QStringLiteral("Rx bad CRC, cnt=11")), 1);
    EXPECT_EQ(clock.Expiries(), 5);
    EXPECT_TRUE(Requests().contains(QLatin1String("read=11 "))) << "each bad reply asks once more, the eleventh ends";
    EXPECT_EQ(Image(PanelData), before);
    EXPECT_FALSE(UnsavedRead);
}

// A read that gives up after block 0 took nothing: the open data file, its
// version and dictionary, the image and its unwritten edits stay as they
// were, whether the panel is of the data set's version or another. The next
// read that completes takes the panel's image whole.
struct HalkRsSessionCut : HalkRsSession, ::testing::WithParamInterface<const char*> {};

TEST_P(HalkRsSessionCut, AReadThatGivesUpAfterItsFirstBlockLeavesTheDataSetAsItWas)
{
    const QString version = QLatin1String(GetParam());
    Boot({QStringLiteral("--version"), version});
    for (int i = 16; i < kPanelDataSize; ++i) PanelData[size_t(i)] = PanelDataCopy[size_t(i)] = uint8_t(0x5A ^ i);
    InfoText[1] = 'Q';
    SaveDialogReturns(data + QStringLiteral("obiekt.c"));
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    ASSERT_EQ(DataFileName, QStringLiteral("obiekt.C06"));
    PanelData[40] ^= 0xFF; // an edit not yet written
    const QByteArray copyBefore = Image(PanelDataCopy), dataBefore = Image(PanelData);
    const int revisionAt = _rev_date.a;
    messages->Clear();
    Sim(QStringLiteral("ng 2 11")); // block 0 comes, block 1 is refused to the end
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(QStringLiteral("Błędy transmisji (TX) - odczyt przerwano."))) << qPrintable(messages->Texts());
    EXPECT_EQ(Lines(QStringLiteral("Tx: [01]RD.PCF0")), 1) << "block 0 was read";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Image(PanelDataCopy), copyBefore);
    EXPECT_EQ(Image(PanelData), dataBefore);
    EXPECT_EQ(PanelType, 6);
    EXPECT_EQ(_rev_date.a, revisionAt) << "the dictionary is the data set's";
    EXPECT_EQ(DataFileName, QStringLiteral("obiekt.C06"));
    EXPECT_EQ(InfoText[1], 'Q');
    EXPECT_FALSE(UnsavedRead);
    EXPECT_FALSE(messages->Texts().contains(QLatin1String("Odczytano")));

    messages->Clear();
    ASSERT_TRUE(ReadPanel()) << qPrintable(messages->Texts());
    const int blocks = version.toInt() < 6 ? 3 : 4;
    EXPECT_EQ(Image(PanelDataCopy).left(256 * blocks), SimMemory().left(256 * blocks));
    EXPECT_EQ(PanelType, version.toInt());
}
INSTANTIATE_TEST_SUITE_P(SameAndOtherVersion, HalkRsSessionCut, ::testing::Values("06", "04"));

TEST_F(HalkRsSession, SilentPanelEndsAfterFiveRepetitions)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06"), QStringLiteral("--silence"), QStringLiteral("on")});
    // The time-outs pass on the test's clock, each once its request is on the wire.
    ManualLinkClock clock;
    ToolButtonRdClick();
    for (int i = 0; i < 6 && CommState == csRsRead; ++i) ASSERT_TRUE(clock.ExpireOnceWritten()) << i;
    ASSERT_TRUE(Shown(QStringLiteral("Centrala alarmowa nie odpowiada."))) << qPrintable(messages->Texts());
    EXPECT_EQ(clock.Expiries(), 6);
    EXPECT_EQ(clock.Period(), 2000);
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(Lines(QStringLiteral("Rs Timeout, cnt=")), 6);
    EXPECT_EQ(Lines(QStringLiteral("Tx: [01]RD.PCF0")), 6) << "the request and five repetitions";
    EXPECT_FALSE(messages->Texts().contains(QLatin1String("Odczytano")));
}

TEST_F(HalkRsSession, EventReadMergesIntoTheEventFile)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    ASSERT_TRUE(ReadPanel());
    SaveDialogReturns(data + QStringLiteral("obiekt.c"));
    ASSERT_TRUE(SaveAsCommand());
    const int events = sim->Command(QStringLiteral("events"), QStringLiteral("EVENTS ")).section(u'=', 1, 1).section(u' ', 0, 0).toInt();
    ASSERT_GT(events, 0);
    messages->Clear();
    ToolButtonRdEvClick();
    EXPECT_EQ(CommState, csRsEvents);
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano listę zdarzeń centrali."))) << qPrintable(messages->Texts());
    const QString file = data + EventFileName;
    EXPECT_EQ(ReadAll(file).size(), kEventFileRecordSize * (events + 1)) << "a separator and the panel's events";
    EXPECT_EQ(int(EventList.size()), events + 1);
    EXPECT_EQ(Lines(QStringLiteral("Tx: [01]RD.PCF")), 4 + 4);
    // The event list the command showed shows the events read.
    ASSERT_TRUE(FormEV && FormEV->isVisible());
    ASSERT_NE(FormEV->SGEV->item(0, 3), nullptr);
    EXPECT_FALSE(FormEV->SGEV->item(0, 3)->text().isEmpty());
    EXPECT_EQ(FormEV->SGEV->item(0, 3)->text(), EventGridCells(EventList, 1, EventBuffer.data()).cells[3]);

    // Read again: nothing is stored twice.
    messages->Clear();
    ToolButtonRdEvClick();
    ASSERT_TRUE(Shown(QStringLiteral("Odczytano listę zdarzeń centrali.")));
    EXPECT_EQ(ReadAll(file).size(), kEventFileRecordSize * (events + 1));

    // A ring without an empty slot has no newest event: nothing is merged.
    ASSERT_FALSE(sim->Command(QStringLiteral("events full"), QStringLiteral("OK")).isEmpty());
    const QByteArray stored = ReadAll(file);
    messages->Clear();
    ToolButtonRdEvClick();
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("Zdarzeń nie zapisano.")); }, kLongWait))
        << qPrintable(messages->Texts());
    EXPECT_EQ(messages->Messages().back().kind, MsgKind::Error);
    EXPECT_EQ(ReadAll(file), stored);
}

// The panel pulled off its cable (its simulator killed) while the reply of
// a block is on its way: the read ends at once with the port's message, not
// after a row of time-outs, the port is closed, and nothing of the cut block
// or after it lands in the data set; an event read so cut merges nothing
// into the event file.
struct HalkRsSessionKilled : HalkRsSession {
    // Starts the command, waits until the reply of the block has begun to
    // arrive, kills the simulator and waits for the message.
    void KillDuring(void (*command)(), char block)
    {
        const QString request = QStringLiteral("Tx: [01]RD.PCF") + QLatin1Char(block);
        command();
        ASSERT_TRUE(WaitFor([&] { return Lines(request) == 1 && SerialPort->Ring().RxAvailable() >= 20; }, kLongWait))
            << qPrintable(TraceLines().join(u'\n'));
        ASSERT_LT(SerialPort->Ring().RxAvailable(), kRsReadReplySize) << "the block is not whole yet";
        sim->Kill();
        ASSERT_TRUE(Shown(kLost, 5000)) << qPrintable(messages->Texts());
    }
    const QString kLost = QStringLiteral("Port Com1 został odłączony.");
};

TEST_F(HalkRsSessionKilled, ReadEndsWithThePortsMessageAndTakesNothingOfTheCutBlock)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    // The data set in memory differs from the panel in every block, block 0
    // (which comes whole before the cut) too.
    for (int i = 16; i < kPanelDataSize; ++i) PanelData[size_t(i)] = PanelDataCopy[size_t(i)] = uint8_t(0xA5 ^ i);
    PanelData[40] ^= 0xFF; // an edit not yet written
    const QByteArray copyBefore = Image(PanelDataCopy);
    const QByteArray dataBefore = Image(PanelData);
    const uint8_t typeBefore = PanelType;
    KillDuring(&ToolButtonRdClick, '1');
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_FALSE(PortOpen(CommLink::Rs));
    EXPECT_FALSE(TmrRsTout().isActive()) << "no time-out is left to repeat the request";
    EXPECT_FALSE(RsTransferEnding());
    EXPECT_EQ(Image(PanelDataCopy), copyBefore) << "the data set is as it was, block 0 too";
    EXPECT_EQ(Image(PanelData), dataBefore) << "the unwritten edit is kept";
    EXPECT_EQ(PanelType, typeBefore);
    EXPECT_FALSE(UnsavedRead) << "the read did not complete";
    EXPECT_FALSE(messages->Texts().contains(QLatin1String("Odczytano")));
    EXPECT_EQ(Lines(QStringLiteral("Rs Timeout, cnt=")), 0);
    // Nothing more is sent on the closed port, and it stays quiet.
    QTest::qWait(300);
    EXPECT_EQ(Lines(QStringLiteral("Tx: ")), 2);
    EXPECT_EQ(messages->Texts().count(kLost), 1);
}

TEST_F(HalkRsSessionKilled, EventReadEndsWithThePortsMessageAndMergesNothing)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    ASSERT_TRUE(ReadPanel());
    SaveDialogReturns(data + QStringLiteral("obiekt.c"));
    ASSERT_TRUE(SaveAsCommand());
    const QString file = data + EventFileName;
    const bool existed = QFile::exists(file);
    const QByteArray stored = existed ? ReadAll(file) : QByteArray();
    messages->Clear();
    ClearTrace();
    KillDuring(&ToolButtonRdEvClick, '5');
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_FALSE(TmrRsTout().isActive());
    EXPECT_EQ(QFile::exists(file), existed);
    if (existed) EXPECT_EQ(ReadAll(file), stored) << "nothing merged";
    else EXPECT_TRUE(EventList.empty()) << "no event of the cut read is listed";
    EXPECT_FALSE(messages->Texts().contains(QLatin1String("Odczytano")));
}

TEST_F(HalkRsSession, OnlineModeSendsKeysAndShowsTheLiveStatus)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06"), QStringLiteral("--exit-delay"), QStringLiteral("0")});
    ToolButtonOnLnClick(); // the keypad window shows; the idle handler polls
    ASSERT_TRUE(FormKeypad->isVisible());
    ASSERT_TRUE(WaitFor([] { return TraceLines().filter(QStringLiteral("ONLINE OK ")).size() >= 4; }, kLongWait));
    EXPECT_EQ(CommState, csRsOnline);
    EXPECT_EQ(OnlineIndicator.Countdown, kOfflineTicks);
    EXPECT_EQ(OnlineStatus.ZoneState[0] & 0x40, 0);

    // The user code and "#" on keypad A arm zone A; on keypad B zone B.
    for (uint8_t k : {1, 2, 3, 4, 10}) ASSERT_TRUE(OnlineStatus.KeyQueues[0].Append(k));
    ASSERT_TRUE(WaitFor([] { return (OnlineStatus.ZoneState[0] & 0x40) != 0; }, kLongWait));
    OnlineStatus.CurrentZone = 1;
    for (uint8_t k : {1, 2, 3, 4, 10}) ASSERT_TRUE(OnlineStatus.KeyQueues[1].Append(k));
    ASSERT_TRUE(WaitFor([] { return (OnlineStatus.ZoneState[1] & 0x40) != 0; }, kLongWait));
    EXPECT_TRUE(sim->Command(QStringLiteral("key log"), QStringLiteral("KEYS ")).startsWith(QLatin1String("KEYS 0=1234# 1=1234#")));
    EXPECT_GE(Lines(QStringLiteral("ONLINE ?0  [01]ON.LN0[**][0D]")), 5);
    EXPECT_EQ(Lines(QStringLiteral("ON.LN01")), 0) << "no key digit in the trace";

    // An input violated in the armed zone alarms it.
    Sim(QStringLiteral("input 1 violate"));
    ASSERT_TRUE(WaitFor([] { return (OnlineStatus.InputState[0] & 0x80) != 0; }, kLongWait));

    // A refusal is counted and the polling goes on.
    Sim(QStringLiteral("ng 1"));
    ASSERT_TRUE(WaitFor([] { return TraceLines().contains(QStringLiteral("NG, cnt=1")); }, kLongWait));
    const int good = Lines(QStringLiteral("ONLINE OK "));
    ASSERT_TRUE(WaitFor([&] { return Lines(QStringLiteral("ONLINE OK ")) > good + 2; }, kLongWait));

    FormKeypad->hide();
    ASSERT_TRUE(WaitFor([] { return CommState == csIdle; }));
}

TEST_F(HalkRsSession, TroubleListAndClockTakeTheirTurnInTheOnlineExchange)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06"), QStringLiteral("--trouble"), QStringLiteral("8001")});
    ToolButtonOnLnClick();
    ASSERT_TRUE(WaitFor([] { return TraceLines().filter(QStringLiteral("ONLINE OK ")).size() >= 2; }, kLongWait));

    FormAwarie->show();
    ASSERT_TRUE(WaitFor([] { return OnlineStatus.TroubleBits == 0x8001; }, kLongWait));
    EXPECT_FALSE(TroubleListRequest.RequestPending);
    EXPECT_EQ(FormAwarie->M1->toPlainText(), QStringLiteral("Nienaładowany akumulator\nAwaria wyjścia 4"));
    const int before = Lines(QStringLiteral("ONLINE OK "));
    ASSERT_TRUE(WaitFor([&] { return Lines(QStringLiteral("ONLINE OK ")) > before + 2; }, kLongWait)) << "polling resumes";
    FormAwarie->hide();

    // A status reply whose fifteenth byte is 0x3D is a status reply.
    Sim(QStringLiteral("input 3 raw 3D"));
    ASSERT_TRUE(WaitFor([] { return OnlineStatus.InputState[2] == 0x3D; }, kLongWait));
    EXPECT_EQ(OnlineStatus.TroubleBits, 0x8001);

    // The clock: the panel shows the computer's time, as the status reply
    // after the setting or (with a short acknowledgement) the next one says.
    for (const char* reply : {"status", "ack"}) {
        Sim(QStringLiteral("rtck-reply ") + QLatin1String(reply));
        Sim(QStringLiteral("clock 01:02 2020-01-01"));
        FormZegar->show();
        FormZegar->BitBtn1Click();
        EXPECT_TRUE(ClockRequest.RequestPending);
        ASSERT_TRUE(WaitFor([] { return !ClockRequest.RequestPending; }, kLongWait)) << reply;
        const QString clock = sim->Command(QStringLiteral("clock"), QStringLiteral("CLOCK "));
        EXPECT_TRUE(clock.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))) << reply << qPrintable(clock);
        const int after = Lines(QStringLiteral("ONLINE OK "));
        ASSERT_TRUE(WaitFor([&] { return Lines(QStringLiteral("ONLINE OK ")) > after + 1; }, kLongWait)) << reply;
    }
    FormKeypad->hide();
}

TEST_F(HalkRsSession, ConnectionDialogDetectsThePanel)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    QString connected;
    int confirmations = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!FormRsCon->isVisible()) return;
        if (FormRsCon->Tag == 1 && confirmations == 0) {
            ++confirmations; // the jumper is on: power up
            FormRsCon->BitBtnOK->click();
        } else if (FormRsCon->Tag == 4) {
            connected = FormRsCon->Memo1->toPlainText();
            FormRsCon->BitBtnOK->click();
        }
    });
    user.start(20);
    QTimer bound; // a failing test only: the dialog is given up
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, FormRsCon, [] { FormRsCon->reject(); });
    bound.start(kLongWait);
    Pol_HalkHClick();
    user.stop();
    bound.stop();
    EXPECT_EQ(connected, QStringLiteral(" \nPołączono z Halk."));
    EXPECT_TRUE(sounds.contains(QStringLiteral("DING"))) << qPrintable(sounds.join(u' '));
    EXPECT_TRUE(sounds.contains(QStringLiteral("TUDUDU")));
    EXPECT_EQ(FormRsCon->Tag, 0);
    EXPECT_FALSE(FormRsCon->Timer1->isActive());
    EXPECT_EQ(CommState, csIdle) << "no on-line exchange was started";
    EXPECT_TRUE(Requests().contains(QLatin1String("poll=0")));
}

TEST_F(HalkRsSession, ClosingTellsThePanelThatTheCommunicationEnds)
{
    Boot({QStringLiteral("--version"), QStringLiteral("06")});
    messages->QueueAnswer(MsgResult::Yes); // "Czy na pewno chcesz zamknąć program"
    messages->QueueAnswer(MsgResult::No);  // nothing to save
    EXPECT_TRUE(main->FormClose());
    EXPECT_EQ(sim->WaitLine(QStringLiteral("END ")), QStringLiteral("END of communication"));
    EXPECT_EQ(RsPortSettings.Open, 0);
}

} // namespace
