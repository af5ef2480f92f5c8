// The serial link: request hand-over and replacement, the receive path with
// its synchronisation and dispatch, the time-out counting and the link
// opening, on pseudo-terminals played by the test.
#include "line_control_double.h"
#include "link_clock_double.h"
#include "serial_test_support.h"
#include "test_support.h"

#include "comm/daxhalk_frames.h"
#include "comm/engines.h"
#include "comm/halk_rs_protocol.h"
#include "comm/link_client.h"
#include "comm/modem_session.h"
#include "comm/rs_connection_dialog.h"
#include "core/editor_services.h"
#include "core/param_dictionary.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <map>
#include <termios.h>

namespace zel {
namespace {

using test::PtyPair;
using test::TraceCount;
using test::WaitFor;

// A Zol session-level reply ("st", "sp" ...) as the panel sends it: eight
// zero bytes, the check, scrambled under key 7.
QByteArray ZolSessionAnswer(const char* letters)
{
    QByteArray r = QByteArray(1, '\x01') + letters + char(7) + QByteArray(8, '\0');
    r += char(XorCheck(r, 1, 11));
    ScrambleFrameZol(r, 11, 3);
    return r;
}

// A window that owns the link (the connection dialog, a module window): it
// keeps the unread bytes it is handed and takes them; it owns the link from
// its registration to its end.
struct RecordingClient : LinkClient {
    explicit RecordingClient(LinkFraming f = LinkFraming::Replies) : framing(f) {}
    ~RecordingClient() override { UnregisterLinkClient(this); }
    LinkFraming Framing() const override { return framing; }
    bool LevelMonitoring() const override { return levels; }
    void ReceiveLinkBytes() override
    {
        received << SerialPort->Ring().Unread();
        SerialPort->DropInput();
    }
    bool LinkTimedOut() override
    {
        ++timeouts;
        return takesTimeouts;
    }
    LinkFraming framing;
    bool levels = false;
    bool takesTimeouts = false;
    QList<QByteArray> received;
    int timeouts = 0;
};

class SerialLink : public test::SerialFixture {
protected:
    void OpenOnPty(int speed = 4)
    {
        UsePort(pty.SlavePath(), speed, 2);
        port->OpenPort(RsPortSettings);
        ASSERT_EQ(RsPortSettings.Open, 1) << qPrintable(TraceLines().join(u"\n"));
    }
    PtyPair pty;
};

TEST_F(SerialLink, NewerRequestReplacesOneNotYetTaken)
{
    OpenOnPty();
    port->HoldTransmit(true);
    EXPECT_TRUE(port->SerialSend(QByteArrayLiteral("first")));
    EXPECT_TRUE(port->SerialSend(QByteArrayLiteral("second")));
    int written = 0;
    port->OnRequestWritten = [&](uint64_t, int) { ++written; };
    port->HoldTransmit(false);
    ASSERT_TRUE(WaitFor([&] { return written == 1; }));
    port->SerialSend(QByteArrayLiteral("third"));
    ASSERT_TRUE(WaitFor([&] { return written == 2; }));
    EXPECT_EQ(pty.ReadAvailable(1000), QByteArrayLiteral("secondthird"));
    EXPECT_FALSE(port->SerialSend(QByteArray()));
    EXPECT_FALSE(port->SerialSend(QByteArray(32768, 'x'))) << "longer than the transmit buffer";
}

// The pause before every write (50 ms) runs from the request, and a request
// given while the previous one waits for its write is written the pause after
// that write: two writes are never closer than the pause.
TEST_F(SerialLink, EveryWriteWaitsThePauseFromItsRequestAndFromTheWriteBefore)
{
    OpenOnPty();
    QElapsedTimer t;
    t.start();
    int written = 0;
    port->OnRequestWritten = [&](uint64_t, int) { ++written; };
    port->SerialSend(QByteArrayLiteral("A"));
    ASSERT_TRUE(WaitFor([&] { return written == 1; }));
    const qint64 first = t.elapsed();
    QByteArray got = pty.ReadAvailable(1000);
    EXPECT_EQ(got, QByteArrayLiteral("A"));
    EXPECT_GE(first, TSerialPort::kSendDelayMs) << "written before its pause";

    // The next two: B is taken and waits; C, given meanwhile, waits for B's write.
    t.restart();
    port->SerialSend(QByteArrayLiteral("B"));
    QThread::msleep(20);
    port->SerialSend(QByteArrayLiteral("C"));
    ASSERT_TRUE(WaitFor([&] { return written == 3 || (written == 2 && t.elapsed() > 400); }));
    const qint64 both = t.elapsed();
    got = pty.ReadAvailable(1000);
    if (got == QByteArrayLiteral("BC")) {
        EXPECT_GE(both, 2 * TSerialPort::kSendDelayMs) << "the second write came sooner than the pause after the first";
    } else {
        // B had not been taken yet: the newer request replaced it.
        EXPECT_EQ(got, QByteArrayLiteral("C"));
        EXPECT_GE(both, TSerialPort::kSendDelayMs);
    }
}

TEST_F(SerialLink, DeviceThatGoesAwayEndsTheOperationAndClosesThePort)
{
    OpenOnPty();
    QString shown;
    shell->out = &shown;
    PanelType = 4;
    CommState = csRsRead;
    int written = 0;
    port->OnRequestWritten = [&](uint64_t, int) { ++written; };
    port->SerialSend(QByteArrayLiteral("request"));
    ASSERT_TRUE(WaitFor([&] { return written == 1; }));
    ASSERT_TRUE(TmrRsTout().isActive()) << "a request is waiting for its reply";
    const uint64_t before = port->Comm().DispatchedEvents();

    pty.CloseMaster(); // the adapter is pulled out
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringLiteral("Port Com1 został odłączony.\rOdczyt nie został dokończony.")) << "the read it cut says so";
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(TmrRsTout().isActive());
    EXPECT_FALSE(port->Comm().IsOpen());
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_FALSE(port->Comm().EventThreadRunning());
    EXPECT_EQ(TraceCount(QStringLiteral("Port ") + pty.SlavePath() + QStringLiteral(": urządzenie się rozłączyło")), 1);

    // Nothing more comes from the dead port: the events delivered stay
    // those of the hang-up while the event loop runs on.
    const uint64_t after = port->Comm().DispatchedEvents();
    EXPECT_LE(after - before, 2u);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(port->Comm().DispatchedEvents(), after);
    EXPECT_EQ(TraceCount(QStringLiteral("Port ") + pty.SlavePath() + QStringLiteral(": urządzenie się rozłączyło")), 1);
    LinkStatus();
    EXPECT_EQ(LinkIndicators.G2Pie, QColor(128, 128, 128)) << "the indicator shows the port closed";

    // The link opens again once the device is back.
    PtyPair again;
    UsePort(again.SlavePath(), 4, 2);
    port->OpenPort(RsPortSettings);
    EXPECT_EQ(RsPortSettings.Open, 1);
    EXPECT_TRUE(port->Comm().EventThreadRunning());
}

TEST_F(SerialLink, TimeOutStartsForAWrittenRequestUnlessItsReplyCameFirst)
{
    OpenOnPty();
    port->HoldTransmit(true);
    port->SerialSend(QByteArrayLiteral("A"));
    // The reply to the request was handled before the written-call arrived.
    StopLinkTimeout();
    RequestWritten(port->LastRequestSeq());
    EXPECT_FALSE(TmrRsTout().isActive()) << "no time-out left running for an answered request";
    port->SerialSend(QByteArrayLiteral("B"));
    RequestWritten(port->LastRequestSeq());
    EXPECT_TRUE(TmrRsTout().isActive());
    const int remaining = TmrRsTout().remainingTime();
    StartLinkTimeout();
    EXPECT_LE(TmrRsTout().remainingTime(), remaining) << "a running timer keeps its period";
}

TEST_F(SerialLink, ReceivedBytesAreSynchronisedAndDispatchedByState)
{
    OpenOnPty();
    // The test's LCD keypad link consumes nothing: what it was handed stays
    // in the ring.
    CommState = csLcdRead;
    pty.Write(QByteArray::fromHex("55014f4b"));
    ASSERT_TRUE(WaitFor([&] { return editors.calls.size() == 1; }));
    EXPECT_EQ(port->Ring().Unread().toHex(), QByteArray("014f4b")) << "read index on the 0x01 before dispatch";

    // The session states stand on the last 0x01 of a run (the handshake's
    // state 15 shows it, its engine leaving what it was handed).
    port->DropInput();
    CommState = csWaitLocal;
    pty.Write(QByteArray::fromHex("01010153"));
    ASSERT_TRUE(WaitFor([&] { return port->RxAvailable() == 2; }));
    EXPECT_EQ(port->Ring().Unread().toHex(), QByteArray("0153")) << "on the last 0x01 of the run";
    EXPECT_EQ(TraceCount(QStringLiteral("RXMODEM - Wait For HI")), 0) << "two bytes are not dispatched yet";
    pty.Write(QByteArray::fromHex("44"));
    ASSERT_TRUE(WaitFor([&] { return TraceCount(QStringLiteral("RXMODEM - Wait For HI")) == 1; }));
    EXPECT_EQ(port->Ring().Unread().toHex(), QByteArray("015344"));
}

// A session reply "OK" to an operation no state expects (the session
// dispatch traces it as "Rx ???" and steps over it).
QByteArray UnexpectedSessionReply()
{
    QByteArray h(16, '\0');
    h[0] = '\x01';
    h[1] = 'O';
    h[2] = 'K';
    h[4] = '\x11';
    h[8] = '\x00';
    ScrambleFrame(h, 15, 4);
    return h;
}

TEST_F(SerialLink, DispatchTable)
{
    OpenOnPty();
    struct Case { int state; int linkKind; int panelType; const char* expected; } cases[] = {
        {1, 0, 4, "read"}, {3, 0, 4, "read"}, {2, 0, 4, "write"}, {5, 0, 4, "online"},
        {8, 2, 4, "modem"}, {9, 2, 4, "modem"}, {8, 3, 4, "session"}, {9, 3, 80, "zol"},
        {10, 0, 4, "session"}, {11, 0, 80, "zol"}, {13, 0, 98, "session"}, {15, 0, 98, "header"},
        {9, 5, 4, ""},
        // The modem initialisation runs no step yet: its reply is not handed on.
        {8, 1, 4, ""},
        {6, 0, 4, "lcd"}, {7, 0, 4, "lcd"},
    };
    // The Halk RS-232 engines take a refusal and repeat their request (the
    // read "RD.PCF", the write "WR.PCF"; the on-line exchange ends instead).
    const auto lastRsRequest = [] {
        const QStringList sent = TraceLines().filter(QRegularExpression(QStringLiteral("^Tx: \\[01\\]")));
        return sent.isEmpty() ? QString() : sent.last().mid(8, 6);
    };
    for (const auto& c : cases) {
        ClearTrace();
        ResetEngines();
        editors.calls.clear();
        CommState = uint8_t(c.state);
        LinkKind = uint8_t(c.linkKind);
        PanelType = uint8_t(c.panelType);
        const std::string expected = c.expected;
        const bool rs = expected == "read" || expected == "write" || expected == "online";
        if (c.state == csRsEvents) RsReadBlock = 4; // the event read asks blocks 4..7
        // The RS-232 engines are seen taking a refusal, the session window
        // taking a ring (its modem dialogue), the Zol dispatch a panel's
        // disconnect answer, the handshake its wait, the Dax/Halk dispatch
        // tracing a reply no state expects.
        port->Ring().Append(rs                      ? QByteArrayLiteral("\x01NG.")
                            : expected == "zol"     ? ZolSessionAnswer("sp")
                            : expected == "modem"   ? QByteArrayLiteral("\r\nRING\r\n")
                            : expected == "session" ? UnexpectedSessionReply()
                                                    : QByteArrayLiteral("\x01xyz"));
        port->DispatchReply();
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " kind " << c.linkKind);
        EXPECT_EQ(ModemProc.ModemState == msRinging, expected == "modem");
        EXPECT_EQ(TraceCount(QStringLiteral("Log: Zakończono połączenie.")) == 1, expected == "zol");
        EXPECT_EQ(TraceCount(QStringLiteral("RXMODEM - Wait For HI")) == 1, expected == "header");
        if (expected == "session") {
            EXPECT_EQ(TraceCount(QStringLiteral("Rx ???")), 1) << "the Dax/Halk session dispatch";
            EXPECT_EQ(test::LastEngineCall(), QString());
        } else if (rs) {
            EXPECT_EQ(TraceCount(QStringLiteral("NG, cnt=1")), 1);
            EXPECT_EQ(lastRsRequest(), expected == "read"    ? QStringLiteral("RD.PCF")
                                       : expected == "write" ? QStringLiteral("WR.PCF")
                                                             : QString());
            EXPECT_EQ(test::LastEngineCall(), QString());
        } else if (expected == "lcd") {
            EXPECT_EQ(editors.calls, QStringList{QStringLiteral("reply")}) << "the Halk editor's LCD keypad link";
            EXPECT_EQ(test::LastEngineCall(), QString());
        } else {
            EXPECT_EQ(test::LastEngineCall(), QString());
            EXPECT_TRUE(editors.calls.isEmpty());
        }
        if (c.state == 15) {
            EXPECT_EQ(ModemProc.ModemState, msCarrier) << "the handshake waits for the header";
        }
        port->DropInput();
    }

    // The connection dialog takes the input before any state: the on-line
    // reply handler counts the refusal, the read engine asks nothing again.
    FormRsCon = new TFormRsCon;
    PanelType = 4;
    FormRsCon->show();
    EXPECT_EQ(TheLinkClient(), FormRsCon) << "the dialog owns the link while it shows";
    ClearTrace();
    ResetEngines();
    CommState = csRsRead;
    port->Ring().Append(QByteArrayLiteral("\x01NG."));
    port->DispatchReply();
    EXPECT_EQ(TraceCount(QStringLiteral("NG, cnt=1")), 1);
    EXPECT_EQ(lastRsRequest(), QString());
    EXPECT_EQ(CommState, csIdle);
    FormRsCon->hide();
    EXPECT_EQ(TheLinkClient(), nullptr) << "hidden, it lets the link go";
    // The read engine has its replies again.
    CommState = csRsRead;
    ClearTrace();
    port->Ring().Append(QByteArrayLiteral("\x01NG."));
    port->DispatchReply();
    EXPECT_EQ(TraceCount(QStringLiteral("NG, cnt=1")), 1);
    EXPECT_EQ(lastRsRequest(), QStringLiteral("RD.PCF"));
    CommState = csIdle;
    FormRsCon->show();
    delete FormRsCon; // a dialog destroyed while it shows lets the link go too
    FormRsCon = nullptr;
    EXPECT_EQ(TheLinkClient(), nullptr);

    // States without an engine drop one byte per event.
    for (int state : {0, 4, 12, 14, 16}) {
        port->DropInput();
        CommState = uint8_t(state);
        port->Ring().Append(QByteArrayLiteral("abc"));
        port->DispatchReply();
        EXPECT_EQ(port->RxAvailable(), 2) << "state " << state;
    }
}

TEST_F(SerialLink, TheClientThatOwnsTheLinkAloneGetsItsBytes)
{
    OpenOnPty();
    PanelType = 4;
    CommState = csRsRead; // the read engine would take a reply
    const auto send = [&](const QByteArray& bytes, const std::function<bool()>& arrived) {
        pty.Write(bytes);
        return WaitFor(arrived);
    };
    RecordingClient first, second;
    RegisterLinkClient(&first);
    RegisterLinkClient(&second);
    ASSERT_TRUE(send(QByteArrayLiteral("\x55\x01NG."), [&] { return !second.received.isEmpty(); }));
    EXPECT_EQ(second.received, QList<QByteArray>{QByteArrayLiteral("\x01NG.")})
        << "synchronised on the frame start, as the engines get it";
    EXPECT_TRUE(first.received.isEmpty()) << "only the client registered last";
    EXPECT_EQ(TraceCount(QStringLiteral("NG, cnt=1")), 0) << "and not the engine of CommState";

    // The last one lets the link go: the one before owns it again.
    UnregisterLinkClient(&second);
    ASSERT_TRUE(send(QByteArrayLiteral("\x01NG."), [&] { return !first.received.isEmpty(); }));
    EXPECT_EQ(second.received.size(), 1);
    // Registered again, a client moves to the top.
    RegisterLinkClient(&second);
    RegisterLinkClient(&first);
    RegisterLinkClient(&second);
    UnregisterLinkClient(&second);
    EXPECT_EQ(TheLinkClient(), &first);

    // With none registered the reply goes by CommState.
    UnregisterLinkClient(&first);
    UnregisterLinkClient(&first); // letting go twice does nothing
    EXPECT_EQ(TheLinkClient(), nullptr);
    ASSERT_TRUE(send(QByteArrayLiteral("\x01NG."), [] { return TraceCount(QStringLiteral("NG, cnt=1")) == 1; }));
    EXPECT_EQ(first.received.size(), 1);
    EXPECT_EQ(second.received.size(), 1);
}

TEST_F(SerialLink, EachClientGetsItsBytesInItsFraming)
{
    OpenOnPty();
    PanelType = 4;
    CommState = csIdle; // no engine: bytes left over would go one per event
    struct Case {
        const char* what;
        LinkFraming framing;
        QByteArray input;
        QByteArray handed; // empty: not handed yet
        QByteArray left;
    } cases[] = {
        {"a GSM frame from its $", LinkFraming::GsmFrames, QByteArrayLiteral("xy$abc"), QByteArrayLiteral("$abc"), {}},
        {"a GSM frame under 4 bytes waits", LinkFraming::GsmFrames, QByteArrayLiteral("xy$ab"), {},
         QByteArrayLiteral("$ab")},
        {"a radio base frame from FF FF", LinkFraming::BaseFrames, QByteArrayLiteral("12\xFF\xFF\x01\x02\x03"),
         QByteArrayLiteral("\xFF\xFF\x01\x02\x03"), {}},
        {"a radio base frame under 5 bytes waits", LinkFraming::BaseFrames,
         QByteArrayLiteral("1\xFF\xFF\x01\x02"), {}, QByteArrayLiteral("\xFF\xFF\x01\x02")},
        {"a reply from its frame start", LinkFraming::Replies, QByteArrayLiteral("\x55\x01OK\x0D"),
         QByteArrayLiteral("\x01OK\x0D"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port->DropInput();
        ClearTrace();
        RecordingClient client(c.framing);
        RegisterLinkClient(&client);
        pty.Write(c.input);
        if (!c.handed.isEmpty()) {
            ASSERT_TRUE(WaitFor([&] { return !client.received.isEmpty(); }));
            EXPECT_EQ(client.received, QList<QByteArray>{c.handed});
        } else {
            ASSERT_TRUE(WaitFor([&] { return port->Ring().Unread() == c.left; })) << port->Ring().Unread().toHex().constData();
            EXPECT_TRUE(client.received.isEmpty());
        }
        if (c.framing == LinkFraming::BaseFrames) {
            EXPECT_FALSE(TraceLines().filter(QRegularExpression(QStringLiteral("^Rx: FF FF"))).isEmpty())
                << "the radio base's bytes are traced: " << qPrintable(TraceLines().join(u'|'));
        }
    }
    port->DropInput();
}

TEST_F(SerialLink, FullRingDropsTheNewBytesAndSaysSo)
{
    OpenOnPty();
    CommState = csLinkOpen; // no synchronisation, no engine: the ring keeps what comes
    LinkKind = 0;
    pty.Write(QByteArray(600, 'x'));
    ASSERT_TRUE(WaitFor([&] { return port->RxAvailable() == 511 && test::TraceHas(QStringLiteral("odrzucono")); }));
    EXPECT_EQ(port->RxAvailable(), 511);
    EXPECT_EQ(TraceCount(QStringLiteral("Rx: bufor odbioru pełny, odrzucono ")), 1);
}

TEST_F(SerialLink, LocalConnectionWaitSwitchesSpeedOrAnswers)
{
    OpenOnPty(4);
    host.localWait = true;
    DaxLocalBaud = 4;
    pty.Write(QByteArray::fromHex("5555555555"));
    ASSERT_TRUE(WaitFor([&] { return DaxLocalBaud == 3; }));
    EXPECT_EQ(RsPortSettings.Speed, 3);
    EXPECT_EQ(port->RxAvailable(), 0);
    termios t{};
    ::tcgetattr(pty.MasterFd(), &t);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B2400));

    pty.Write(QByteArray::fromHex("5555015555"));
    QByteArray answer;
    ASSERT_TRUE(WaitFor([&] { answer += pty.ReadAvailable(); return !answer.isEmpty(); }));
    EXPECT_EQ(answer, QByteArrayLiteral("!"));
}

TEST_F(SerialLink, OperationGaugeNeverPassesTheEngineTag)
{
    CommState = csRsRead;
    LinkIndicators.G1Max = 100;
    LinkIndicators.G1Progress = 0;
    LinkIndicators.G1Tag = 10;
    port->Ring().Append(QByteArray(30, 'x'));
    LinkStatus();
    EXPECT_EQ(LinkIndicators.G1Progress, 0) << "30 bytes would pass the tag 10";
    port->DropInput();
    port->Ring().Append(QByteArray(6, 'x'));
    LinkStatus();
    EXPECT_EQ(LinkIndicators.G1Progress, 6);
    EXPECT_EQ(LinkIndicators.G1Text, QStringLiteral("Odczyt: "));
    CommState = csIdle;
    LinkStatus();
    EXPECT_EQ(LinkIndicators.G1Tag, -1);
    EXPECT_FALSE(LinkIndicators.G1TextVisible);
    EXPECT_EQ(LinkIndicators.G2Background, QColor(128, 128, 128)) << "RS-232 link closed";
}

// ---------------------------------------------------------------- response time-out

class TimeOut : public SerialLink {
protected:
    void SetUp() override
    {
        SerialLink::SetUp();
        port->Comm().SetLineControl(&lines);
        OpenOnPty();
        shell->out = &shown;
    }
    // The deferred message as the main window would get it.
    // Each time-out in CommState 1 or 3 asks the RS-232 read engine to repeat
    // its request.
    int Resends() const { return TraceCount(QStringLiteral("Tx: [01]RD.PCF")) - resendBase; }
    void Fire(int times)
    {
        for (int i = 0; i < times; ++i) TmrRsToutTimer(true);
    }
    test::LineControlDouble lines;
    int resendBase = 0;
    QString shown;
};

TEST_F(TimeOut, CountingByPanelTypeAndCts)
{
    struct Case { int panelType; bool cts; bool counts; } cases[] = {
        {4, false, true}, {73, false, true}, {4, true, true},
        {2, false, false}, {1, false, false}, {80, false, false}, {98, false, false}, {74, false, false},
        {2, true, true}, {80, true, true},
    };
    for (const auto& c : cases) {
        shown.clear();
        TmrRsToutTag = 0;
        ClearTrace();
        PanelType = uint8_t(c.panelType);
        CommState = csRsRead;
        lines.cts = c.cts;
        Fire(8);
        if (c.counts) {
            EXPECT_EQ(Resends(), 5) << "type " << c.panelType;
            EXPECT_EQ(shown, QStringLiteral("Centrala alarmowa nie odpowiada.")) << "type " << c.panelType;
            EXPECT_EQ(CommState, csIdle);
            EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout, cnt=")), 6);
        } else {
            EXPECT_EQ(Resends(), 8) << "type " << c.panelType << ": repeated at every period";
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(TmrRsToutTag, 0);
            EXPECT_EQ(CommState, csRsRead);
        }
    }
}

// The response time-out on its clock: a request written arms it, each period
// that passes without a reply repeats the request, and the sixth ends the
// read with its message; an answered request leaves nothing armed.
TEST_F(TimeOut, FiveRepeatsAndTheGiveUpRunOnTheLinksClock)
{
    test::ManualLinkClock clock;
    PanelType = 4;
    CommState = csRsRead;
    SetLinkTimeoutInterval(2000);
    port->SerialSend(QByteArrayLiteral("request"));
    RequestWritten(port->LastRequestSeq());
    ASSERT_TRUE(clock.Armed());
    EXPECT_EQ(TmrRsTout().remainingTime(), 2000);
    clock.Advance(1999);
    EXPECT_EQ(Resends(), 0) << "not before its period";
    EXPECT_EQ(TmrRsTout().remainingTime(), 1);
    clock.Advance(1);
    EXPECT_EQ(Resends(), 1);
    clock.Advance(4 * 2000);
    EXPECT_EQ(Resends(), 5);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(CommState, csRsRead);
    clock.Advance(2000);
    EXPECT_EQ(shown, QStringLiteral("Centrala alarmowa nie odpowiada."));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(TmrRsTout().isActive());
    EXPECT_EQ(clock.Expiries(), 6);
    clock.Advance(60000);
    EXPECT_EQ(clock.Expiries(), 6) << "nothing runs after the give-up";

    // A running time-out keeps its period when started again, starts anew
    // when restarted, and takes a new period at once.
    CommState = csRsRead;
    StartLinkTimeout();
    clock.Advance(500);
    StartLinkTimeout();
    EXPECT_EQ(TmrRsTout().remainingTime(), 1500);
    RestartLinkTimeout();
    EXPECT_EQ(TmrRsTout().remainingTime(), 2000);
    SetLinkTimeoutInterval(8000);
    EXPECT_EQ(TmrRsTout().remainingTime(), 8000);
    StopLinkTimeout();
    EXPECT_FALSE(clock.Armed());
    EXPECT_EQ(TmrRsTout().remainingTime(), -1);
}

TEST_F(TimeOut, TraceLinesCountFromZero)
{
    PanelType = 4;
    CommState = csRsRead;
    Fire(6);
    const QStringList lines = TraceLines().filter(QStringLiteral("Rs Timeout"));
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral("Rs Timeout, cnt=%1 ").arg(i))) << qPrintable(lines[i]);
    EXPECT_EQ(Resends(), 5);
}

TEST_F(TimeOut, CountStartsWhenCtsComesOn)
{
    PanelType = 2;
    CommState = csRsRead;
    lines.cts = false;
    Fire(4);
    EXPECT_EQ(TmrRsToutTag, 0);
    lines.cts = true;
    Fire(6);
    EXPECT_EQ(shown, QStringLiteral("Centrala alarmowa nie odpowiada."));
    EXPECT_EQ(Resends(), 4 + 5);
}

TEST_F(TimeOut, DeviceWithoutModemLinesCountsItsTimeOuts)
{
    lines.hasLines = false; // as a pseudo-terminal: TIOCMGET refused
    PanelType = 2;
    CommState = csRsRead;
    Fire(6);
    EXPECT_EQ(shown, QStringLiteral("Centrala alarmowa nie odpowiada.")) << "a silent device ends instead of being asked for ever";
}

TEST_F(TimeOut, OnlineStatesNeverGiveUpAndIdleStatesOnlyStop)
{
    PanelType = 4;
    BuildHalkParamTable();
    for (int state : {int(csSessionOnline), int(csRsOnline)}) {
        ClearTrace();
        CommState = uint8_t(state);
        Fire(20);
        EXPECT_EQ(TraceCount(state == csRsOnline ? QStringLiteral("ONLINE ?") : QStringLiteral("ON LINE ? ")), 20);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(TmrRsToutTag, 0);
    }
    for (int state : {int(csIdle), int(csSessionIdle), int(csWaitLocal)}) {
        CommState = uint8_t(state);
        TmrRsTout().start();
        TmrRsToutTimer(true);
        EXPECT_FALSE(TmrRsTout().isActive());
    }
    EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout")), 20) << "the 20 of the last on-line state";
}

TEST_F(TimeOut, SessionGiveUpReturnsToTheOpenLink)
{
    PanelType = 98;
    BuildDaxParamTable();
    CommState = csSessionRead;
    Fire(6);
    EXPECT_EQ(TraceCount(QStringLiteral("ODCZYT 1, NB=00 WB=3")), 5) << "the read engine repeats the current unit";
    EXPECT_EQ(TraceCount(QStringLiteral("Log: Brak odpowiedzi.")), 5);
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(shown, QStringLiteral("Centrala alarmowa nie odpowiada."));
}

TEST_F(TimeOut, WhatIsLeftOfADaxHalkReplyIsTracedWithItsDataMasked)
{
    PanelType = 98;
    BuildDaxParamTable();
    CommState = csSessionRead;
    port->Ring().Append(QByteArray("\x01OK", 3) + QByteArray(30, 'A'));
    TmrRsToutTimer(true);
    const QStringList masked = TraceLines().filter(QStringLiteral("[**]"));
    ASSERT_EQ(masked.size(), 1);
    EXPECT_EQ(masked[0].count(QStringLiteral("[**]")), 3 + 17) << "bytes 5..7 and the data from byte 16";
    EXPECT_TRUE(masked[0].startsWith(QStringLiteral("[01]OKAA"))) << qPrintable(masked[0]);
}

TEST_F(TimeOut, ModulesTimeTheirOwnLinks)
{
    for (int t : {225, 239, 244}) {
        PanelType = uint8_t(t);
        CommState = csRsRead;
        Fire(10);
    }
    EXPECT_EQ(Resends(), 0);
    EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout")), 0);
}

TEST_F(TimeOut, AWindowThatOwnsTheLinkTakesTheTimeOutsItDealsWith)
{
    PanelType = 4;
    CommState = csRsRead;
    // The radio receiver repeats its own request: the read engine is not asked.
    RecordingClient receiver;
    receiver.takesTimeouts = true;
    RegisterLinkClient(&receiver);
    Fire(7);
    EXPECT_EQ(receiver.timeouts, 7);
    EXPECT_EQ(Resends(), 0);
    EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout")), 0);
    EXPECT_EQ(CommState, csRsRead) << "no give-up counted";
    UnregisterLinkClient(&receiver);

    // The connection dialog leaves them to the engine of CommState.
    RecordingClient dialog;
    RegisterLinkClient(&dialog);
    Fire(2);
    EXPECT_EQ(dialog.timeouts, 2);
    EXPECT_EQ(Resends(), 2);
}

TEST_F(TimeOut, LcdTransfersRepeatThroughTheEditorsLinkAndTheWizardStopsTheCount)
{
    PanelType = 4;
    LcdTransferAddress = 0x0120;
    CommState = csLcdRead;
    TmrRsToutTimer(true);
    CommState = csLcdWrite;
    TmrRsToutTimer(true);
    EXPECT_EQ(editors.calls, (QStringList{QStringLiteral("read 288"), QStringLiteral("write 288")}));

    // While the remote-learning wizard shows, the time-out does nothing.
    modules.newRemoteDialog = true;
    CommState = csRsRead;
    ClearTrace();
    Fire(3);
    EXPECT_EQ(TraceCount(QStringLiteral("Rs Timeout")), 0);
    EXPECT_EQ(Resends(), 0);
}

TEST_F(SerialLink, TheBytesAnEngineAwaitsReachThePortAndItsNextRequestEndsThem)
{
    OpenOnPty();
    port->RxAwait(9);
    EXPECT_EQ(port->Comm().AwaitedInput(), 9);
    port->SerialSend(QByteArrayLiteral("x"));
    EXPECT_EQ(port->Comm().AwaitedInput(), 0) << "a stale count would keep the port from gathering";
    port->RxAwait(4);
    port->ClosePort();
    EXPECT_EQ(port->Comm().AwaitedInput(), 0);
}

TEST_F(SerialLink, RadioBaseLevelStreamGoesToTheModulesChartAndIndicatorsToTheHost)
{
    OpenOnPty();
    // A radio base window that owns the link, in its diagnostic mode.
    RecordingClient base(LinkFraming::BaseFrames);
    base.levels = true;
    RegisterLinkClient(&base);
    PanelType = 225;
    const int before = host.indicatorChanges;
    pty.Write(QByteArray::fromHex("3cbc"));
    ASSERT_TRUE(WaitFor([&] { return modules.scrolled == 2; }));
    EXPECT_EQ(modules.samples, (QStringList{QStringLiteral("50 100 0 0"), QStringLiteral("50 100 0 1")}));
    EXPECT_EQ(port->RxAvailable(), 0) << "the level stream is not framed";
    EXPECT_TRUE(base.received.isEmpty()) << "no frame is left for the window";
    EXPECT_GT(host.indicatorChanges, before) << "every receive event refreshes the main window's indicators";
}

// ---------------------------------------------------------------- link opening

TEST_F(SerialLink, OpenLinkReportsAPortThatCannotBeOpened)
{
    test::MessageRecorder rec;
    ComDevicePaths[2] = QStringLiteral("/dev/zelmont-missing");
    RsPortSettings.SetPortName(QStringLiteral("Com3"));
    OpenLink(RsPortSettings, false);
    EXPECT_TRUE(rec.Messages().empty());
    OpenLink(RsPortSettings, true);
    ASSERT_EQ(rec.Messages().size(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, QStringLiteral("Port:Com3 niedostępny lub już w użyciu!"));
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_EQ(CommState, csIdle);
}

TEST_F(SerialLink, APortThatDidNotOpenIsReportedForWhatItIs)
{
    // A line setting the device cannot take says so; it is no "port in use".
    struct Case {
        const char* what;
        uint8_t stopBits, dataBits;
        const char* text;
    } cases[] = {
        {"1.5 stop bits", 1, 4, "Port:Com1 nie został otwarty: 1,5 bitu stopu nie jest obsługiwane w tym systemie."},
        {"4 data bits", 0, 0, "Port:Com1 nie został otwarty: 4 bity danych nie są obsługiwane w tym systemie."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::MessageRecorder rec;
        UsePort(pty.SlavePath(), 4, 2);
        RsPortSettings.StopBits = c.stopBits;
        RsPortSettings.DataBits = c.dataBits;
        OpenLink(RsPortSettings, true);
        EXPECT_EQ(RsPortSettings.Open, 0);
        ASSERT_EQ(rec.Messages().size(), 1u);
        EXPECT_EQ(rec.Messages()[0].text, QString::fromUtf8(c.text));
    }
    // A record without a port names the link and where its port is chosen.
    test::MessageRecorder rec;
    ModemPortSettings.SetPortName(QString());
    OpenLink(ModemPortSettings, true);
    RsPortSettings.SetPortName(QString());
    OpenLink(RsPortSettings, true);
    ASSERT_EQ(rec.Messages().size(), 2u);
    EXPECT_EQ(rec.Messages()[0].text,
              QStringLiteral("Nie wybrano portu modemu.\rPort wybiera się w oknie \"Konfiguracja\" (menu \"Komunikacja\")."));
    EXPECT_TRUE(rec.Messages()[1].text.startsWith(QStringLiteral("Nie wybrano portu RS-232.")));
    // The same link opens once its settings are usable again.
    UsePort(pty.SlavePath(), 4, 2);
    OpenLink(RsPortSettings, true);
    EXPECT_EQ(RsPortSettings.Open, 1);
}

TEST_F(SerialLink, OpenLinkSetsSpeedAndParityByPanelType)
{
    UsePort(pty.SlavePath(), 2, 2);
    PanelType = 4;
    OpenLink(RsPortSettings, true);
    EXPECT_EQ(RsPortSettings.Open, 1);
    EXPECT_EQ(RsPortSettings.Speed, 4);
    EXPECT_EQ(port->Comm().BaudRate(), cbr4800);
    CloseLink(RsPortSettings);
    EXPECT_EQ(RsPortSettings.Open, 0);
    EXPECT_FALSE(port->Comm().IsOpen());

    PanelType = 100;
    DaxLocalBaud = 3;
    OpenLink(RsPortSettings, true);
    EXPECT_EQ(port->Comm().BaudRate(), cbr2400);
    EXPECT_EQ(RsPortSettings.Parity, 2) << "parity unchanged for Dax";
    CloseLink(RsPortSettings);

    // A radio base writes 9600 baud without parity into the record it opens.
    PtyPair modemPty;
    ComDevicePaths[3] = modemPty.SlavePath();
    ModemPortSettings.SetPortName(QStringLiteral("Com4"));
    ModemPortSettings.Speed = 8;
    ModemPortSettings.Parity = 2;
    ModemPortSettings.DataBits = 4;
    PanelType = 225;
    OpenLink(ModemPortSettings, true);
    EXPECT_EQ(ModemPortSettings.Speed, 5);
    EXPECT_EQ(ModemPortSettings.Parity, 0);
    EXPECT_EQ(ModemPortSettings.Open, 1);
    EXPECT_EQ(port->Comm().BaudRate(), cbr9600);
}

TEST_F(SerialLink, ReceiverAndPanelPresets)
{
    SetLinkTimeoutInterval(700);
    SetReceiverLinkSettings();
    EXPECT_EQ(RsPortSettings.Speed, 2);
    EXPECT_EQ(RsPortSettings.Parity, 0);
    SetPanelLinkSettings();
    EXPECT_EQ(RsPortSettings.Speed, 4);
    EXPECT_EQ(RsPortSettings.Parity, 2);
    EXPECT_EQ(TmrRsTout().interval(), 2000);
    SetParityNone();
    EXPECT_EQ(port->Comm().Parity(), paNone);
    SetParityEven();
    EXPECT_EQ(port->Comm().Parity(), paEven);
}

} // namespace
} // namespace zel
