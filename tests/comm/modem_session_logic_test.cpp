// The session window's logic without its window, on an in-process link: the
// session frames byte for byte, the headers' key-set trial and checks, the
// modem dialogue's rings, carrier and dialling, the keep-alive count, the
// connection time and the suspension countdown on the session clock, a late
// answer to a repeated start frame, and the trace's masks.
#include "comm/daxhalk_frames.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/modem_session.h"
#include "comm/panel_handshake.h"
#include "comm/zol_frame_protocol.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "serial_test_support.h"
#include "sim/frame_scrambler_sim.h"
#include "sim/sim_profile.h"
#include "sim/zol_frame_device.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace zel {
namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

class SessionLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetConfig();
        ResetEngines();
        ResetLinkControl();
        ClearTrace();
        PendingErrorMessage.clear();
        PendingInfoMessage.clear();
        BindLinkHost(&host);
        SetActiveLink(&link);
        settings.AutoAnswer = 1;
        settings.RingCount = 3;
        settings.Speaker = 1;
        settings.ToneDialling = 1;
        ModemProc.ModemSettings = &settings;
        SetSessionClock([this] { return now; });
    }
    void TearDown() override
    {
        SetActiveLink(nullptr);
        ResetEngines();
        ResetLinkControl();
        BindLinkHost(nullptr);
        ResetConfig();
        ResetGlobals();
    }
    // The modem ready, as after the initialisation.
    void Ready()
    {
        CommState = csLinkOpen;
        LinkKind = 2;
        ModemProc.ModemState = msReady;
        ModemProc.SetCallVisible(true);
    }
    // A Zol panel (v1.00) in an idle session over the modem.
    void ZolSessionUp()
    {
        BuildZolParamTable();
        PanelType = 80;
        ZolVersion = 0;
        CommState = csSessionIdle;
        LinkKind = 3;
        ModemProc.ModemState = msSessionUp;
    }
    void Feed(const QByteArray& bytes)
    {
        link.Ring().Append(bytes);
        ModemProc.HandleModemReply();
    }
    static QStringList Memo() { return ModemProc.W.memo; }

    MemoryLinkPort link;
    test::TestLinkHost host;
    test::BoundOnlineWindows windows;
    test::TestShellHost shell; // the give-ups show the shell's deferred message
    PortSettings settings;
    qint64 now = 1000;
};

TEST_F(SessionLogic, SessionFramesByteForByte)
{
    // Dax/Halk: 01 01 01, operation, "*" "*", seed, identifier, a copy of
    // 3..9, "!", FF FF FF; bytes 7..16 scrambled with the seed.
    const QByteArray table = Profile().frameKeyTable;
    ASSERT_EQ(table.size(), 128);
    const QByteArray f = DaxHalkSessionFrame(kOpStart, 0x7E, {0x12, 0x34, 0x56});
    ASSERT_EQ(f.size(), kDaxHalkSessionFrameSize);
    QByteArray plain = f;
    sim::ScrambleFrame(plain, 16, 6, table); // the panel's own scrambler
    EXPECT_EQ(plain, Hex("01 01 01 31 2A 2A 7E 12 34 56 31 2A 2A 7E 12 34 56 21 FF FF FF"));
    EXPECT_EQ(f.left(7), plain.left(7));
    EXPECT_EQ(uint8_t(f[7]), uint8_t(0x12 ^ uint8_t(table[127])));
    EXPECT_EQ(uint8_t(f[8]), uint8_t(0x34 ^ uint8_t(table[0]))) << "the keystream wraps from 127 to 0";
    for (const uint8_t op : {kOpKeepAlive, kOpDisconnect, kOpSuspend}) {
        QByteArray g = DaxHalkSessionFrame(op, 5, {1, 2, 3});
        sim::ScrambleFrame(g, 16, 6, table);
        EXPECT_EQ(uint8_t(g[3]), op);
        EXPECT_EQ(uint8_t(g[10]), op);
    }

    // Zol: 01 01 01, letters, seed, 8 identifier bytes, the XOR of 3..13
    // before scrambling, FF FF FF; bytes 6..13 scrambled with row ZolVersion.
    ZolVersion = 3;
    const std::array<uint8_t, 8> id{1, 2, 3, 4, 5, 6, 7, 8};
    const QByteArray z = ZolSessionFrame("SP", 0x10, id);
    ASSERT_EQ(z.size(), kZolSessionFrameSize);
    QByteArray zp = z;
    ScrambleFrameZol(zp, 13, 5);
    EXPECT_EQ(zp, Hex("01 01 01 53 50 10 01 02 03 04 05 06 07 08") + char(XorCheck(zp, 3, 13)) + Hex("FF FF FF"));
    EXPECT_EQ(XorCheck(zp, 3, 14), 0);
    EXPECT_NE(z.mid(6, 8), zp.mid(6, 8));
}

TEST_F(SessionLogic, ZolHeadersFindTheirVersionByTheKeySets)
{
    sim::ZolDeviceOptions o;
    QString why;
    ASSERT_TRUE(sim::LoadZolRows(sim::DefaultProfilePath(), &o.rows, &why)) << qPrintable(why);
    for (const int version : {0, 4, 9}) {
        o.version = version;
        sim::ZolFrameDevice panel(o);
        QByteArray h = panel.CallHeader(QStringLiteral("c5"));
        ASSERT_EQ(h.size(), kPanelHeaderSize);
        EXPECT_TRUE(ZolHeaderKeyTrial(h)) << version;
        EXPECT_EQ(ZolVersion, version);
        EXPECT_EQ(h.mid(4, 8), panel.Panel().Memory().mid(152, 8)) << "the panel identifier, plain";
    }
    sim::ZolFrameDevice panel(o);
    QByteArray newer = panel.CallHeader(QStringLiteral("newer"));
    EXPECT_FALSE(ZolHeaderKeyTrial(newer));
    EXPECT_EQ(ZolVersion, 9);
    EXPECT_EQ(CallerVersionText(80), QStringLiteral("Zolv1.09"));

    const struct {
        uint8_t type;
        const char* text;
        bool served;
    } cases[] = {{4, "Halkv4", true}, {2, "Halkv2", true}, {7, "Halkv7", false}, {98, "Daxv2", true},
                 {100, "Daxv4", true}, {101, "Daxv5", false}, {200, "C8", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CallerVersionText(c.type), QString::fromLatin1(c.text));
        EXPECT_EQ(ServedCallerType(c.type), c.served) << c.text;
    }
}

TEST_F(SessionLogic, TheTraceNeverShowsTheIdentifiersOfHeadersOrFrames)
{
    const QByteArray bytes = Hex("0D 0A 01 63 35 07 11 22 33 44 55 66 77 88 99 01 48 49 64 05 AA BB CC 00 00 00 05 00");
    const MaskedRanges m = PanelHeaderMask(bytes);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].offset, 6);
    EXPECT_EQ(m[0].length, 8);
    EXPECT_EQ(m[1].offset, 20);
    const QString line = FrameTraceText(QString(), bytes, m);
    EXPECT_FALSE(line.contains(QStringLiteral("11 22"))) << qPrintable(line);
    EXPECT_FALSE(line.contains(QStringLiteral("AA BB"))) << qPrintable(line);

    // The start frame's trace line and every session frame sent.
    BuildHalkParamTable();
    PanelData[219] = 0x12;
    PanelData[220] = 0x34;
    PanelData[221] = 0x56;
    PanelType = 4;
    ModemProc.SendStart();
    const QString trace = TraceLines().join(u'\n');
    EXPECT_TRUE(trace.contains(QStringLiteral("SENDING START")));
    EXPECT_TRUE(trace.contains(QStringLiteral("send: ")));
    EXPECT_FALSE(trace.contains(QStringLiteral("[12][34]"))) << qPrintable(trace);
    EXPECT_FALSE(trace.contains(QStringLiteral("4V"))) << qPrintable(trace); // 0x34 0x56 as characters
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.LastSent().size(), kDaxHalkSessionFrameSize);

    // The start frame to a caller with one data file carries that file's code.
    CallInComputerCode = QStringLiteral("A1B2C3D4E5F60718");
    ModemProc.SendStart();
    QByteArray sent = link.LastSent();
    ScrambleFrame(sent, 16, 6);
    EXPECT_EQ(sent.mid(7, 3), Hex("A1 B2 C3"));
    // Keep-alives never do.
    ModemProc.SendKeepAlive();
    sent = link.LastSent();
    ScrambleFrame(sent, 16, 6);
    EXPECT_EQ(sent.mid(7, 3), Hex("12 34 56"));
    EXPECT_EQ(uint8_t(sent[3]), kOpKeepAlive);
}

TEST_F(SessionLogic, RingsAnswerOnlyAtTheRingCount)
{
    Ready();
    const QByteArray ring("\r\nRING\r\n");
    Feed(ring);
    EXPECT_EQ(ModemProc.ModemState, msRinging);
    EXPECT_EQ(Memo(), QStringList{QStringLiteral("Odebrano sygnał dzwonka...")});
    EXPECT_EQ(ModemProc.W.nieCaption, QStringLiteral("&Przerwij"));
    EXPECT_FALSE(ModemProc.W.callVisible);
    EXPECT_FALSE(ModemProc.W.Panel1Enabled());
    Feed(ring);
    EXPECT_TRUE(link.Sent().empty()) << "two rings of three";
    Feed(ring);
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.LastSent(), QByteArray("ATA\r"));
    EXPECT_EQ(ModemProc.ModemState, msAnswering);
    EXPECT_TRUE(ModemProc.AnsweredCall);
    EXPECT_EQ(TmrRsTout().interval(), ModemTimings.answerCarrier);

    // While answering, a ring is dropped silently.
    link.ClearSent();
    Feed(QByteArray("xx") + ring);
    EXPECT_EQ(ModemProc.ModemState, msAnswering);
    EXPECT_EQ(link.RxAvailable(), 2) << "up to and including the ring";

    // Answering by hand: "&Odbierz" shows instead.
    link.DropInput();
    Ready();
    settings.AutoAnswer = 0;
    Feed(ring + ring + ring);
    EXPECT_TRUE(ModemProc.W.qVisible);
    EXPECT_TRUE(link.Sent().empty());
    // The rings stop: the modem is ready again.
    ModemProc.HandleModemTimeout();
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_FALSE(ModemProc.W.qVisible);
    EXPECT_TRUE(ModemProc.W.callVisible);
    EXPECT_TRUE(Memo().isEmpty());
    StopLinkTimeout();
}

TEST_F(SessionLogic, TheCarrierLineIsTakenOnceItIsWhole)
{
    Ready();
    ModemProc.ModemState = msAnswering;
    Feed("\r\nCONNECT 96");
    EXPECT_EQ(ModemProc.ModemState, msAnswering);
    EXPECT_EQ(test::TraceCount(QStringLiteral("RX CONNECT")), 1);
    EXPECT_FALSE(Memo().contains(QStringLiteral("Odebrano sygnał z centrali.")));
    Feed("00/ARQ\r\n");
    EXPECT_EQ(ModemProc.ModemState, msCarrier);
    EXPECT_EQ(test::TraceCount(QStringLiteral("RX CONNECT")), 1);
    EXPECT_EQ(Memo().mid(Memo().size() - 2),
              (QStringList{QStringLiteral("Odebrano sygnał z centrali."), QStringLiteral("(CONNECT 9600/ARQ)")}));
    EXPECT_EQ(TmrRsTout().interval(), ModemTimings.header);
    EXPECT_FALSE(UnsavedRead);
    // No header in time: back to ready.
    ModemProc.HandleModemTimeout();
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_TRUE(Memo().contains(QStringLiteral("BRAK ZGŁOSZENIA CENTRALI")));
    EXPECT_EQ(Memo().last(), QStringLiteral("Rozłączono."));
    EXPECT_EQ(ModemProc.W.caption, QStringLiteral("Modem gotowy"));
}

TEST_F(SessionLogic, DiallingAndItsWarnings)
{
    test::MessageRecorder messages;
    BuildZolParamTable();
    PanelType = 80;
    PanelPhoneNumber = QStringLiteral("12E3");
    // Not ready: the state's warning.
    Ready();
    ModemProc.ModemState = msCarrier;
    ModemProc.BitBtnCallClick();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Modem w trakcie łączenia z Morv"));
    CommState = csSessionIdle;
    ModemProc.BitBtnCallClick();
    EXPECT_EQ(messages.Messages().back().text, QStringLiteral("Modem nie gotowy."));
    EXPECT_EQ(ModemStateWarning(11), QStringLiteral("Błąd - kod: 11"));
    EXPECT_EQ(ModemStateWarning(4), QStringLiteral("Błąd - kod: 4"));

    // A single call: dialled with ";" and the modem's own speaker mode.
    Ready();
    ModemProc.BitBtnCallClick();
    EXPECT_EQ(link.LastSent(), QByteArray("ATM1DT12,3;\r"));
    EXPECT_EQ(ModemProc.ModemState, msDialling);
    EXPECT_EQ(Memo(), QStringList{QStringLiteral("ŁĄCZENIE Z NUMEREM: 12E3")});
    EXPECT_EQ(ModemProc.W.nieCaption, QStringLiteral("Ro&złącz"));
    // The modem's "OK": on to answer mode.
    Feed("\r\nOK\r\n");
    EXPECT_EQ(link.LastSent(), QByteArray("ATA\r"));
    EXPECT_EQ(ModemProc.ModemState, msAnswering);
    EXPECT_EQ(TmrRsTout().interval(), ModemTimings.dialledCarrier);
    // "ERROR" in answer mode: the answer is retried.
    Feed("\r\nERROR\r\n");
    EXPECT_EQ(link.LastSent(), QByteArray("ATDR\r"));
    // A ring while dialling turns to ringing.
    ModemProc.ModemState = msDialling;
    Feed("\r\nRING\r\n");
    EXPECT_EQ(ModemProc.ModemState, msRinging);
    link.DropInput();

    // The local modes answer instead of dialling.
    Ready();
    ModemProc.W.choice = ConnectChoice::Local;
    ModemProc.BitBtnCallClick();
    EXPECT_EQ(link.LastSent(), QByteArray("ATA\r"));
    EXPECT_EQ(Memo().last(), QStringLiteral("Po usłyszeniu sygnału modemu wybierz w centrali funkcję serwisową 77"));
    StopLinkTimeout();
}

TEST_F(SessionLogic, KeepAlivesUntilThePanelIsGivenUp)
{
    ZolSessionUp();
    ModemProc.TimerKeepOnLineTimer();
    EXPECT_EQ(ModemProc.KeepAliveCount, 1);
    EXPECT_EQ(ModemProc.TimerKeepOnLine().interval(), ModemTimings.keepAliveNext);
    ModemProc.KeepAliveAnswered();
    EXPECT_EQ(ModemProc.KeepAliveCount, 0);
    EXPECT_EQ(ModemProc.TimerKeepOnLine().interval(), ModemTimings.keepAliveFirst);

    // Outside the idle session nothing goes out.
    link.ClearSent();
    CommState = csSessionRead;
    ModemProc.TimerKeepOnLineTimer();
    EXPECT_TRUE(link.Sent().empty());

    CommState = csSessionIdle;
    for (int i = 1; i < kKeepAliveLimit; ++i) ModemProc.TimerKeepOnLineTimer();
    EXPECT_EQ(int(link.Sent().size()), kKeepAliveLimit - 1);
    EXPECT_EQ(test::TraceCount(QStringLiteral("Podtrzymanie łączności 15")), 1);
    QByteArray st = link.LastSent();
    ScrambleFrameZol(st, 13, 5);
    EXPECT_EQ(st.mid(3, 2), QByteArray("ST"));
    EXPECT_EQ(CommState, csSessionIdle);
    ModemProc.TimerKeepOnLineTimer();
    EXPECT_EQ(PendingErrorMessage, QStringLiteral("Centrala nie odpowiada!"));
    EXPECT_EQ(Memo().last(), QStringLiteral("Centrala nie odpowiada!"));
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(LinkKind, 2);
}

// The first keep-alive goes out its interval after the reply that restarted
// it, and the panel is given up after the first and fifteen further
// intervals, on the monotonic clock: never sooner (a coarse timer started at
// .520 of a second ends a second's interval at .500, 20 ms early) and late
// only by the event loop's turn, which does not add up over the keep-alives.
TEST_F(SessionLogic, KeepAliveAndGiveUpKeepTheirIntervals)
{
    ZolSessionUp();
    ModemTimings.keepAliveFirst = 1000;
    ModemTimings.keepAliveNext = 100;
    ModemProc.TimerKeepOnLine().start();
    constexpr qint64 kMs = 1000000;
    constexpr qint64 kLateNs = 250 * kMs;

    test::SleepToClockPhase(520);
    QElapsedTimer clock;
    clock.start();
    ModemProc.KeepAliveAnswered(); // the panel's reply: a fresh first interval
    ASSERT_TRUE(test::WaitFor([&] { return !link.Sent().empty(); }, 5000));
    const qint64 first = clock.nsecsElapsed();
    ASSERT_TRUE(test::WaitFor([] { return !PendingErrorMessage.isEmpty(); }, 10000));
    const qint64 givenUp = clock.nsecsElapsed();
    ModemProc.TimerKeepOnLine().stop();
    StopLinkTimeout();

    EXPECT_EQ(PendingErrorMessage, QStringLiteral("Centrala nie odpowiada!"));
    EXPECT_EQ(int(link.Sent().size()), kKeepAliveLimit - 1);
    EXPECT_GE(first, 1000 * kMs) << "the first keep-alive went out early: " << first / 1e6 << " ms";
    EXPECT_LT(first, 1000 * kMs + kLateNs) << first / 1e6 << " ms";
    const qint64 due = (1000 + (kKeepAliveLimit - 1) * 100) * kMs;
    EXPECT_GE(givenUp, due) << "given up early: " << givenUp / 1e6 << " ms";
    EXPECT_LT(givenUp, due + kLateNs) << givenUp / 1e6 << " ms";
}

TEST_F(SessionLogic, ConnectionTimeAndSuspensionRunOnTheSessionClock)
{
    // The session clock is monotonic: midnight or a clock change in between
    // changes nothing.
    PanelType = 80;
    CommState = csLinkOpen;
    LinkKind = 3;
    ModemProc.ModemState = msStartSent;
    ModemProc.SessionAccepted();
    EXPECT_EQ(CommState, csSessionIdle);
    now += 95 * 1000;
    ModemProc.Timer1Timer();
    EXPECT_EQ(ModemProc.W.caption, QStringLiteral("Połączenie: 00:01:35"));
    EXPECT_EQ(ModemProc.W.trayHint, ModemProc.W.caption);
    ModemProc.Timer1().stop();
    ModemProc.TimerKeepOnLine().stop();

    // Suspended: a countdown of four hours, then no more.
    ModemProc.SuspendAcknowledged();
    EXPECT_EQ(Memo().last(), QStringLiteral("Zawieszono połączenie."));
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(LinkKind, 2);
    now += 1000;
    ModemProc.Timer1Timer();
    EXPECT_EQ(Memo().last(), QStringLiteral("Zawieszono połączenie.  Czas: 03:59:59"));
    const int lines = int(Memo().size());
    now += 4 * 3600 * 1000 - 2000;
    ModemProc.Timer1Timer();
    EXPECT_EQ(Memo().last(), QStringLiteral("Zawieszono połączenie.  Czas: 00:00:01"));
    EXPECT_EQ(int(Memo().size()), lines) << "the countdown replaces its line";
    now += 1000;
    ModemProc.Timer1Timer();
    EXPECT_FALSE(ModemProc.SuspendedAt.has_value());
    EXPECT_EQ(Memo().last(), QStringLiteral("Zawieszono połączenie.  Czas: 00:00:01"));
    // A new carrier ends a suspension.
    ModemProc.SuspendedAt = now;
    Feed("\r\nCONNECT\r\n");
    EXPECT_FALSE(ModemProc.SuspendedAt.has_value());
    EXPECT_EQ(DurationText(27 * 3600 * 1000 + 5000), QStringLiteral("27:00:05"));
}

TEST_F(SessionLogic, ALateDisconnectAcknowledgementAndTheLocalWindow)
{
    // A Dax panel's "OK" to the disconnect arriving once the modem is ready.
    PanelType = 100;
    Ready();
    QByteArray ok = Hex("01 4F 4B 64 09 00 00 00") + char(kOpDisconnect) + QByteArray(7, '\0');
    ScrambleFrame(ok, 15, 4);
    Feed(ok);
    EXPECT_EQ(Memo().last(), QStringLiteral("Zakończono połączenie."));
    EXPECT_EQ(ModemProc.ModemState, msReady);

    // Closing the window during a local connection does nothing.
    LocalSession = true;
    CommState = csSessionIdle;
    settings.Open = 1;
    ModemProc.FormClose();
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(host.modemClosed, 0);
    LocalSession = false;
    ModemProc.FormClose();
    EXPECT_EQ(CommState, csIdle);
    EXPECT_EQ(host.modemClosed, 1);
    EXPECT_EQ(settings.Open, 0);
}

TEST_F(SessionLogic, ACallerIsGivenNoComputerIdentifierBeforeItsDataSetIsKnown)
{
    // A Zol panel calls while a Halk data set is open.
    BuildHalkParamTable();
    PanelType = 4;
    sim::ZolDeviceOptions o;
    QString why;
    ASSERT_TRUE(sim::LoadZolRows(sim::DefaultProfilePath(), &o.rows, &why)) << qPrintable(why);
    sim::ZolFrameDevice panel(o);
    const QString panelCode = QString::fromLatin1(panel.Panel().Memory().mid(152, 8).toHex().toUpper());
    const auto entry = [&](const char* computer, const char* file) {
        return QStringLiteral("50") + panelCode + QLatin1String(computer) + QLatin1String(file);
    };
    const auto call = [&] {
        link.ClearSent();
        Ready();
        ModemProc.ModemState = msCarrier;
        link.Ring().Append(panel.CallHeader(QStringLiteral("c5")));
        ModemProc.HandlePanelHeader();
    };

    // Two data files: only zeros go out while the user would choose.
    PanelIdList = {entry("1111111111111111", "A.C50"), entry("2222222222222222", "B.C50")};
    call();
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.Sent()[0], QByteArray(kDaxHalkSessionFrameSize, '\0'));
    EXPECT_TRUE(PendingErrorMessage.contains(QStringLiteral("W KATALOGU DANYCH NIE MA CENTRALI W TEJ WERSJI")))
        << "no choice made (no window here): refused";
    EXPECT_EQ(ModemProc.ModemState, msReady);

    // One data file: the start frame carries that file's computer code.
    PanelIdList = {entry("3172A55E0C91D4B8", "A.C50")};
    call();
    ASSERT_EQ(link.Sent().size(), 1u);
    QByteArray start = link.Sent()[0];
    ASSERT_EQ(start.size(), kZolSessionFrameSize);
    ScrambleFrameZol(start, 13, 5);
    EXPECT_EQ(start.mid(3, 2), QByteArray("ST"));
    EXPECT_EQ(start.mid(6, 8), Hex("31 72 A5 5E 0C 91 D4 B8"));
    EXPECT_TRUE(CallInComputerCode.isEmpty()) << "the code is kept only for that frame";
    // The trace shows the frame and the header with their identifiers masked.
    const QString masked8 = QStringLiteral("[**]").repeated(8);
    const QStringList tx = TraceLines().filter(QStringLiteral("Tx: "));
    ASSERT_EQ(tx.size(), 1);
    EXPECT_TRUE(tx[0].contains(masked8)) << qPrintable(tx[0]);
    const QStringList rx = TraceLines().filter(QStringLiteral("Rx: "));
    ASSERT_FALSE(rx.isEmpty());
    for (const QString& l : rx) EXPECT_TRUE(l.contains(masked8)) << qPrintable(l);
}

TEST_F(SessionLogic, AnOkToTheStartFrameIsACallBackOrTheAcceptance)
{
    PanelType = 100;
    const auto ok = [] {
        QByteArray r = Hex("01 4F 4B 64 11 00 00 00 31 2A 2A 00 00 00 00 00");
        ScrambleFrame(r, 16, 4);
        return r + Hex("FF FF FF");
    };
    // The computer dialled: the panel will call back.
    CommState = csLinkOpen;
    LinkKind = 3;
    ModemProc.ModemState = msStartSent;
    ModemProc.AnsweredCall = false;
    link.Ring().Append(ok());
    HandleSessionReply();
    EXPECT_EQ(Memo().mid(Memo().size() - 2),
              (QStringList{QStringLiteral("Centrala będzie oddzwaniać."), QStringLiteral("Czekaj...")}));
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(LinkKind, 2);
    EXPECT_EQ(CommState, csLinkOpen);
    link.DropInput();

    // The computer answered the panel's call: the same "OK" accepts the session.
    LinkKind = 3;
    ModemProc.ModemState = msStartSent;
    ModemProc.AnsweredCall = true;
    link.Ring().Append(ok());
    HandleSessionReply();
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(ModemProc.ModemState, msSessionUp);
    EXPECT_FALSE(ModemProc.AnsweredCall);
    EXPECT_EQ(Memo().last(), QStringLiteral("Jest połączenie."));
    ModemProc.Timer1().stop();
    ModemProc.TimerKeepOnLine().stop();
    StopLinkTimeout();
}

TEST_F(SessionLogic, ALateAnswerToARepeatedStartFrameBringsNoSessionBack)
{
    // Dax: the start frame went out twice; the second "ST" comes once the
    // session is up, during a read, or after the suspension was sent.
    PanelType = 100;
    const auto reply = [](const char* letters, uint8_t op) {
        QByteArray r = Hex("01 00 00 64 11 00 00 00 00 2A 2A 00 00 00 00 00");
        r[1] = letters[0];
        r[2] = letters[1];
        r[8] = char(op);
        ScrambleFrame(r, 16, 4);
        return r + Hex("FF FF FF");
    };
    CommState = csLinkOpen;
    LinkKind = 3;
    ModemProc.ModemState = msStartSent;
    link.Ring().Append(reply("ST", kOpStart));
    HandleSessionReply();
    ASSERT_EQ(CommState, csSessionIdle);
    CommState = csSessionRead;
    link.Ring().Append(reply("ST", kOpStart));
    HandleSessionReply();
    EXPECT_EQ(CommState, csSessionRead) << "the read goes on";
    CommState = csSessionIdle;
    ModemProc.SendSuspend();
    // The late "ST" and the suspension's acknowledgement in one arrival.
    link.Ring().Append(reply("ST", kOpStart) + reply("OK", kOpSuspend));
    HandleSessionReply();
    EXPECT_EQ(Memo(), (QStringList{QStringLiteral("Wysłano polecenie zawieszenia łączności."),
                                   QStringLiteral("Zawieszono połączenie.")}));
    EXPECT_EQ(ModemProc.ModemState, msReady);
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(LinkKind, 2);

    // Zol: the same with the panel's "st".
    sim::ZolDeviceOptions o;
    QString why;
    ASSERT_TRUE(sim::LoadZolRows(sim::DefaultProfilePath(), &o.rows, &why)) << qPrintable(why);
    o.inSession = false;
    sim::ZolFrameDevice panel(o);
    BuildZolParamTable();
    PanelType = 80;
    ZolVersion = uint8_t(o.version);
    const QByteArray codes = panel.Panel().Memory().mid(144, 16);
    std::copy(codes.begin(), codes.end(), PanelData.begin() + 144);
    ModemProc.Reset();
    ModemProc.ModemSettings = &settings;
    CommState = csLinkOpen;
    LinkKind = 3;
    ModemProc.ModemState = msStartSent;
    ModemProc.SendStart();
    const QByteArray first = panel.OnBytes(link.LastSent());
    ModemProc.SendStart(); // repeated: its answer comes late
    const QByteArray late = panel.OnBytes(link.LastSent());
    ASSERT_FALSE(late.isEmpty());
    link.Ring().Append(first);
    HandleZolSessionReply();
    ASSERT_EQ(CommState, csSessionIdle) << qPrintable(Memo().join(u'\n'));
    ModemProc.ClearMemo();
    ModemProc.SendSuspend();
    const QByteArray sz = panel.OnBytes(link.LastSent());
    link.Ring().Append(late);
    HandleZolSessionReply();
    EXPECT_EQ(CommState, csLinkOpen) << "no second acceptance";
    link.Ring().Append(sz);
    HandleZolSessionReply();
    EXPECT_EQ(Memo(), (QStringList{QStringLiteral("Wysłano polecenie zawieszenia łączności."),
                                   QStringLiteral("Zawieszono połączenie.")}));
    EXPECT_EQ(ModemProc.ModemState, msReady);
    ModemProc.Timer1().stop();
    ModemProc.TimerKeepOnLine().stop();
    StopLinkTimeout();
}

} // namespace
} // namespace zel
