// Modem sessions through the whole program: the permanent forms and the
// program's wiring, the modem port on the pseudo-terminal of the Hayes modem
// simulator (zelmont_sim --device hayes) with its modem lines on the side
// channel, a Zol panel behind the modem's line, and the main window's and
// the session window's commands: the modem initialisation and its failures,
// a dialled call with a read, keep-alives and the disconnect, a call-in
// answered after the rings and matched to its data file, busy, no-carrier and
// no-dial-tone calls, a lost or corrupted answer to the start frame, a panel
// that stops answering or a line gone dead, a suspension and the call after it,
// the new codes written to the panel, a local Zol and a local Dax connection
// on the RS-232 cable, a Dax panel dialled, and a Dax panel's call matched to
// its data file, suspended and called in again.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/idle_handler.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/dax_keypad_window.h"
#include "comm/engines.h"
#include "comm/keypad_logic.h"
#include "comm/modem_list_dialog.h"
#include "comm/modem_session.h"
#include "comm/new_codes_dialog.h"
#include "comm/serial_port.h"
#include "comm/session_window.h"
#include "comm/zol_keypad.h"
#include "core/definition_files.h"
#include "core/editor_services.h"
#include "core/id_list_dialog.h"
#include "core/link_trace.h"
#include "core/panel_families.h"
#include "core/param_dictionary.h"
#include "platform/sounds.h"
#include "sim_line_support.h"
#include "layout_checks.h"
#include "sim_process_support.h"

#include <QKeyEvent>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string_view>
#include <vector>

using namespace zel;
using namespace zel::test;

namespace {

const QString kReady = QStringLiteral("*** MODEM ZAINICJOWANY ***");
const QString kRead = QStringLiteral("Odczytano dane centrali.");
const QString kWritten = QStringLiteral("Zapisano dane do centrali.");

// The Zol panel's codes (its computer and panel identifiers, bytes 144..159).
const QByteArray kComputer = QByteArray::fromHex("3172A55E0C91D4B8");
const QByteArray kPanel = QByteArray::fromHex("5A18C3E7209F4B66");
// A Dax panel's (bytes 120..125).
const QByteArray kDaxPanel = QByteArray::fromHex("6B29D4");
const QByteArray kDaxComputer = QByteArray::fromHex("4283B6");

// A limit for a failing test only: the call runs once when the time is up,
// unless the test has ended before (the timer ends with it).
class FailSafe {
public:
    FailSafe(int ms, std::function<void()> call)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, std::move(call));
        timer_.start(ms);
    }

private:
    QTimer timer_;
};

// Answers the modal dialogs of one name as they show: accept or reject.
class ModalAnswer : public QObject {
public:
    ModalAnswer(const char* name, bool accept) : name_(QLatin1String(name)), accept_(accept)
    {
        qApp->installEventFilter(this);
    }
    ~ModalAnswer() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* d = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && d && d->objectName() == name_) {
            ++shown;
            const bool accept = accept_;
            QTimer::singleShot(0, d, [d, accept] { accept ? d->accept() : d->reject(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString name_;
    bool accept_;
};

struct ModemSessionTest : ProgramFixture {
    std::unique_ptr<SimLineClient> lines;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The modem's and the panel's pace is the simulator's; the program's
        // own waits are shortened where a test would otherwise sit through them.
        ModemTimings.initReplies = 3000;
        ModemTimings.ringsStop = 3000;
        ModemTimings.dialOk = 5000;
        ModemTimings.dialledCarrier = 5000;
        ModemTimings.answerCarrier = 5000;
        ModemTimings.header = 5000;
        ModemTimings.startReply = 1500;
        ModemTimings.keepAliveFirst = 400;
        ModemTimings.keepAliveNext = 1500;
        ModemTimings.disconnectReply = 1500;

        StartModem();
        UseDevice(ModemPortSettings, 4, sim->SlavePath());
        ModemPortSettings.Speed = 9; // 115200
        ModemPortSettings.SetModemNameText(QStringLiteral("Dravo Zubra"));
        ModemPortSettings.SetResetCommandText(QStringLiteral("ATZ"));
        ModemPortSettings.SetIni1Text(QStringLiteral("E0V1Q0&D2\\N0\\V2"));
        ModemPortSettings.SetIni2Text(QStringLiteral("S0=0S9=1S7=120S10=255"));
        ModemPortSettings.ToneDialling = 1;
        ModemPortSettings.DialToneCheck = 1;
        ModemPortSettings.Speaker = 1;
        ModemPortSettings.Volume = 2;
        ModemPortSettings.AutoAnswer = 1;
        ModemPortSettings.RingCount = 2;
        Remote(QStringLiteral("set 144 ") + QString::fromLatin1((kComputer + kPanel).toHex()));
        ClearTrace();
        messages->Clear();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown(); // the line control goes before its client
        lines.reset();
    }

    // The modem simulator with its modem lines on the port, a Zol panel
    // behind its line.
    void StartModem()
    {
        const QString socket = SideChannelName(QStringLiteral("modem"));
        StartSimulator({QStringLiteral("--device"), QStringLiteral("hayes"), QStringLiteral("--lines"), socket,
                        QStringLiteral("--dial-delay"), QStringLiteral("20"), QStringLiteral("--connect-delay"),
                        QStringLiteral("100"), QStringLiteral("--ring-period"), QStringLiteral("300"),
                        QStringLiteral("--remote"), QStringLiteral("zol"), QStringLiteral("--remote-cmd"),
                        QStringLiteral("session"), QStringLiteral("down")});
        auto next = std::make_unique<SimLineClient>(sim->LinesPath());
        SerialPort->Comm().SetLineControl(next.get());
        lines = std::move(next);
    }

    QString Sim(const QString& line, const QString& answer = QStringLiteral("OK "))
    {
        const QString a = sim->Command(line, answer);
        EXPECT_FALSE(a.isEmpty()) << qPrintable(line);
        return a;
    }
    // A command for the panel behind the modem's line.
    QString Remote(const QString& line, const QString& answer = QStringLiteral("OK "))
    {
        return Sim(QStringLiteral("remote-cmd ") + line, answer);
    }
    QString ModemMode() { return Sim(QStringLiteral("state"), QStringLiteral("STATE ")).section(u' ', 1, 1); }
    QByteArray PanelMemory(int offset, int n)
    {
        const QString a = Remote(QStringLiteral("get %1 %2").arg(offset).arg(n), QStringLiteral("GET "));
        return QByteArray::fromHex(a.section(u' ', 2).toLatin1());
    }

    static bool MemoHas(const QString& line) { return ModemProc.W.memo.contains(line); }
    static bool WaitMemo(const QString& line, int limitMs = 15000)
    {
        return WaitFor([&] { return MemoHas(line); }, limitMs);
    }
    // The panel acknowledged the suspension (the memo's line then counts
    // the time down each second).
    static bool WaitSuspended()
    {
        return WaitFor([] {
            return ModemProc.SuspendedAt.has_value() && !ModemProc.W.memo.isEmpty() &&
                   ModemProc.W.memo.last().startsWith(QStringLiteral("Zawieszono połączenie."));
        });
    }
    bool Shown(const QString& text, int limitMs = 30000)
    {
        return WaitFor([&] { return messages->Texts().contains(text); }, limitMs);
    }
    QString Memo() const { return ModemProc.W.memo.join(u'\n'); }

    // A Zol data set with the panel's codes, saved in the data directory.
    void MakeZolDataSet(const QString& name)
    {
        ASSERT_TRUE(NewDataSet(80));
        std::copy(kComputer.begin(), kComputer.end(), PanelData.begin() + 144);
        std::copy(kPanel.begin(), kPanel.end(), PanelData.begin() + 152);
        PanelPhoneNumber = QStringLiteral("7059");
        SaveDialogReturns(data + name + QStringLiteral(".c"));
        ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    }
    // A Dax data set (V3.04 and later) with the panel's codes, saved.
    void MakeDaxDataSet(const QString& name)
    {
        ASSERT_TRUE(NewDataSet(100));
        std::copy(kDaxPanel.begin(), kDaxPanel.end(), PanelData.begin() + 120);
        std::copy(kDaxComputer.begin(), kDaxComputer.end(), PanelData.begin() + 123);
        PanelPhoneNumber = QStringLiteral("7059");
        SaveDialogReturns(data + name + QStringLiteral(".c"));
        ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    }
    // The Modem command, up to the initialised modem.
    void InitModem()
    {
        Modem1Click();
        ASSERT_TRUE(PortOpen(CommLink::Modem)) << qPrintable(messages->Texts());
        ASSERT_TRUE(WaitMemo(kReady)) << qPrintable(Memo());
        EXPECT_EQ(ModemProc.ModemState, msReady);
        EXPECT_EQ(LinkKind, 2);
        EXPECT_EQ(CommState, csLinkOpen);
    }
    // A Dax panel behind the modem's line, calling its header once the
    // carrier is up; its data set open, the modem initialised, the panel
    // dialled and the session up.
    void DialDaxPanel()
    {
        Sim(QStringLiteral("remote dax"));
        Remote(QStringLiteral("state handshake"), QStringLiteral("OK"));
        Remote(QStringLiteral("panel-id ") + QString::fromLatin1(kDaxPanel.toHex()), QStringLiteral("OK"));
        Remote(QStringLiteral("computer-id ") + QString::fromLatin1(kDaxComputer.toHex()), QStringLiteral("OK"));
        MakeDaxDataSet(QStringLiteral("Biuro"));
        InitModem();
        FormModProc->BitBtnCall->click();
        ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo())
                                                                        << qPrintable(TraceLines().join(u'\n'));
    }
    // Dials the open data set's panel and brings the session up.
    void DialAndConnect()
    {
        ASSERT_TRUE(FormModProc->BitBtnCall->isVisible());
        FormModProc->BitBtnCall->click();
        ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msCarrier; })) << qPrintable(Memo());
        Remote(QStringLiteral("call"));
        ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo())
                                                                        << qPrintable(TraceLines().join(u'\n'));
    }
};

TEST_F(ModemSessionTest, TheModemIsInitialisedWithTheEntrysStrings)
{
    InitModem();
    EXPECT_TRUE(FormModProc->isVisible());
    EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem gotowy"));
    EXPECT_EQ(FormModProc->StaticText1->text(), QStringLiteral("MODEM: Dravo Zubra na Com4"));
    EXPECT_EQ(ModemProc.W.memo.mid(0, 7),
              (QStringList{QStringLiteral("ATZ"), QStringLiteral("OK"), QStringLiteral("ATX4M1L2"), QStringLiteral("OK"),
                           QStringLiteral("ATE0V1Q0&D2\\N0\\V2"), QStringLiteral("OK"),
                           QStringLiteral("ATS0=0S9=1S7=120S10=255")}));
    EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());
    EXPECT_TRUE(FormModProc->BitBtnTak->isVisible());
    EXPECT_TRUE(FormModProc->Panel1->isEnabled());
    EXPECT_EQ(TraceCount(QStringLiteral("MODEM Time Out")), 1) << "only the pause after the hang-up";
    // The modem kept what the strings set.
    const QString regs = Sim(QStringLiteral("sregs"), QStringLiteral("SREGS"));
    EXPECT_TRUE(regs.contains(QStringLiteral(" S7=120 "))) << qPrintable(regs);
    EXPECT_TRUE(regs.contains(QStringLiteral(" S10=255"))) << qPrintable(regs);

    // Closing the window hangs up and closes the modem port.
    FormModProc->BitBtnNie->click();
    EXPECT_FALSE(FormModProc->isVisible());
    EXPECT_FALSE(PortOpen(CommLink::Modem));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(main->Modem1->isChecked());
}

TEST_F(ModemSessionTest, TheModemDialogTestsTheShownEntry)
{
    FormModem->show();
    FormModem->BitBtnZm->click();
    FormModem->Edit1->setText(QStringLiteral("Test modem"));
    FormModem->EditI1->setText(QStringLiteral("E0V1Q0"));
    FormModem->EditI2->setText(QStringLiteral("S0=0S7=60"));
    FormModem->SetRadioGroup2Index(8);
    FormModem->SetRadioGroup6Index(3); // Com4: the simulator's modem
    // The session window shows modally and initialises the modem; its OK
    // button ends the test.
    bool closed = false;
    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [&] {
        if (FormModProc->isVisible() && FormModProc->BitBtnOK->isVisible() && !closed) {
            closed = true;
            FormModProc->BitBtnOK->click();
        }
    });
    ok.start(20);
    FailSafe bound(15000, [] { if (FormModProc->isVisible()) FormModProc->close(); });
    FormModem->BitBtnTestClick();
    ok.stop();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(MemoHas(kReady)) << qPrintable(Memo());
    EXPECT_TRUE(MemoHas(QStringLiteral("ATE0V1Q0")));
    EXPECT_FALSE(FormModProc->BitBtnCall->isVisible()) << "a test ends with the OK button alone";
    EXPECT_FALSE(FormModProc->BitBtnTak->isVisible());
    EXPECT_FALSE(PortOpen(CommLink::Modem)) << "the modem port is closed after the test";
    EXPECT_EQ(ModemProc.ModemSettings, nullptr) << "the test record ends with the test";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(ModemPortSettings.ModemNameText(), QStringLiteral("Dravo Zubra")) << "a test stores nothing";
    FormModem->BitBtnAn->click();
}

TEST_F(ModemSessionTest, AModemThatRefusesAStringOrDoesNotAnswerSaysSo)
{
    ModemPortSettings.SetIni1Text(QStringLiteral("E0V1Q0&D9"));
    Modem1Click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("*** BŁĘDNE POLECENIE ***"))) << qPrintable(Memo());
    EXPECT_TRUE(MemoHas(QStringLiteral("ERROR")));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(PortOpen(CommLink::Modem)) << "the port stays open";
    EXPECT_EQ(FormModProc->BitBtnNie->text(), QStringLiteral("&Zamknij"));
    // The close button closes the window: no session is there to end.
    FormModProc->BitBtnNie->click();
    EXPECT_FALSE(FormModProc->isVisible());
    EXPECT_FALSE(PortOpen(CommLink::Modem));
    EXPECT_FALSE(DisconnectSent);

    // A modem that never answers: its port is closed.
    ModemTimings.initReplies = 800;
    Sim(QStringLiteral("silence on"));
    Modem1Click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("*** MODEM NIE ODPOWIADA ***"))) << qPrintable(Memo());
    EXPECT_FALSE(PortOpen(CommLink::Modem));
    EXPECT_EQ(FormModProc->BitBtnNie->text(), QStringLiteral("&Zamknij"));
    FormModProc->BitBtnNie->click();
    EXPECT_FALSE(FormModProc->isVisible());
}

TEST_F(ModemSessionTest, DialReadKeepAliveAndDisconnectAZolPanel)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    DialAndConnect();
    EXPECT_EQ(Sim(QStringLiteral("dialled"), QStringLiteral("DIALLED")), QStringLiteral("DIALLED T7059;"));
    EXPECT_EQ(ZolVersion, 8) << "the header's key set names the panel's version";
    EXPECT_EQ(LinkKind, 3);
    EXPECT_EQ(ModemProc.ModemState, msSessionUp);
    EXPECT_TRUE(SessionConnected);
    EXPECT_TRUE(MemoHas(QStringLiteral("Jest połączenie.")));
    EXPECT_EQ(FormModProc->BitBtnNie->text(), QStringLiteral("&Zakończ"));
    EXPECT_TRUE(FormModProc->BitBtnSusp->isVisible());
    EXPECT_TRUE(ModemProc.W.caption.startsWith(QStringLiteral("Połączenie")));
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("ZolV1.08"));
    // No frame shows a computer or panel identifier in the trace.
    const QString trace = TraceLines().join(u'\n');
    EXPECT_TRUE(trace.contains(QStringLiteral("SENDING START")));
    for (const QByteArray& code : {kComputer, kPanel})
        EXPECT_FALSE(trace.contains(QString::fromLatin1(code.toHex().toUpper()))) << qPrintable(trace);

    // Read.
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(Memo());
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), 448), PanelMemory(0, 448));

    // Keep-alive: the panel answers each, so the count never passes 1.
    ClearTrace();
    ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("Podtrzymanie łączności 1")) >= 2; }))
        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(TraceCount(QStringLiteral("Podtrzymanie łączności 2")), 0);
    EXPECT_EQ(CommState, csSessionIdle);

    // The connection time runs in the caption.
    ASSERT_TRUE(WaitFor([] { return ModemProc.W.caption.startsWith(QStringLiteral("Połączenie: 00:00:")); }));

    // Disconnect: the panel acknowledges, the modem hangs up and is ready.
    FormModProc->BitBtnNie->click();
    EXPECT_TRUE(DisconnectSent);
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
    EXPECT_FALSE(DisconnectSent);
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(LinkKind, 2);
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem gotowy"));
    EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());
    EXPECT_FALSE(FormModProc->BitBtnSusp->isVisible());
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); })) << "the line is dropped";
}

// After a call the modem is ready for the next one: a Zol data file of
// another minor version than the panel's just called (its session over, or
// "Zakończ" given just before the file is opened, the end waited for) sends
// nothing more and leaves the ready modem, its log and CommState as they
// were; the panel is called again from it.
TEST_F(ModemSessionTest, AZolFileOpenedAfterTheCallLeavesTheReadyModemAsItIs)
{
    ModemTimings.keepAliveFirst = 60000;
    ModemTimings.keepAliveNext = 60000;
    MakeZolDataSet(QStringLiteral("Dom")); // a v1.01 data set; the panel is a v1.08
    const QString file = data + DataFileName;
    InitModem();
    for (const bool waited : {true, false}) {
        SCOPED_TRACE(waited ? "the end acknowledged" : "opened right after Zakończ");
        ASSERT_NO_FATAL_FAILURE(DialAndConnect());
        ASSERT_EQ(ZolVersion, 8);
        ClearTrace();
        messages->Clear();
        FormModProc->BitBtnNie->click();
        if (waited) {
            ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
        }
        ASSERT_TRUE(OpenDataFile(file));
        EXPECT_EQ(ZolVersion, 1) << "the file's version";
        EXPECT_FALSE(MemoHas(QStringLiteral("Wysłano polecenie rozłączenia"))) << qPrintable(Memo());
        EXPECT_EQ(TraceCount(QStringLiteral("Log: Wysłano polecenie rozłączenia")), 1)
            << qPrintable(TraceLines().join(u'\n'));
        EXPECT_FALSE(DisconnectSent);
        EXPECT_EQ(CommState, csLinkOpen);
        EXPECT_EQ(LinkKind, 2);
        EXPECT_EQ(ModemProc.ModemState, msReady);
        EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem gotowy"));
        EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());
        EXPECT_TRUE(PortOpen(CommLink::Modem));
        EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
        EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); })) << "the line is dropped";
    }
    // And once more: the panel called from the ready modem.
    ASSERT_NO_FATAL_FAILURE(DialAndConnect());
    EXPECT_EQ(ZolVersion, 8);
}

TEST_F(ModemSessionTest, ACallInIsAnsweredAfterItsRingsAndMatchedToItsDataFile)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    ASSERT_TRUE(NewDataSet(4)); // another data set is open when the panel calls
    InitModem();
    ModalAnswer list("FormIdList", true);
    Sim(QStringLiteral("ring"));
    ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msAnswering || ModemProc.ModemState == msCarrier; }))
        << qPrintable(Memo());
    // Answered at the configured second ring, not at the first.
    EXPECT_TRUE(Sim(QStringLiteral("state"), QStringLiteral("STATE ")).contains(QStringLiteral(" rings=2")))
        << qPrintable(Sim(QStringLiteral("state"), QStringLiteral("STATE ")));
    ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msCarrier; })) << qPrintable(Memo());
    EXPECT_TRUE(ModemProc.AnsweredCall);
    EXPECT_EQ(TraceCount(QStringLiteral("RX CONNECT")), 1);
    EXPECT_TRUE(MemoHas(QStringLiteral("Odebrano sygnał z centrali.")));
    EXPECT_TRUE(MemoHas(QStringLiteral("(CONNECT 2400)")));
    Remote(QStringLiteral("call"));
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo()) << qPrintable(messages->Texts())
                                                                    << qPrintable(PanelIdList.join(u'\n')) << list.shown;
    EXPECT_EQ(list.shown, 1);
    EXPECT_EQ(DataFileName, QStringLiteral("Dom.C50"));
    EXPECT_EQ(PanelType, 80);
    EXPECT_EQ(RecentFiles.value(0), data + QStringLiteral("Dom.C50"));
    EXPECT_TRUE(CallInComputerCode.isEmpty());
    EXPECT_TRUE(SessionConnected);

    FormModProc->BitBtnNie->click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie.")));
}

// The caller's file chosen, then the question whether to keep the changes of
// the open data set cancelled: the call is refused as the user's choice, the
// open data set stays, and nothing claims the caller has no data file.
TEST_F(ModemSessionTest, ACallInRefusedByCancellingTheSaveQuestionSaysSo)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    ASSERT_TRUE(NewDataSet(4));
    SaveDialogReturns(data + QStringLiteral("Inny.c"));
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    PanelData[300] ^= 0x5A; // a change not yet saved
    InitModem();
    ModalAnswer list("FormIdList", true);
    messages->Clear();
    messages->QueueAnswer(MsgResult::Cancel);
    Sim(QStringLiteral("ring"));
    ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msCarrier; })) << qPrintable(Memo());
    Remote(QStringLiteral("call"));
    ASSERT_TRUE(Shown(QStringLiteral("Anulowano otwarcie pliku danych centrali"))) << qPrintable(messages->Texts());
    EXPECT_EQ(list.shown, 1);
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Zapisać zmiany do pliku \"Inny.C04\"?")));
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("W KATALOGU DANYCH NIE MA CENTRALI")));
    EXPECT_EQ(DataFileName, QStringLiteral("Inny.C04"));
    EXPECT_EQ(PanelType, 4);
    EXPECT_FALSE(SessionConnected);
    EXPECT_TRUE(WaitFor([] { return ModemProc.ModemState == msReady; })) << qPrintable(Memo());
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));
}

TEST_F(ModemSessionTest, ACallerWithoutADataFileIsRefusedAndTheLineDropped)
{
    ASSERT_TRUE(NewDataSet(4));
    InitModem();
    Sim(QStringLiteral("ring"));
    ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msCarrier; })) << qPrintable(Memo());
    Remote(QStringLiteral("call"));
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("W KATALOGU DANYCH NIE MA CENTRALI")); }))
        << qPrintable(Memo());
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral(" w wersji Zolv1.08.")));
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_TRUE(MemoHas(QStringLiteral("Rozłączono.")));
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));
}

TEST_F(ModemSessionTest, ABusyOrDeadLineEndsTheCallAtOnce)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    const struct {
        const char* failure;
        bool doubleCall; // the modem reports a busy line only when it waits for the carrier itself
        const char* text;
    } cases[] = {{"busy", true, "NUMER ZAJĘTY (BUSY)"},
                 {"nocarrier", false, "BRAK SYGNAŁÓW CENTRALI (NO CARRIER)"},
                 {"nodialtone", false, "BRAK SYGNAŁU WYBIERANIA (NO DIALTONE)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        PanelData[12] = c.doubleCall ? 2 : 0; // the option byte one past iOpcjeT1
        Sim(QStringLiteral("fail ") + QLatin1String(c.failure));
        FormModProc->BitBtnCall->click();
        EXPECT_EQ(ModemProc.ModemState, c.doubleCall ? msDoubleFirst : msDialling);
        ASSERT_TRUE(WaitMemo(QString::fromUtf8(c.text), 8000)) << qPrintable(Memo());
        EXPECT_TRUE(MemoHas(QStringLiteral("Rozłączono.")));
        EXPECT_EQ(ModemProc.ModemState, msReady);
        EXPECT_EQ(CommState, csLinkOpen);
        EXPECT_EQ(LinkKind, 2);
        EXPECT_FALSE(TmrRsTout().isActive()) << "nothing waits for the call any more";
        EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());
        EXPECT_EQ(ModemMode(), QStringLiteral("command"));
    }
}

// The number typed at the dial prompt of a data set without one is the data
// set's: the open editor's "Nr telefonu do centrali:" shows it at once (Zol,
// Dax and Halk), a key typed there adds to it, and the save keeps it.
TEST_F(ModemSessionTest, ANumberTypedAtTheDialPromptShowsInTheOpenEditor)
{
    struct Answer : QObject {
        Answer() { qApp->installEventFilter(this); }
        ~Answer() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* box = qobject_cast<QInputDialog*>(o);
            if (box && e->type() == QEvent::Show && box->objectName() == QLatin1String("PhoneNumberDialog")) {
                ++shown;
                QTimer::singleShot(0, box, [box] {
                    box->setTextValue(QStringLiteral("70-59"));
                    box->accept();
                });
            }
            return QObject::eventFilter(o, e);
        }
        int shown = 0;
    };
    InitModem();
    const struct {
        int type;
        ServiceWindow* (*window)();
    } cases[] = {{80, [] -> ServiceWindow* { return FormZol; }},
                 {100, [] -> ServiceWindow* { return FormDax; }},
                 {6, [] -> ServiceWindow* { return FormDn; }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(NewDataSet(c.type));
        if (c.type == 80) PanelData[12] = 0; // a single call
        ASSERT_TRUE(PanelPhoneNumber.isEmpty());
        SaveDialogReturns(data + QStringLiteral("Bez numeru %1.c").arg(c.type));
        ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
        const QString file = data + DataFileName;
        Dane1Click();
        ASSERT_NE(c.window(), nullptr);
        QWidget* editor = c.window()->Widget();
        auto* number = editor->findChild<QLineEdit*>(QStringLiteral("EditTelDwnl"));
        ASSERT_NE(number, nullptr);
        for (QWidget* p = number; p && p != editor; p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        QCoreApplication::processEvents();
        ASSERT_TRUE(number->isVisibleTo(editor));
        EXPECT_EQ(number->text(), QString());

        Sim(QStringLiteral("fail nocarrier"));
        {
            Answer answer;
            FormModProc->BitBtnCall->click();
            EXPECT_EQ(answer.shown, 1);
        }
        EXPECT_EQ(PanelPhoneNumber, QStringLiteral("7059"));
        EXPECT_EQ(number->text(), QStringLiteral("7059"));
        ASSERT_TRUE(WaitMemo(QStringLiteral("Rozłączono."), 8000)) << qPrintable(Memo());
        EXPECT_EQ(ModemProc.ModemState, msReady);

        number->setFocus();
        QTest::keyClick(number, Qt::Key_End);
        QTest::keyClicks(number, QStringLiteral("1"));
        EXPECT_EQ(PanelPhoneNumber, QStringLiteral("70591"));
        ASSERT_TRUE(SaveCommand()) << qPrintable(messages->Texts());
        ASSERT_TRUE(OpenDataFile(file));
        EXPECT_EQ(PanelPhoneNumber, QStringLiteral("70591"));
        CloseServiceWindow(c.window());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ModemSessionTest, ADoubleCallRingsHangsUpPausesAndCallsAgain)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    PanelData[12] = 2; // double call
    PanelData[15] = 3; // the panel answers the second call after three rings
    ModemTimings.timer1Tick = 30;
    Sim(QStringLiteral("double-call on")); // the far end answers only a second call soon after the first
    InitModem();
    FormModProc->BitBtnCall->click();
    EXPECT_EQ(ModemProc.ModemState, msDoubleFirst);
    EXPECT_TRUE(MemoHas(QStringLiteral("TELEFONUJE DO: 7059")));
    EXPECT_TRUE(MemoHas(QStringLiteral("Po 3 dzwonkach naciśnij \"Rozłącz\" lub spację")));
    EXPECT_TRUE(WaitFor([&] { return Sim(QStringLiteral("dialled"), QStringLiteral("DIALLED")) == QStringLiteral("DIALLED T7059"); }));
    // The user hangs up after the rings (any key in the window).
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(FormModProc->Memo1, &space);
    EXPECT_EQ(ModemProc.ModemState, msDoublePause);
    EXPECT_TRUE(MemoHas(QStringLiteral("Rozłączenie.")));
    ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msCarrier; })) << qPrintable(Memo());
    EXPECT_EQ(Sim(QStringLiteral("dialled"), QStringLiteral("DIALLED")), QStringLiteral("DIALLED T7059;"))
        << "the second call is a normal one";
    Remote(QStringLiteral("call"));
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo());
    FormModProc->BitBtnNie->click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie.")));
}

TEST_F(ModemSessionTest, APanelThatStopsAnsweringEndsTheSession)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    const struct {
        const char* what;
        const char* silence;
        const char* speakAgain;
    } cases[] = {
        {"every reply fails its check", "remote-cmd fail check", "remote-cmd fail off"},
        {"nothing comes back at all", "silence on", "silence off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModemTimings.keepAliveNext = 1500;
        DialAndConnect();
        ClearTrace();
        messages->Clear();
        ModemTimings.keepAliveNext = 100;
        Sim(QString::fromLatin1(c.silence));
        ASSERT_TRUE(Shown(QStringLiteral("Centrala nie odpowiada!"))) << qPrintable(Memo());
        EXPECT_EQ(TraceCount(QStringLiteral("Podtrzymanie łączności ")), kKeepAliveLimit - 1);
        EXPECT_TRUE(MemoHas(QStringLiteral("Centrala nie odpowiada!")));
        EXPECT_EQ(CommState, csLinkOpen);
        EXPECT_EQ(ModemProc.ModemState, msReady);
        EXPECT_EQ(LinkKind, 2);
        EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());
        Sim(QString::fromLatin1(c.speakAgain));
        EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); })) << "the line is dropped";
    }
}

// A write the panel refuses block after block is given up, and the session
// stays as every ended operation leaves it: idle, its commands offered, kept
// alive, and ended with the end frame the panel acknowledges.
TEST_F(ModemSessionTest, AWriteThePanelRefusesEndsTheWriteAndTheSessionGoesOn)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    DialAndConnect();
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(Memo());
    PanelData[7] ^= 0x5A;
    messages->Clear();
    Remote(QStringLiteral("fail refuse"));
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(QStringLiteral("Zła jakość transmisji lub błędne hasło komputera !\rPrzerwano transmisję.")))
        << qPrintable(Memo()) << qPrintable(messages->Texts());
    EXPECT_FALSE(messages->Texts().contains(kWritten));
    EXPECT_NE(PanelDataCopy[7], PanelData[7]) << "nothing counts as written";
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(ModemProc.ModemState, msSessionUp);
    EXPECT_EQ(LinkKind, 3);
    ApplicationIdle(*main);
    for (QToolButton* command : {main->ToolButtonRd, main->ToolButtonWR, main->ToolButtonRdEv, main->ToolButtonOnLn})
        EXPECT_TRUE(command->isEnabled()) << qPrintable(command->objectName());

    // The panel answers again: it is kept alive, and written.
    Remote(QStringLiteral("fail off"));
    ClearTrace();
    ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("Podtrzymanie łączności 1")) >= 1; }))
        << qPrintable(TraceLines().join(u'\n'));
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(kWritten)) << qPrintable(Memo());
    EXPECT_EQ(PanelMemory(7, 1).at(0), char(PanelData[7]));

    // "Zakończ" sends the end frame, which the panel acknowledges.
    FormModProc->BitBtnNie->click();
    EXPECT_TRUE(DisconnectSent);
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
    EXPECT_EQ(Remote(QStringLiteral("state"), QStringLiteral("STATE ")).section(u' ', 1, 1), QStringLiteral("session=down"));
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); })) << "the line is dropped";
}

TEST_F(ModemSessionTest, ALostOrCorruptedAnswerToTheStartFrameIsAskedForAgain)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    // The modem's first reply once the carrier is up is the panel's header,
    // the second its answer to the start frame.
    for (const char* fault : {"drop 2", "corrupt 2 5"}) {
        SCOPED_TRACE(fault);
        FormModProc->BitBtnCall->click();
        ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msCarrier; })) << qPrintable(Memo());
        ClearTrace();
        Sim(QString::fromLatin1(fault));
        Remote(QStringLiteral("call"));
        ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo())
                                                                        << qPrintable(TraceLines().join(u'\n'));
        EXPECT_EQ(TraceCount(QStringLiteral("SENDING START")), 2) << qPrintable(TraceLines().join(u'\n'));
        EXPECT_TRUE(SessionConnected);
        EXPECT_EQ(ModemProc.ModemState, msSessionUp);
        FormModProc->BitBtnNie->click();
        ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
        ASSERT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));
    }
}

TEST_F(ModemSessionTest, ASuspendedSessionIsCalledAgain)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    DialAndConnect();
    FormModProc->BitBtnSusp->click();
    EXPECT_TRUE(MemoHas(QStringLiteral("Wysłano polecenie zawieszenia łączności.")));
    ASSERT_TRUE(WaitSuspended()) << qPrintable(Memo());
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(LinkKind, 2);
    EXPECT_FALSE(FormModProc->BitBtnSusp->isVisible());
    // The countdown of the four hours the panel keeps the session.
    ASSERT_TRUE(WaitFor([] {
        return !ModemProc.W.memo.isEmpty() && ModemProc.W.memo.last().startsWith(QStringLiteral("Zawieszono połączenie.  Czas: 03:59:"));
    })) << qPrintable(Memo());
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));

    // Resumed: the panel is called again and the session comes up.
    DialAndConnect();
    EXPECT_FALSE(ModemProc.SuspendedAt.has_value()) << "a new carrier ends the suspension";
    FormModProc->BitBtnNie->click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie.")));
}

TEST_F(ModemSessionTest, NewCodesAreWrittenToThePanel)
{
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    DialAndConnect();
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead));

    // Without the write right nothing is stored.
    UserTable[1].Rights = 4;
    FormNewPswd->show();
    FormNewPswd->Edit2->setText(QStringLiteral("0123456789ABCDEF"));
    FormNewPswd->BitBtn1->click();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Brak uprawnień do tej operacji.")));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()) + 152, 8), kPanel);
    EXPECT_EQ(CommState, csSessionIdle);

    UserTable[1].Rights = 0xFFFF;
    const QString typedBefore = DefaultComputerCode;
    FormNewPswd->show();
    EXPECT_EQ(FormNewPswd->Edit2->maxLength(), 16);
    EXPECT_EQ(FormNewPswd->Edit3->text(), QString::fromLatin1(kComputer.toHex().toUpper()))
        << "the image's own computer identifier is kept";
    FormNewPswd->Edit2->setText(QStringLiteral("0123456789ABCDEF"));
    FormNewPswd->Edit3->setText(QStringLiteral("FEDCBA98765432"));  // too short: not stored
    FormNewPswd->BitBtn1->click();
    EXPECT_FALSE(FormNewPswd->isVisible());
    ASSERT_TRUE(Shown(kWritten)) << qPrintable(Memo());
    EXPECT_EQ(PanelMemory(152, 8), QByteArray::fromHex("0123456789ABCDEF"));
    EXPECT_EQ(PanelMemory(144, 8), kComputer);
    EXPECT_EQ(DefaultComputerCode, typedBefore) << "only a whole computer identifier is remembered";
    EXPECT_FALSE(TraceLines().join(u'\n').contains(QStringLiteral("0123456789ABCDEF")));
}

TEST_F(ModemSessionTest, ALocalZolConnectionOnTheRs232Cable)
{
    // The Zol panel itself on the RS-232 port, waiting in its service function.
    SimProcess panel(QStringList{QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-start"),
                                 QStringLiteral("handshake")});
    ASSERT_TRUE(panel.Started());
    panel.Command(QStringLiteral("set 144 ") + QString::fromLatin1((kComputer + kPanel).toHex()), QStringLiteral("OK "));
    UseDevice(RsPortSettings, 1, panel.SlavePath());
    MakeZolDataSet(QStringLiteral("Dom"));
    bool called = false;
    QTimer calls;
    calls.setInterval(50);
    QObject::connect(&calls, &QTimer::timeout, [&] {
        if (!called && main->LocalWaitDialog && main->LocalWaitDialog->isVisible()) {
            called = true;
            panel.Command(QStringLiteral("call"));
        }
    });
    calls.start();
    FailSafe bound(15000, [&] { // a panel that never answers must not hang the test
        if (main->LocalWaitDialog && main->LocalWaitDialog->isVisible()) main->LocalWaitDialog->reject();
    });
    Zolv1RS2321Click();
    calls.stop();
    ASSERT_TRUE(called);
    EXPECT_FALSE(main->LocalWaitDialog->isVisible());
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_TRUE(LocalSession);
    EXPECT_FALSE(FormModProc->isVisible()) << "the session window stays hidden";
    EXPECT_TRUE(Shown(QStringLiteral("Odebrano zgłoszenie centrali")));
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead));
    Zakocz1Click();
    EXPECT_EQ(CommState, csIdle);
    EXPECT_TRUE(DisconnectSent);
}

TEST_F(ModemSessionTest, DialReadKeepAliveAndDisconnectADaxPanel)
{
    DialDaxPanel();
    if (HasFatalFailure()) return;
    EXPECT_EQ(ModemProc.ModemState, msSessionUp);
    EXPECT_TRUE(MemoHas(QStringLiteral("Jest połączenie.")));
    EXPECT_TRUE(SessionConnected);
    const QString trace = TraceLines().join(u'\n');
    for (const QByteArray& code : {kDaxPanel, kDaxComputer})
        EXPECT_FALSE(trace.contains(QString::fromLatin1(code.toHex().toUpper()))) << qPrintable(trace);

    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(Memo());
    EXPECT_EQ(CommState, csSessionIdle);
    const QString peek = Remote(QStringLiteral("peek 0 64"), QStringLiteral("PEEK"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), 64).toHex().toUpper(),
              peek.section(u' ', 1).toLatin1().toUpper());

    ClearTrace();
    ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("Podtrzymanie łączności 1")) >= 2; }))
        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(TraceCount(QStringLiteral("Podtrzymanie łączności 2")), 0) << "the panel answers every keep-alive";

    FormModProc->BitBtnNie->click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));
}

TEST_F(ModemSessionTest, TheDaxKeypadWorksInADialledSession)
{
    DialDaxPanel();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(LocalSession);

    // On-Line: the Dax keypad polls the panel through the modem.
    ToolButtonOnLnClick();
    ASSERT_TRUE(FormKeypadDax->isVisible());
    ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("Update Str ")) >= 2; })) << qPrintable(Memo());
    EXPECT_EQ(CommState, csSessionOnline);
    EXPECT_EQ(FormKeypadDax->Leds[8]->Tag, blink::Dark) << "zone A disarmed";

    // The user code clicked on the keypad arms zone A; its LED lights.
    for (int code : {1, 2, 3, 4, int(kKeyHash)}) QTest::mouseClick(FormKeypadDax->KeyShape(code), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return FormKeypadDax->Leds[8]->Tag == blink::Steady; }, 30000))
        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_TRUE(Remote(QStringLiteral("online"), QStringLiteral("ONLINE")).contains(QLatin1String("zones=")));
    EXPECT_TRUE(SessionConnected) << "the session stays up while the keypad polls";

    // Closed, the keypad hands the session back; it is disconnected as always.
    FormKeypadDax->hide();
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; }));
    FormModProc->BitBtnNie->click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
    EXPECT_EQ(CommState, csLinkOpen);
}

TEST_F(ModemSessionTest, ALocalDaxConnectionOnTheRs232Cable)
{
    SimProcess panel(QStringList{QStringLiteral("--device"), QStringLiteral("dax"), QStringLiteral("--state"),
                                 QStringLiteral("handshake"), QStringLiteral("--header-every"), QStringLiteral("300"),
                                 QStringLiteral("--panel-id"), QString::fromLatin1(kDaxPanel.toHex()),
                                 QStringLiteral("--computer-id"), QString::fromLatin1(kDaxComputer.toHex())});
    ASSERT_TRUE(panel.Started());
    UseDevice(RsPortSettings, 1, panel.SlavePath());
    MakeDaxDataSet(QStringLiteral("Biuro"));
    FailSafe bound(15000, [&] { // a panel that never answers must not hang the test
        if (main->LocalWaitDialog && main->LocalWaitDialog->isVisible()) main->LocalWaitDialog->reject();
    });
    Daxv4RS2321Click();
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_TRUE(LocalSession);
    EXPECT_FALSE(FormModProc->isVisible());
    EXPECT_EQ(RsPortSettings.Speed, DaxLocalBaud);
    EXPECT_TRUE(Shown(QStringLiteral("Odebrano zgłoszenie centrali")));
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(TraceLines().join(u'\n'));
    Zakocz1Click();
    EXPECT_EQ(CommState, csIdle);
}

TEST_F(ModemSessionTest, ADaxPanelsCallIsMatchedToItsDataFileSuspendedAndResumed)
{
    Sim(QStringLiteral("remote dax"));
    Remote(QStringLiteral("state handshake"), QStringLiteral("OK"));
    Remote(QStringLiteral("header-every 300"), QStringLiteral("OK"));
    Remote(QStringLiteral("panel-id ") + QString::fromLatin1(kDaxPanel.toHex()), QStringLiteral("OK"));
    Remote(QStringLiteral("computer-id ") + QString::fromLatin1(kDaxComputer.toHex()), QStringLiteral("OK"));
    MakeDaxDataSet(QStringLiteral("Biuro"));
    ASSERT_TRUE(NewDataSet(80)); // another data set is open when the panel calls
    InitModem();
    ModalAnswer list("FormIdList", true);
    Sim(QStringLiteral("ring"));
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo())
                                                                    << qPrintable(TraceLines().join(u'\n'));
    EXPECT_TRUE(MemoHas(QStringLiteral("Odebranie telefonu..."))) << qPrintable(Memo());
    EXPECT_EQ(list.shown, 1);
    EXPECT_EQ(DataFileName.left(6), QStringLiteral("Biuro."));
    EXPECT_EQ(PanelType, 100);
    EXPECT_TRUE(MemoHas(QStringLiteral("Jest połączenie.")));
    const QString trace = TraceLines().join(u'\n');
    for (const QByteArray& code : {kDaxPanel, kDaxComputer})
        EXPECT_FALSE(trace.contains(QString::fromLatin1(code.toHex().toUpper()))) << qPrintable(trace);

    // Suspended: the panel keeps the session and hangs up.
    FormModProc->BitBtnSusp->click();
    ASSERT_TRUE(WaitSuspended()) << qPrintable(Memo());
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(Remote(QStringLiteral("state"), QStringLiteral("STATE")), QStringLiteral("STATE suspended"));
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));

    // The panel calls again: the session comes up once more.
    Remote(QStringLiteral("state handshake"), QStringLiteral("OK"));
    Sim(QStringLiteral("ring"));
    ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo());
    EXPECT_FALSE(ModemProc.SuspendedAt.has_value()) << "a new carrier ends the suspension";
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(Memo());
    FormModProc->BitBtnNie->click();
    ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
    EXPECT_EQ(ModemProc.ModemState, msReady);
}

// The modem pulled off its port in a session, in the middle of a read and
// while the session is idle: the session ends at once. The window says the
// modem was lost, its clock stops, it offers the call and closing only (no
// suspension, no end of a session that is gone); the data set stays as it
// was. "Połącz" with the port still gone says the port is not there; with a
// modem on the port's device path again it initialises the modem, calls, and
// the session comes up and reads.
TEST_F(ModemSessionTest, AModemPulledOffEndsTheSessionAndTheNextCallInitialisesAndConnects)
{
    // The port's one device path: a link to the modem's pseudo-terminal.
    QTemporaryDir devices;
    const QString path = devices.filePath(QStringLiteral("ttyACM0"));
    const auto plugIn = [&] {
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(sim->SlavePath(), path));
        UseDevice(ModemPortSettings, 4, path);
        Remote(QStringLiteral("set 144 ") + QString::fromLatin1((kComputer + kPanel).toHex()));
    };
    ASSERT_NO_FATAL_FAILURE(plugIn());
    MakeZolDataSet(QStringLiteral("Dom"));
    InitModem();
    const QString lost = QStringLiteral("Port Com4 został odłączony.");

    const struct {
        const char* what;
        bool reading;
    } cases[] = {{"in the middle of a read", true}, {"in an idle session", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialAndConnect();
        if (HasFatalFailure()) return;
        const auto before = PanelData;
        if (c.reading) {
            Sim(QStringLiteral("silence on")); // the read waits for the panel's reply
            ToolButtonRdClick();
            ASSERT_TRUE(WaitFor([] { return CommState == csSessionRead; })) << qPrintable(Memo());
        }
        messages->Clear();
        sim->Kill();
        // The device path goes with the modem: the pseudo-terminal's number
        // is free for any other process to take.
        QFile::remove(path);
        ASSERT_TRUE(Shown(lost)) << qPrintable(messages->Texts());
        EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
        EXPECT_EQ(ModemPortSettings.Open, 0);
        EXPECT_EQ(CommState, csIdle);
        EXPECT_TRUE(PanelData == before) << "the data set as it was";
        EXPECT_FALSE(messages->Texts().contains(kRead));

        ASSERT_TRUE(FormModProc->isVisible());
        EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem odłączony"));
        EXPECT_TRUE(MemoHas(QStringLiteral("Utracono połączenie z modemem: port Com4 został odłączony."))) << qPrintable(Memo());
        EXPECT_TRUE(MemoHas(QStringLiteral("Połączenie z centralą przerwane."))) << qPrintable(Memo());
        EXPECT_EQ(ModemProc.W.memo.last(), QStringLiteral("Po podłączeniu modemu naciśnij klawisz \"Połącz\"."));
        EXPECT_TRUE(ShowsLastLine(FormModProc->Memo1)) << "the log shows its newest line";
        EXPECT_FALSE(FormModProc->BitBtnSusp->isVisible()) << "no session to suspend";
        EXPECT_FALSE(FormModProc->BitBtnQ->isVisible());
        EXPECT_FALSE(FormModProc->BitBtnTak->isVisible());
        EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());
        EXPECT_EQ(FormModProc->BitBtnNie->text(), QStringLiteral("&Zamknij")) << "no session to end";
        EXPECT_FALSE(main->Modem1->isChecked());
        // The clock stands: a tick of the window's timer leaves the caption.
        EXPECT_FALSE(ModemProc.ConnectedSince.has_value());
        ModemProc.Timer1Timer();
        EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem odłączony"));

        // "Połącz" while the port is still gone: the port's box, the window
        // as it was.
        messages->Clear();
        FormModProc->BitBtnCall->click();
        EXPECT_EQ(messages->Texts(), QStringLiteral("Port:Com4 niedostępny lub już w użyciu!\n"));
        EXPECT_EQ(ModemPortSettings.Open, 0);
        EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem odłączony"));
        EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());

        // A modem on the port again: "Połącz" initialises it and calls.
        StartModem();
        ASSERT_NO_FATAL_FAILURE(plugIn());
        messages->Clear();
        ClearTrace();
        FormModProc->BitBtnCall->click();
        EXPECT_EQ(ModemPortSettings.Open, 1);
        EXPECT_TRUE(main->Modem1->isChecked());
        ASSERT_TRUE(WaitFor([] { return ModemProc.ModemState == msCarrier; })) << qPrintable(Memo());
        EXPECT_EQ(TraceCount(QStringLiteral("Log: ") + kReady), 1) << "the modem initialised before the call";
        EXPECT_EQ(Sim(QStringLiteral("dialled"), QStringLiteral("DIALLED")), QStringLiteral("DIALLED T7059;"));
        Remote(QStringLiteral("call"));
        ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo());
        EXPECT_TRUE(ModemProc.W.caption.startsWith(QStringLiteral("Połączenie")));
        EXPECT_TRUE(FormModProc->BitBtnSusp->isVisible());
        ToolButtonRdClick();
        ASSERT_TRUE(Shown(kRead)) << qPrintable(Memo());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()), 448), PanelMemory(0, 448));
        EXPECT_EQ(messages->Texts(), kRead + u'\n') << "the read's message alone";
        FormModProc->BitBtnNie->click();
        ASSERT_TRUE(WaitMemo(QStringLiteral("Zakończono połączenie."))) << qPrintable(Memo());
        EXPECT_EQ(ModemProc.ModemState, msReady);
        EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem gotowy"));
    }
}


// ---- sessions their panels refuse; the data set replaced in a session ----

// A session with each panel on each of its ways: dialled over the modem, or
// on the RS-232 cable in the panel's service function.
struct SessionCase {
    const char* name;
    const char* device; // the panel's simulator
    int type;           // the data set's PanelType
    bool local;
};
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

const QString kRefusedEnd = QStringLiteral("Centrala odrzuca polecenia programu: połączenie zostało zakończone.");
// The session window's lines as the trace keeps them (the window's memo
// starts anew with the new data set).
const QString kEnded = QStringLiteral("Log: Zakończono połączenie.");
const QString kHungUp = QStringLiteral("Log: Rozłączono.");
const QString kEndForData = QStringLiteral("Trwa połączenie z centralą: jego polecenia niosą hasło komputera z otwartych "
                                           "danych.\rZakończyć połączenie i zmienić dane?");

class SessionOnItsData : public ModemSessionTest, public ::testing::WithParamInterface<SessionCase> {
protected:
    std::unique_ptr<SimProcess> panel; // the panel on the cable of a local session

    void TearDown() override
    {
        ModemSessionTest::TearDown();
        panel.reset();
    }
    static bool Zol() { return GetParam().type == 80; }
    static bool Local() { return GetParam().local; }
    // A command for the panel, wherever it is.
    QString Panel(const QString& line, const QString& answer = QStringLiteral("OK"))
    {
        if (!Local()) return Remote(line, answer);
        const QString a = panel->Command(line, answer);
        EXPECT_FALSE(a.isEmpty()) << qPrintable(line);
        return a;
    }
    // Every request the panel has taken so far, refused or not.
    int PanelRequests()
    {
        if (!Zol())
            return Panel(QStringLiteral("status"), QStringLiteral("STATUS")).section(QStringLiteral("requests="), 1).toInt();
        int n = 0;
        for (const QString& part : Panel(QStringLiteral("count"), QStringLiteral("COUNT")).split(u' '))
            n += part.section(u'=', 1).toInt();
        return n;
    }
    bool PanelSessionEnded()
    {
        return WaitFor([&] {
            return Zol() ? Panel(QStringLiteral("state"), QStringLiteral("STATE")).contains(QLatin1String("session=down"))
                         : Panel(QStringLiteral("state"), QStringLiteral("STATE")) == QStringLiteral("STATE offline");
        });
    }
    // The panel's data set with its codes, saved in the data directory.
    void MakeDataSet(const QString& name)
    {
        if (Zol()) return MakeZolDataSet(name);
        if (GetParam().type == 100) return MakeDaxDataSet(name);
        ASSERT_TRUE(NewDataSet(GetParam().type));
        for (int i = 0; i < 3; ++i) {
            PanelData[size_t(ParamLocation(has_cent, i))] = uint8_t(kDaxPanel[i]);
            PanelData[size_t(ParamLocation(has_komp, i))] = uint8_t(kDaxComputer[i]);
        }
        PanelPhoneNumber = QStringLiteral("7059");
        SaveDialogReturns(data + name + QStringLiteral(".c"));
        ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    }
    // The local connection's command (Ctrl+5, Ctrl+6) up to the session: the
    // Zol panel calls once the program waits for it, the Dax one repeats its
    // header.
    void ConnectLocally()
    {
        bool called = false;
        QTimer calls;
        calls.setInterval(50);
        QObject::connect(&calls, &QTimer::timeout, [&] {
            if (Zol() && !called && main->LocalWaitDialog && main->LocalWaitDialog->isVisible()) {
                called = true;
                panel->Command(QStringLiteral("call"));
            }
        });
        calls.start();
        FailSafe bound(15000, [&] { // a panel that never answers must not hang the test
            if (main->LocalWaitDialog && main->LocalWaitDialog->isVisible()) main->LocalWaitDialog->reject();
        });
        Zol() ? Zolv1RS2321Click() : Daxv4RS2321Click();
        calls.stop();
        ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(TraceLines().join(u'\n'));
        ASSERT_TRUE(LocalSession);
    }
    // The panel, its data set open (saved as name), and the session with it up.
    void SessionUp(const QString& name = QStringLiteral("Dom"))
    {
        const SessionCase c = GetParam();
        if (c.local) {
            QStringList args{QStringLiteral("--device"), QLatin1String(c.device)};
            if (Zol())
                args << QStringLiteral("--zol-start") << QStringLiteral("handshake");
            else
                args << QStringLiteral("--state") << QStringLiteral("handshake") << QStringLiteral("--header-every")
                     << QStringLiteral("300") << QStringLiteral("--panel-id") << QString::fromLatin1(kDaxPanel.toHex())
                     << QStringLiteral("--computer-id") << QString::fromLatin1(kDaxComputer.toHex());
            panel = std::make_unique<SimProcess>(args);
            ASSERT_TRUE(panel->Started());
            if (Zol()) Panel(QStringLiteral("set 144 ") + QString::fromLatin1((kComputer + kPanel).toHex()));
            UseDevice(RsPortSettings, 1, panel->SlavePath());
            ASSERT_NO_FATAL_FAILURE(MakeDataSet(name));
            ASSERT_NO_FATAL_FAILURE(ConnectLocally());
        } else if (Zol()) {
            ASSERT_NO_FATAL_FAILURE(MakeDataSet(name));
            if (!PortOpen(CommLink::Modem)) {
                ASSERT_NO_FATAL_FAILURE(InitModem());
            }
            ASSERT_NO_FATAL_FAILURE(DialAndConnect());
        } else {
            Sim(QStringLiteral("remote ") + QLatin1String(c.device));
            Remote(QStringLiteral("type %1").arg(c.type), QStringLiteral("OK"));
            Remote(QStringLiteral("state handshake"), QStringLiteral("OK"));
            Remote(QStringLiteral("panel-id ") + QString::fromLatin1(kDaxPanel.toHex()), QStringLiteral("OK"));
            Remote(QStringLiteral("computer-id ") + QString::fromLatin1(kDaxComputer.toHex()), QStringLiteral("OK"));
            ASSERT_NO_FATAL_FAILURE(MakeDataSet(name));
            if (!PortOpen(CommLink::Modem)) {
                ASSERT_NO_FATAL_FAILURE(InitModem());
            }
            else Remote(QStringLiteral("state handshake"), QStringLiteral("OK"));
            FormModProc->BitBtnCall->click();
            ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo())
                                                                            << qPrintable(TraceLines().join(u'\n'));
        }
        ASSERT_EQ(LinkKind, 3);
        ASSERT_EQ(PanelType, c.type);
        ClearTrace();
        messages->Clear();
    }
    // From now on the panel refuses the session's frames: its computer
    // identifier changed (only the frames that carry it are refused), or
    // every frame refused (the Zol panel's refusal on request, the Dax and
    // Halk ones' code for a wrong computer password). The reason the program
    // gives for it.
    QString Refuse(bool identifier)
    {
        if (Zol()) {
            Panel(identifier ? QStringLiteral("set 144 0011223344556677") : QStringLiteral("fail refuse"));
            return QStringLiteral("Zła jakość transmisji lub błędne hasło komputera !");
        }
        Panel(identifier ? QStringLiteral("computer-id 000000") : QStringLiteral("wrong-password on"));
        return QStringLiteral("Błędne hasło komputera.");
    }
    // The session is over as its end by the program leaves it: the line
    // dropped and the modem ready, a local connection closed.
    void ExpectSessionOver()
    {
        if (Local()) {
            EXPECT_EQ(CommState, csIdle);
        } else {
            EXPECT_EQ(CommState, csLinkOpen);
            EXPECT_EQ(ModemProc.ModemState, msReady);
            EXPECT_EQ(LinkKind, 2);
            EXPECT_TRUE(FormModProc->BitBtnCall->isVisible());
            EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); })) << "the line is dropped";
        }
    }
    // Nothing more goes to the panel over a while in which the keep-alives
    // and polls of a session would have gone out many times.
    void ExpectNothingMoreAsked()
    {
        const int asked = PanelRequests();
        QTest::qWait(3 * ModemTimings.keepAliveNext);
        EXPECT_EQ(PanelRequests(), asked) << qPrintable(TraceLines().mid(TraceLines().size() - 20).join(u'\n'));
    }
};

// A panel that refuses every keep-alive: the session ends after the second
// refusal in a row, and the message says that the panel refuses the
// program's frames and why; nothing more is sent. (A Zol panel locks itself
// out after the third wrong identifier: it is not reached.)
TEST_P(SessionOnItsData, APanelThatRefusesEveryKeepAliveEndsTheSessionWithItsReason)
{
    ASSERT_NO_FATAL_FAILURE(SessionUp());
    ModemTimings.keepAliveFirst = 100;
    ModemTimings.keepAliveNext = 300;
    const QString why = Refuse(true);
    ASSERT_TRUE(Shown(kRefusedEnd + u'\r' + why, 15000)) << qPrintable(messages->Texts())
                                                        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    EXPECT_FALSE(messages->Texts().contains(QStringLiteral("Centrala nie odpowiada!")));
    // (One may have gone out and been answered before the panel changed.)
    EXPECT_LE(TraceCount(QStringLiteral("Podtrzymanie łączności ")), kSessionRefusalLimit + 1)
        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_TRUE(MemoHas(kRefusedEnd)) << qPrintable(Memo());
    ExpectSessionOver();
    EXPECT_FALSE(LocalSession);
    ExpectNothingMoreAsked();
    if (Zol()) {
        EXPECT_TRUE(Panel(QStringLiteral("state"), QStringLiteral("STATE")).contains(QLatin1String("wrong=2 locked=0")))
            << "two wrong identifiers, the panel not locked";
    }
}

// The keypad of a session whose panel refuses its status requests: the
// session ends with the message, the keypad closes, and the polls stop.
TEST_P(SessionOnItsData, AKeypadWhosePanelRefusesItsPollsEndsTheSessionAndStopsAsking)
{
    ASSERT_NO_FATAL_FAILURE(SessionUp());
    ToolButtonOnLnClick();
    TKeypadWindow* keypad = Zol()               ? static_cast<TKeypadWindow*>(FormKeypadZol)
                            : IsDaxType(PanelType) ? static_cast<TKeypadWindow*>(FormKeypadDax)
                                                   : FormKeypad;
    ASSERT_TRUE(keypad->isVisible());
    ASSERT_TRUE(WaitFor([] { return Zol() ? TraceHas(QStringLiteral("ODCZYT OK, NB="))
                                          : TraceCount(QStringLiteral("Update Str ")) >= 2; }))
        << qPrintable(TraceLines().join(u'\n'));
    ASSERT_EQ(CommState, csSessionOnline);
    const QString why = Refuse(false);
    ASSERT_TRUE(Shown(kRefusedEnd + u'\r' + why, 15000)) << qPrintable(messages->Texts())
                                                        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_FALSE(keypad->isVisible());
    ExpectSessionOver();
    ExpectNothingMoreAsked();
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
}

// Every command that replaces the open data set asks first while a session
// runs on it: kept, the command is not done and the session goes on as it
// was, with the panel's identifiers; ended, the panel gets the end with the
// session's identifiers and the new data set opens.
TEST_P(SessionOnItsData, ACommandThatReplacesTheDataSetAsksToEndTheSessionFirst)
{
    // Another data file of the same panel type, to open and reopen.
    ASSERT_NO_FATAL_FAILURE(MakeDataSet(QStringLiteral("Inny")));
    const QString other = DataFileName;
    ASSERT_NO_FATAL_FAILURE(SessionUp());
    const QString open = DataFileName;
    ASSERT_EQ(RecentFiles.value(1), data + other) << "the other data file is the second recent one";
    std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"New", [this] { main->ZolV1081->trigger(); }},
        {"Open", [this, &other] {
             OpenDialogReturns(data + other);
             OpenCommand();
         }},
        {"a recent file", [] { OpenRecentFile(1); }},
        {"the GSM module", [] { ModuTrevo1Click(); }},
        {"the radio base", [] { Radiobaza1Click(); }},
        {"the radio receiver", [] { ObdiornikradiowyVenlQuor1Click(); }},
        {"a version down", [] { KonwertujdowersjiB1Click(); }},
        {"a version up", [] { KonwertujdowersjiA1Click(); }},
    };
    if (Local()) // the port of the local connection open
        commands.push_back({"the other family's local connection", [] { Zol() ? Daxv4RS2321Click() : Zolv1RS2321Click(); }});
    const auto data0 = PanelData;
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        const PanelFamilyRow* family = FamilyOf(PanelType);
        const bool converts = std::string_view(what).starts_with("a version");
        if (converts && (!family || !(std::string_view(what) == "a version up" ? family->versionUp : family->versionDown)))
            continue;
        if (converts && (std::string_view(what) == "a version up" ? family->versionUp(PanelType)
                                                                   : family->versionDown(PanelType)) == 0)
            continue;
        messages->Clear();
        command();
        ASSERT_FALSE(messages->Messages().empty()) << "asked";
        EXPECT_EQ(messages->Messages().back().text, kEndForData);
        EXPECT_EQ(messages->Messages().back().buttons, MsgButtons::YesNo);
        EXPECT_EQ(DataFileName, open);
        EXPECT_EQ(PanelType, GetParam().type);
        EXPECT_TRUE(PanelData == data0);
        EXPECT_FALSE(FormRadio && FormRadio->IsShowing());
        EXPECT_EQ(CommState, csSessionIdle);
        EXPECT_FALSE(DisconnectSent);
    }
    // The session still answered with the panel's identifiers.
    ClearTrace();
    ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("Podtrzymanie łączności 1")) >= 2; }))
        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(TraceCount(QStringLiteral("Podtrzymanie łączności 2")), 0) << "the panel answers every keep-alive";

    // New, the session ended: the end goes out with the session's codes.
    messages->Clear();
    messages->QueueAnswer(MsgResult::Yes);
    Zol() ? NewDataSet(80) : NewDataSet(GetParam().type);
    EXPECT_EQ(messages->Messages().front().text, kEndForData);
    EXPECT_TRUE(DataFileName.isEmpty()) << "the new data set is open";
    EXPECT_TRUE(PanelSessionEnded()) << "the panel took the end";
    if (!Local()) {
        EXPECT_TRUE(TraceHas(kEnded)) << qPrintable(TraceLines().join(u'\n'));
    }
    ExpectSessionOver();
    if (Zol()) {
        EXPECT_TRUE(Panel(QStringLiteral("state"), QStringLiteral("STATE")).contains(QLatin1String("wrong=0")));
    }
    EXPECT_FALSE(messages->Texts().contains(kRefusedEnd));
}

// A data file whose version's definition does not read (it is missing, or
// its lines are not a definition) is refused before anything ends for it:
// no question about the session, which goes on with the panel's identifiers.
TEST_P(SessionOnItsData, AFileWhoseDefinitionDoesNotReadIsRefusedAndTheSessionGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(MakeDataFile(2, data + QStringLiteral("Obcy.c")));
    const QString other = data + DataFileName;
    ASSERT_NO_FATAL_FAILURE(SessionUp());
    const QString open = DataFileName;
    const auto data0 = PanelData;
    const QString definition = prog + QStringLiteral("/halk2.dfc");
    const auto notADefinition = [&] {
        QFile f(definition);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ScrambleDefinitionLine("  1  X10000  ee_kol: ds 1") + "\r\n");
    };
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"missing", [&] { QFile::remove(definition); }},
        {"not a definition", notADefinition},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        messages->Clear();
        messages->QueueAnswer(MsgResult::Yes); // a question about the session would end it
        EXPECT_FALSE(OpenDataFile(other));
        EXPECT_TRUE(WaitFor([&] {
            return messages->Texts().contains(QStringLiteral("Nie znaleziono pliku definicji centrali wersji 02"));
        })) << qPrintable(messages->Texts());
        EXPECT_FALSE(messages->Texts().contains(kEndForData));
        EXPECT_EQ(DataFileName, open);
        EXPECT_EQ(PanelType, GetParam().type);
        EXPECT_TRUE(PanelData == data0);
        EXPECT_EQ(CommState, csSessionIdle);
        EXPECT_FALSE(DisconnectSent);
        EXPECT_EQ(LinkKind, 3);
    }
    ClearTrace();
    ASSERT_TRUE(WaitFor([] { return TraceCount(QStringLiteral("Podtrzymanie łączności 1")) >= 2; }))
        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(TraceCount(QStringLiteral("Podtrzymanie łączności 2")), 0) << "the panel answers every keep-alive";
    EXPECT_FALSE(TraceHas(QStringLiteral("Log: Wysłano polecenie rozłączenia")));
}

// A dialled session's end not yet acknowledged when a command replaces the
// data set: the command waits for the end, so that the end's repeats and its
// acknowledgement are still the session's frames; the data set changes once
// the session is over. An end the panel never takes is hung up on.
TEST_P(SessionOnItsData, TheEndOfADialledSessionIsWaitedForBeforeTheDataSetChanges)
{
    if (Local()) GTEST_SKIP() << "a local connection is over as its end goes out";
    // No keep-alive between the end and its acknowledgement; the end's
    // time-outs short.
    ModemTimings.disconnectReply = 700;
    ModemTimings.keepAliveFirst = 60000;
    ModemTimings.keepAliveNext = 60000;
    const int type = GetParam().type;
    int round = 0;
    const auto endAndNew = [&](const char* fault, bool yes) {
        SCOPED_TRACE(fault ? fault : yes ? "asked" : "ended by the user");
        ASSERT_NO_FATAL_FAILURE(SessionUp(QStringLiteral("Dom%1").arg(++round)));
        if (fault) Sim(QLatin1String(fault));
        if (yes) {
            messages->QueueAnswer(MsgResult::Yes);
        } else {
            FormModProc->BitBtnNie->click(); // "Zakończ", and New at once
            ASSERT_TRUE(DisconnectSent);
        }
        ASSERT_TRUE(NewDataSet(type));
        EXPECT_EQ(messages->Messages().size(), yes ? 1u : 0u) << qPrintable(messages->Texts());
        EXPECT_TRUE(DataFileName.isEmpty()) << "the new data set is open";
        EXPECT_FALSE(DisconnectSent);
        EXPECT_EQ(LinkKind, 2);
        EXPECT_EQ(ModemProc.ModemState, msReady);
    };
    for (bool yes : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(endAndNew(nullptr, yes));
        EXPECT_TRUE(TraceHas(kEnded)) << qPrintable(TraceLines().join(u'\n'));
        EXPECT_TRUE(PanelSessionEnded());
        EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));
    }
    // The acknowledgement lost: the end is repeated with the session's
    // identifiers (the panel, its session over, refuses or ignores the
    // repeats) and then hung up on, without a message.
    ASSERT_NO_FATAL_FAILURE(endAndNew("drop 1", true));
    EXPECT_TRUE(TraceHas(kHungUp)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_GE(TraceCount(QStringLiteral("Log: Wysłano polecenie rozłączenia")), 2);
    EXPECT_TRUE(PanelSessionEnded());
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    if (Zol()) {
        EXPECT_TRUE(Panel(QStringLiteral("state"), QStringLiteral("STATE")).contains(QLatin1String("wrong=0")));
    }
    EXPECT_TRUE(WaitFor([&] { return ModemMode() == QStringLiteral("command"); }));
    // A panel that takes nothing more: hung up on after the end's time-outs.
    ASSERT_NO_FATAL_FAILURE(endAndNew("silence on", true));
    EXPECT_TRUE(TraceHas(kHungUp)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_FALSE(TraceHas(kEnded));
    EXPECT_LE(TraceCount(QStringLiteral("Log: Wysłano polecenie rozłączenia")), kEndRepeats + 1);
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());
    Sim(QStringLiteral("silence off"));
}

// The user's own "Zakończ" for a panel that no longer answers: the end is
// repeated at its time-outs as often as any request, then the line is hung
// up on without a message, and the modem is ready for the next call.
TEST_P(SessionOnItsData, TheEndOfASilentPanelIsHungUpOnAfterItsRepeats)
{
    if (Local()) GTEST_SKIP() << "a local connection is over as its end goes out";
    ModemTimings.disconnectReply = 500;
    ModemTimings.keepAliveFirst = 60000;
    ModemTimings.keepAliveNext = 60000;
    ASSERT_NO_FATAL_FAILURE(SessionUp());
    Sim(QStringLiteral("silence on"));
    FormModProc->BitBtnNie->click();
    ASSERT_TRUE(DisconnectSent);
    EXPECT_TRUE(WaitFor([] { return !DisconnectSent; }, 20000)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_TRUE(TraceHas(kHungUp)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(TraceCount(QStringLiteral("Log: Wysłano polecenie rozłączenia")), kEndRepeats + 1);
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    ExpectSessionOver();
    EXPECT_EQ(FormModProc->windowTitle(), QStringLiteral("Modem gotowy"));
    // Nothing more goes out once the line is dropped.
    ClearTrace();
    QTest::qWait(3 * ModemTimings.disconnectReply);
    EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout")), 0) << qPrintable(TraceLines().join(u'\n'));
    Sim(QStringLiteral("silence off"));
}

// The data set replaced by another version's New in a session after a read:
// asked, the session ended with the panel's identifiers (the panel neither
// refuses nor locks itself), the new data set opens; the panel's file opened
// again connects again as before, and its keypad shows the panel's state.
TEST_P(SessionOnItsData, AfterANewDataSetEndedTheSessionThePanelsFileConnectsAgain)
{
    ASSERT_NO_FATAL_FAILURE(SessionUp());
    const QString file = data + DataFileName;
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(TraceLines().join(u'\n'));
    ASSERT_TRUE(SaveCommand());
    messages->Clear();
    // "Plik" > "Nowy" > another version of the family.
    QAction* other = Zol() ? main->ZolV1081 : GetParam().type == 100 ? main->DaxV21 : main->Halkv431;
    messages->QueueAnswer(MsgResult::Yes);
    other->trigger();
    ASSERT_FALSE(messages->Messages().empty());
    EXPECT_EQ(messages->Messages().front().text, kEndForData);
    EXPECT_TRUE(DataFileName.isEmpty()) << "the new data set is open";
    if (Zol()) {
        EXPECT_EQ(ZolVersion, 8);
    } else {
        EXPECT_NE(PanelType, GetParam().type);
    }
    EXPECT_TRUE(PanelSessionEnded()) << "the panel took the end";
    if (Zol()) {
        EXPECT_TRUE(Panel(QStringLiteral("state"), QStringLiteral("STATE")).contains(QLatin1String("wrong=0 locked=0")));
    }
    EXPECT_EQ(messages->Messages().size(), 1u) << qPrintable(messages->Texts());

    // "Otwórz" the panel's file: no session runs, nothing asks.
    messages->Clear();
    OpenDialogReturns(file);
    OpenCommand();
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    ASSERT_EQ(PanelType, GetParam().type);
    ClearTrace();
    if (!Zol()) Panel(QStringLiteral("state handshake")); // the panel calls again
    if (Local()) {
        ASSERT_NO_FATAL_FAILURE(ConnectLocally());
    } else if (Zol()) {
        ASSERT_NO_FATAL_FAILURE(DialAndConnect());
    } else {
        FormModProc->BitBtnCall->click();
        ASSERT_TRUE(WaitFor([] { return CommState == csSessionIdle; })) << qPrintable(Memo());
    }
    ToolButtonOnLnClick();
    ASSERT_TRUE(WaitFor([] { return Zol() ? ZolDateValid(ZolStatus) : TraceCount(QStringLiteral("Update Str ")) >= 2; }))
        << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(CommState, csSessionOnline);
    EXPECT_FALSE(messages->Texts().contains(kRefusedEnd));
}

INSTANTIATE_TEST_SUITE_P(Panels, SessionOnItsData,
                         ::testing::Values(SessionCase{"ZolModem", "zol", 80, false},
                                           SessionCase{"ZolLocal", "zol", 80, true},
                                           SessionCase{"DaxModem", "dax", 100, false},
                                           SessionCase{"DaxLocal", "dax", 100, true},
                                           SessionCase{"HalkModem", "halk-modem", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
