// The Dax/Halk session dispatch and the sessions' bounds, in-process: the
// replies a panel may give that the simulator does not (a reply for another
// window, a refused end request, a stray acknowledgement, a panel that
// acknowledges every commit but never verifies), and an event file whose
// newest address lies outside the event memory.
#include "comm/daxhalk_frames.h"
#include "comm/daxhalk_read_session.h"
#include "comm/daxhalk_write_session.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "core/deferred_messages.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "events/event_files.h"
#include "daxhalk_reply_support.h"
#include "serial_test_support.h"
#include "test_support.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::Parse;
using test::Reply;
using test::Request;

// The tests play the panel by hand: they send a request, then feed a reply. The receive hook runs
// HandleSessionReply within Feed, so the session's next request can be checked as soon as Feed
// returns.
class SessionDispatch : public ::testing::Test {
protected:
    // The session state is global, so it is cleared before the port, the host and the message
    // capture are bound. CommState is left idle; a test that needs a running session sets its own
    // state before sending the first request.
    void SetUp() override
    {
        ResetGlobals();
        ResetEngines();
        ResetLinkControl();
        ClearTrace();
        PendingErrorMessage.clear();
        PendingInfoMessage.clear();
        BindLinkHost(&host);
        shell = std::make_unique<test::DeferredCapture>();
        shell->out = &shown;
        SetActiveLink(&link);
        link.OnReceive = [](MemoryLinkPort&) { HandleSessionReply(); };
        PanelType = 100;
        BuildDaxParamTable();
        LinkKind = 3;
        CommState = csSessionIdle;
    }
    void TearDown() override
    {
        // The global link pointer must not outlive the `link` member it points to; the host is
        // unbound below for the same reason.
        SetActiveLink(nullptr);
        ResetEngines();
        ResetLinkControl();
        // The capture writes to `shown`, which is declared later and so would be destroyed first;
        // ending it here keeps its target alive.
        shell.reset();
        BindLinkHost(nullptr);
        EventList.clear();
        BuildHalkParamTable();
        ResetGlobals();
    }
    // Parse unscrambles its own copy, so the recorded request stays as sent and can be read
    // repeatedly. Before any request there is nothing to parse.
    Request Last() const { return Parse(link.LastSent()); }
    int Sent() const { return int(link.Sent().size()); }

    MemoryLinkPort link;
    test::TestLinkHost host;
    test::BoundOnlineWindows windows;
    test::BoundModuleLink modules;
    std::unique_ptr<test::DeferredCapture> shell;
    test::MessageRecorder messages{MsgResult::Yes};
    QString shown;
};

TEST_F(SessionDispatch, AReplyForAnotherWindowThanTheOneAskedIsReadAgain)
{
    CommState = csSessionRead;
    // Unit 0 with WB 3 asks for 8 units of 16 bytes, 128 in all. The reply below is well formed
    // for its own WB 2, 64 bytes, so only the comparison with the request can reject it.
    SendModemReadRequest(0, 3);
    ASSERT_EQ(Sent(), 1);
    EXPECT_EQ(Last().op, 'u');
    EXPECT_EQ(Last().wb, 3);
    // Four units come back where eight were asked.
    link.Feed(Reply("OK", 'u', 2, 0, QByteArray(64, '\x77')));
    EXPECT_TRUE(test::TraceHas(QStringLiteral("inne okno w odpowiedzi: WB=2")));
    ASSERT_EQ(Sent(), 2);
    EXPECT_EQ(Last().nb, 0);
    EXPECT_EQ(FirstReadPending, 1) << "still the first read of the window";
    EXPECT_EQ(PanelData[0], 0);
    EXPECT_EQ(link.RxAvailable(), 0) << "a new request drops what was left";
}

TEST_F(SessionDispatch, AReplyIsTakenOnceItsLastByteIsInWithOrWithoutTrailingBytes)
{
    CommState = csSessionRead;
    SendModemReadRequest(0, 3);
    const QByteArray data(128, '\x3C');
    // Without its three end bytes the reply is 16 + 128 = 144 bytes, so nothing after the data can
    // signal the end.
    const QByteArray whole = Reply("OK", 'u', 3, 0, data).chopped(3);
    link.Feed(whole.left(5));
    EXPECT_EQ(link.awaited, kReplyHeaderBytes - 5) << "the port is told how much of the header is still to come";
    link.Feed(whole.mid(5, 95));
    EXPECT_EQ(Sent(), 1) << "half a reply waits";
    // The header has come in, and with it the window size, so the whole length is known: 144 - 100
    // = 44 bytes.
    EXPECT_EQ(link.awaited, whole.size() - 100) << "the port is told how much of the reply is still to come";
    link.Feed(whole.mid(100)); // no byte follows the reply
    ASSERT_EQ(Sent(), 2);
    // A window is read twice. The first data are only kept for comparison, and the same units are
    // asked again before the session moves on.
    EXPECT_EQ(FirstReadData, data);
    link.Feed(Reply("OK", 'u', 3, 0, data)); // the confirming read, with its end mark
    ASSERT_EQ(Sent(), 3);
    EXPECT_EQ(Last().nb, 8) << "the window is taken: the next one is asked";
}

// A read whole, its end pause running, and the line drops: nothing of the
// read is taken and nothing reports it, and the session stays ended.
TEST_F(SessionDispatch, ASessionThatEndsDuringTheEndPauseFinishesNothing)
{
    // Both images get a value other than the 0x3C the panel sends, so any byte stored from the
    // read would show.
    PanelData.fill(0x11);
    PanelDataCopy.fill(0x11);
    CommState = csSessionRead;
    SendModemReadRequest(0, 3);
    // Each reply echoes the window just asked, with 16 << WB bytes. The bound of 40 makes a read
    // that never finishes fail the assertion below instead of looping for ever.
    for (int i = 0; i < 40 && !SessionPauseRunning(); ++i)
        link.Feed(Reply("OK", 'u', Last().wb, Last().nb, QByteArray(16 << Last().wb, '\x3C')));
    ASSERT_TRUE(SessionPauseRunning()) << "the read is whole";
    // Only the state changes here and the pause timer keeps running, so its handler has to notice
    // that the session is gone.
    CommState = csLinkOpen; // the session is over
    ASSERT_TRUE(test::WaitFor([] { return !SessionPauseRunning(); }));
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
    EXPECT_EQ(PanelData[0], 0x11);
    EXPECT_EQ(PanelDataCopy[100], 0x11);
    EXPECT_FALSE(UnsavedRead);
}

TEST_F(SessionDispatch, AnEndRequestThePanelKeepsRefusingEndsAsAnUnansweredOne)
{
    CommState = csSessionWrite;
    // LastUnit has to be set before WriteUnit is derived from it. A unit past the last one in
    // phase 4 brings the write straight to its end request.
    SetLastUnitFromPanelType();
    WritePhase = 4;
    WriteUnit = LastUnit + 1;
    WriteWindow = 0;
    SendModemWriteRequest(255);
    ASSERT_EQ(Last().op, 'R');
    // Key 0x81 has the error bit set and carries code 1. The first five refusals each bring a
    // repetition and the sixth ends the session, within the ten rounds allowed.
    for (int i = 0; i < 10 && CommState == csSessionWrite; ++i) link.Feed(Reply("NG", 'R', 0, 32, {}, 0x81));
    EXPECT_EQ(CommState, csLinkOpen);
    EXPECT_EQ(shown, QStringLiteral("Centrala alarmowa nie odpowiada.\r"
                                    "Zapis nie został dokończony: centrala może mieć zapisaną tylko część danych."))
        << "the panel never acknowledged the end of the write";
    EXPECT_EQ(Sent(), 6) << "the end request and five repetitions";
    EXPECT_EQ(LastPanelError, 1);
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
}

TEST_F(SessionDispatch, AStrayEndAcknowledgementDoesNotEndAWrite)
{
    CommState = csSessionWrite;
    UnsavedRead = true;
    // Byte 40 lies in unit 40 / 16 = 2, the one unit that differs from the copy, so the first
    // write request names unit 2.
    PanelData[40] = 1;
    SendModemWriteRequest(0);
    ASSERT_EQ(Last().op, 0xA5);
    EXPECT_EQ(Last().nb, 2);
    // The reply is valid in itself but answers 'R' while a 0xA5 request is outstanding. Taken as
    // the end, it would start the end pause checked below.
    link.Feed(Reply("OK", 'R', 0, 32));
    EXPECT_EQ(CommState, csSessionWrite);
    EXPECT_FALSE(SessionPauseRunning());
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
}

// A panel that acknowledges every write and commit and reads back something
// else: the commits keep the error count from shrinking the window, and the
// write still ends.
TEST_F(SessionDispatch, AWriteThatNeverVerifiesEndsWithItsMessage)
{
    CommState = csSessionWrite;
    UnsavedRead = true;
    // Byte 16 is the first of unit 1, so one unit is to be written.
    PanelData[16] = 0x42;
    SendModemWriteRequest(0);
    int cycles = 0;
    for (int guard = 0; guard < 200 && CommState == csSessionWrite; ++guard) {
        // The request is copied before Feed, because the reply makes the session send another one
        // and Last() would then describe that.
        const Request r = Last();
        if (r.op == 'u') {
            ++cycles;
            // The 0x99 read back never equals the 0x42 written, so each read-back is one failed
            // verification; `cycles` counts them.
            link.Feed(Reply("OK", 'u', r.wb, r.nb, QByteArray(16 << r.wb, '\x99')));
        } else {
            link.Feed(Reply("OK", r.op, r.wb, r.nb));
        }
    }
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_EQ(cycles, kWriteFailureLimit);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Zapis przerwany"))) << qPrintable(shown);
    EXPECT_TRUE(PendingInfoMessage.isEmpty());
    EXPECT_TRUE(UnitChanged(1)) << "the unit is still to write";
    // The copy is brought up to date only by a verified write. As it still holds 0, the unit
    // counts as changed and a later write would send it.
    EXPECT_EQ(PanelDataCopy[16], 0);
    EXPECT_FALSE(TmrRsTout().isActive());
}

TEST_F(SessionDispatch, ARefusedReadShrinksItsWindowAndEndsAfterItsLimit)
{
    CommState = csSessionRead;
    SendModemReadRequest(0, 3);
    QList<int> windows;
    for (int guard = 0; guard < 50 && CommState == csSessionRead; ++guard) {
        // The size is noted before the refusal is fed, so the list holds the windows as they were
        // asked.
        windows << Last().wb;
        link.Feed(Reply("NG", 'u', Last().wb, 0, {}, 0x81));
    }
    // Three refusals halve the window: 8, 4, then 2 units. A single unit cannot shrink further and
    // is asked six times, which makes 15 refusals in all.
    EXPECT_EQ(windows, (QList<int>{3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CommState, csSessionIdle);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Odczyt przerwany"))) << qPrintable(shown);
    EXPECT_EQ(test::TraceCount(QStringLiteral("Błąd komunikacji (1).")), kReadFailureLimit);
}

TEST_F(SessionDispatch, AnEventFileAddressOutsideTheEventMemoryIsRefused)
{
    // The first unit is 0x40 + address / 16: 200 gives 0x40 + 12 = 0x4C, and 1020 gives 0x7F, the
    // last one. Records are 4 bytes long, so 201 is refused although it is inside the 1024 bytes;
    // 0x0402 and 0x1234 lie beyond them. -1 stands for an empty list.
    struct Case { int address; int firstUnit; bool refused; } cases[] = {
        {-1, 0x40, false}, {200, 0x4C, false}, {1020, 0x7F, false}, {0, 0x40, false},
        {0x0402, 0x40, true}, {201, 0x40, true}, {0x1234, 0x40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ClearTrace();
        EventList.clear();
        if (c.address >= 0) EventList.push_back(EventFileRecord{{1, 2, 3, 4}, uint16_t(c.address)});
        CommState = csSessionRead;
        SendModemReadRequest(64, 3);
        EXPECT_EQ(Last().nb, c.firstUnit);
        // With a usable address the read goes round the event memory and stops at the unit where
        // it began; otherwise it runs from 0x40 up to 128.
        EXPECT_EQ(EventStopUnit, c.address >= 0 && !c.refused ? c.firstUnit : 128);
        EXPECT_EQ(test::TraceHas(QStringLiteral("poza pamięcią zdarzeń")), c.refused);
    }
}

TEST_F(SessionDispatch, UnknownRepliesAreTracedWithThePanelIdentifierMasked)
{
    CommState = csSessionIdle;
    // Operation 0 belongs to no exchange of the session, so the reply is only traced.
    link.Feed(Reply("OK", 0x00, 0, 0, QByteArray(4, '\0')));
    EXPECT_EQ(test::TraceCount(QStringLiteral("Rx ???")), 1);
    const QStringList lines = TraceLines();
    const int at = int(lines.indexOf(QStringLiteral("Rx ???")));
    ASSERT_GE(at, 0);
    // Two lines follow the heading and both are indexed below, so the list must reach at least at
    // + 2.
    ASSERT_GT(lines.size(), at + 2);
    EXPECT_EQ(lines[at + 1].count(QStringLiteral("[**]")), 3);
    EXPECT_EQ(lines[at + 2].count(QStringLiteral("[**]")), 3);
}

} // namespace
} // namespace zel
