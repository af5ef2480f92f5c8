#include "comm/halk_rs_online.h"

#include "comm/engines.h"
#include "comm/halk_rs_protocol.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/precise_timer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

namespace zel {

OnlineStatusData OnlineStatus;
OnlineIndicatorState OnlineIndicator;
uint8_t PolledKeypad = 0;
int OnlineErrors = 0;
RsOnlineRequest LastRsOnlineRequest = RsOnlineRequest::None;

// ---------------------------------------------------------------- key queue

bool KeyQueue::Append(uint8_t code)
{
    if (length_ >= kLimit) return false;
    codes_[length_++] = code;
    return true;
}

int KeyQueue::TakeFirst()
{
    if (length_ == 0) return -1;
    const int code = codes_[0];
    std::copy(codes_.begin() + 1, codes_.begin() + length_, codes_.begin());
    --length_;
    return code;
}

// ---------------------------------------------------------------- frames

QByteArray RsPollFrame(int keypad, uint8_t key)
{
    QByteArray f = RsCommandFrame("ON.LN00");
    f[6] = char('0' + keypad);
    f[7] = char(key);
    return f;
}

QByteArray RsTroubleRequestFrame() { return RsCommandFrame("RD.TRBL"); }

QByteArray RsClockFrame(const QDateTime& time)
{
    return ClockSettingFrame(time.toString(QStringLiteral("hh:mm")), time.toString(QStringLiteral("yyyy.MM.dd")));
}

QByteArray RsEndOfCommunicationFrame() { return RsCommandFrame("EX.DWNL"); }
QByteArray RsStayOnlineFrame() { return RsCommandFrame("EX.ONLN"); }
QByteArray RsProbeFrame() { return QByteArrayLiteral("?"); }

namespace {

// The connection dialog through the dialogs the wiring bound.
bool ConnectionDialogShowing()
{
    const OnlineDialogs* dialogs = TheOnlineDialogs();
    return dialogs && dialogs->RsConnectionDialogShowing();
}
int ConnectionDialogStep()
{
    const OnlineDialogs* dialogs = TheOnlineDialogs();
    return dialogs ? dialogs->RsConnectionDialogStep() : 0;
}
void AdvanceConnectionDialog()
{
    if (OnlineDialogs* dialogs = TheOnlineDialogs()) dialogs->RsConnectionDialogAdvance();
}

constexpr uint8_t kNoKey = 0xFF;

// The pause between a trouble reply and the next poll.
QTimer& TroublePause()
{
    static QTimer* timer = [] {
        auto* t = NewPreciseTimer(QCoreApplication::instance(), QStringLiteral("RsTroublePause"), 100, true);
        QObject::connect(t, &QTimer::timeout, [] {
            if (CommState == csRsOnline) SendRsOnlineRequest(OnlineStatus.CurrentZone);
        });
        return t;
    }();
    return *timer;
}

void Send(const QByteArray& frame, RsOnlineRequest kind)
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    LastRsOnlineRequest = kind;
    link->SerialSend(frame);
}

// Where the next reply (a header or a refusal) after the one at the read
// index begins, as a distance from the read index; -1 when none.
int NextReplyAt(const LinkPort& link)
{
    const QByteArray unread = link.Ring().Unread();
    int next = -1;
    for (const QByteArray* p : {&RsReplyHeader(), &RsRefusal()}) {
        const int at = int(unread.indexOf(*p, 1));
        if (at > 0 && (next < 0 || at < next)) next = at;
    }
    return next;
}

// A trouble reply: its fifteenth byte is "=", and the trouble request is
// what was asked (a status reply may carry 0x3D there too).
bool IsTroubleReply(const LinkPort& link)
{
    return link.RxAvailable() > 14 && link.RxPeekAt(15) == '=' &&
           (LastRsOnlineRequest == RsOnlineRequest::Trouble || ConnectionDialogShowing());
}

void TakeRefusal(LinkPort& link, int at)
{
    ++OnlineErrors;
    TraceLine(QStringLiteral("NG, cnt=") + QString::number(OnlineErrors));
    link.RxSkip(at + 1);
    if (OnlineErrors <= kRsMaxErrors) {
        SendRsOnlineRequest(99); // the exchange ends; the idle handler polls again
    } else {
        CommState = csIdle;
        PendingErrorMessage = LoadStr(64513); // "Błędy transmisji"
        ShowDeferredMessage();
    }
}

void TakeTroubleReply(LinkPort& link)
{
    if (ConnectionDialogShowing()) {
        TroubleListRequest.RequestPending = false;
        link.RxSkip(kTroubleReplyTaken);
        AdvanceConnectionDialog();
        return;
    }
    QByteArray r;
    link.RxRead(r, kTroubleReplyTaken);
    TraceFrame(QStringLiteral("Rx: "), r);
    OnlineStatus.TroubleBits = uint16_t(uint8_t(r[12]) + 256 * uint8_t(r[13]));
    TroubleListRequest.RequestPending = false;
    if (OnlineDialogs* dialogs = TheOnlineDialogs()) dialogs->ShowTroubles();
    TroubleListRequest.Tag = kTroubleRefreshTicks;
    TroublePause().start();
}

void TakeStatusReply(LinkPort& link)
{
    QByteArray r;
    link.RxRead(r, kStatusReplySize);
    const auto b = [&](int i) { return uint8_t(r[i]); };
    TraceLine(QStringLiteral("ONLINE OK ") + QString::number(PolledKeypad));
    OnlineErrors = 0;

    OnlineStatus.PanelHour = b(9);
    OnlineStatus.PanelMinute = b(10);
    // The clock is set once the panel shows the time that was sent.
    const QByteArray& clock = ClockRequest.PendingCommand;
    if (ClockRequest.RequestPending && clock.size() >= 11 && uint8_t(clock[9]) == b(9) && uint8_t(clock[10]) == b(10))
        ClockRequest.RequestPending = false;
    for (int n = 0; n < 16; ++n) OnlineStatus.InputState[size_t(n)] = b(12 + n);
    auto& rows = OnlineStatus.KeypadLedRows[PolledKeypad];
    for (int i = 1; i <= 6; ++i) {
        OnlineStatus.OutputState[size_t(i - 1)] = b(27 + i);
        rows[size_t(i - 1)] = b(34 + i);
    }
    OnlineIndicator.Caption = OnlineIndicator.Caption == QLatin1String(".") ? QStringLiteral(" ") : QStringLiteral(".");
    OnlineIndicator.Countdown = kOfflineTicks;
    OnlineStatus.ZoneState[PolledKeypad] = b(34);

    // The next poll goes out before the window is updated.
    SendRsOnlineRequest(OnlineStatus.CurrentZone);
    KeypadFromStatus();

    auto& grid = OnlineIndicator.Diagnostics;
    for (int row = 0; row < 16; ++row) {
        grid[0][size_t(row)] = HexText(uint32_t(row + 1));
        grid[1][size_t(row)] = BitMarks(b(12 + row), 8);
    }
    for (int i = 1; i <= 6; ++i) {
        grid[2][size_t(i - 1)] = BitMarks(b(27 + i), 8);
        grid[3][size_t(i - 1)] = BitMarks(b(34 + i), 8);
    }
    grid[2][15] = BitMarks(b(34), 8);
}

} // namespace

void SendRsOnlineRequest(int keypad)
{
    if (PanelType < 1 || PanelType > 6 || keypad < 0 || keypad > 3) {
        CommState = csIdle;
        return;
    }
    LinkPort* link = ActiveLink();
    if (!link) return;
    CommState = csRsOnline;
    StopLinkTimeout();
    if (link->RxAvailable() > 0) {
        // What is left belongs to the request before: a short reply to the
        // clock setting is its acknowledgement; anything else is dropped so
        // that it never joins the next reply.
        const int at = link->RxFindOffset(RsReplyHeader());
        if (LastRsOnlineRequest == RsOnlineRequest::Clock && ClockRequest.RequestPending && at >= 0 &&
            link->RxAvailable() - at >= kRsAckSize) {
            ClockRequest.RequestPending = false;
            TraceLine(QStringLiteral("ONLINE OK zegar"));
        }
        link->DropInput();
    }

    QByteArray request;
    RsOnlineRequest kind = RsOnlineRequest::Poll;
    MaskedRanges masked;
    if (TroubleListRequest.RequestPending) {
        if (TroubleListRequest.PendingCommand.isEmpty()) TroubleListRequest.PendingCommand = RsTroubleRequestFrame();
        request = TroubleListRequest.PendingCommand;
        kind = RsOnlineRequest::Trouble;
    } else if (ClockRequest.RequestPending) {
        // The frame carries the time at the moment it goes out.
        ClockRequest.PendingCommand = RsClockFrame(QDateTime::currentDateTime());
        request = ClockRequest.PendingCommand;
        kind = RsOnlineRequest::Clock;
    } else {
        KeyQueue& queue = OnlineStatus.KeyQueues[size_t(keypad)];
        uint8_t key = kNoKey;
        if (!queue.IsEmpty()) {
            key = uint8_t(queue.TakeFirst());
            PolledKeypad = uint8_t(keypad);
            masked.push_back({7, 1}); // a key may be part of a user's code
        } else {
            PolledKeypad = uint8_t((PolledKeypad + 1) & 3);
        }
        request = RsPollFrame(PolledKeypad, key);
    }
    TraceFrame(QStringLiteral("ONLINE ?") + QString::number(PolledKeypad) + QStringLiteral("  "), request, masked,
               FrameForm::Text);
    Send(request, kind);
}

void ReceiveRsOnlineReply()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    for (;;) {
        const int header = link->RxFindOffset(RsReplyHeader());
        if (header < 0) {
            // A refusal is four bytes: it is taken as soon as it is there.
            const int refusal = link->RxFindOffset(RsRefusal());
            if (refusal >= 0) TakeRefusal(*link, refusal);
            return;
        }
        if (link->RxAvailable() - header < 8) return;
        if (ConnectionDialogShowing() && ConnectionDialogStep() == 2) {
            // The panel's first answer: the dialog moves on (and drops the
            // probe replies still queued).
            link->RxSkip(header);
            AdvanceConnectionDialog();
            return;
        }
        link->RxSkip(header);
        // A reply cut short by the next one is dropped: it is never read
        // together with the bytes of another reply.
        const int next = NextReplyAt(*link);
        const bool trouble = IsTroubleReply(*link);
        if (next > 0 && next < (trouble ? kTroubleReplyTaken : kStatusReplySize)) {
            link->RxSkip(next);
            continue;
        }
        if (trouble) {
            TakeTroubleReply(*link);
            return;
        }
        if (ConnectionDialogShowing()) {
            // Nothing but the signal and the trouble reply is awaited here.
            if (next > 0) {
                link->RxSkip(next);
                continue;
            }
            return;
        }
        if (link->RxAvailable() >= kStatusReplySize) TakeStatusReply(*link);
        return;
    }
}

void SendRsProbe() { Send(RsProbeFrame(), RsOnlineRequest::Probe); }

void SendRsTroubleRequest() { Send(RsTroubleRequestFrame(), RsOnlineRequest::Trouble); }

void SendRsEndOfCommunication()
{
    TraceFrame(QStringLiteral("Tx: "), RsEndOfCommunicationFrame(), {}, FrameForm::Text);
    Send(RsEndOfCommunicationFrame(), RsOnlineRequest::None);
}

void SendRsStayOnline()
{
    TraceFrame(QStringLiteral("Tx: "), RsStayOnlineFrame(), {}, FrameForm::Text);
    Send(RsStayOnlineFrame(), RsOnlineRequest::None);
}

void ResetHalkRsOnline()
{
    OnlineStatus = OnlineStatusData{};
    OnlineIndicator = OnlineIndicatorState{};
    PolledKeypad = 0;
    OnlineErrors = 0;
    LastRsOnlineRequest = RsOnlineRequest::None;
    if (QCoreApplication::instance()) TroublePause().stop();
}

} // namespace zel
