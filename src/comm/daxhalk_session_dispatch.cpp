// The session dispatch of Dax and Halk panels: every reply that arrives in a
// session (CommState 9 with LinkKind 3, 10, 11, 13) passes through here. The
// read, write and on-line replies go to their engines; the session's own
// replies (the start accepted, the disconnect and the suspension
// acknowledged) to the session window; a refusal ("NG") keeps its error code
// in LastPanelError and goes to the engine it refuses.
#include "comm/daxhalk_frames.h"
#include "comm/daxhalk_read_session.h"
#include "comm/daxhalk_write_session.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

namespace zel {

namespace {

const QByteArray kTagSt("\x01ST", 3);
const QByteArray kTagOk("\x01OK", 3);
const QByteArray kTagNg("\x01NG", 3);
inline constexpr int kStatusReplyBytes = 44;
inline constexpr int kTroublesReplyBytes = 18;
inline constexpr int kUnknownDumpBytes = 8;

// Bytes from the read index to the end of the unread input, counted from a
// tag found at offset at.
int BytesFrom(const LinkPort& link, int at) { return at < 0 ? -1 : link.RxAvailable() - at; }

// An "OK" whose operation is none of this state's: traced and stepped over.
void TraceUnknownReply(LinkPort& link)
{
    QByteArray head(kUnknownDumpBytes, '\0');
    link.RxPeek(reinterpret_cast<uint8_t*>(head.data()), kUnknownDumpBytes);
    QByteArray plain = head;
    ScrambleFrame(plain, kUnknownDumpBytes - 1, 4);
    TraceLine(QStringLiteral("Rx ???"));
    TraceFrame(QString(), head, ReplyTraceMask(), FrameForm::Text);
    TraceFrame(QString(), plain, ReplyTraceMask(), FrameForm::Text);
    link.RxSkip(2);
}

// "OK": true when the reply was handled or waits for the rest of itself.
bool HandleOk(LinkPort& link, int at)
{
    link.RxSkip(at);
    ReplyHeader h;
    if (!PeekReplyHeader(&h)) return true;
    KeepAliveAnswered();
    if (StartFrameAwaited()) {
        // The answer to the start frame of a call the computer made: the
        // panel hangs up and will call back.
        StopLinkTimeout();
        TraceFrame(QStringLiteral("Rx OK: "), h.Bytes(), ReplyTraceMask());
        link.RxSkip(kReplyHeaderBytes);
        PanelWillCallBack();
        return true;
    }
    const int state = CommState;
    const int waiting = link.RxAvailable();
    switch (h.Op()) {
    case dhop::Disconnect:
        StopLinkTimeout();
        link.RxSkip(kReplyHeaderBytes);
        DisconnectAcknowledged();
        return true;
    case dhop::Suspend:
        StopLinkTimeout();
        link.RxSkip(kReplyHeaderBytes);
        SuspendAcknowledged();
        return true;
    default:
        break;
    }
    if (h.Op() == dhop::Status && state == csSessionOnline) {
        if (waiting >= kStatusReplyBytes) {
            StopLinkTimeout();
            OnlineStatusReply();
        }
        return true;
    }
    if (h.Op() == dhop::Read && (state == csSessionRead || state == csSessionWrite) && h.Wb() <= kLargestWindow) {
        // The whole reply is taken once its last data byte is in; a byte
        // past it is not waited for.
        if (waiting >= kReplyHeaderBytes + WindowBytes(h.Wb())) {
            StopLinkTimeout();
            if (state == csSessionWrite) ModemWriteReply();
            else ModemReadReply();
        } else {
            link.RxAwait(kReplyHeaderBytes + WindowBytes(h.Wb()) - waiting); // its last byte is taken as it comes
        }
        return true;
    }
    if ((h.Op() == dhop::End || h.Op() == dhop::Commit || h.Op() == dhop::Write) && state == csSessionWrite) {
        StopLinkTimeout();
        ModemWriteReply();
        return true;
    }
    if (h.Op() == dhop::Troubles && state == csSessionOnline) {
        if (waiting >= kTroublesReplyBytes) {
            StopLinkTimeout();
            OnlineTroubleReply();
        }
        return true;
    }
    if (h.Op() == dhop::Clock && state == csSessionOnline) {
        OnlineClockReply();
        return true;
    }
    if (waiting > kUnknownDumpBytes) TraceUnknownReply(link);
    return false;
}

void HandleNg(LinkPort& link, int at)
{
    // A refusal counts as a failed try of the request: the retry count of the
    // response time-out runs on across it, so that a request the panel keeps
    // refusing ends as an unanswered one does.
    const int retries = TmrRsToutTag;
    StopLinkTimeout();
    link.RxSkip(at);
    QByteArray reply;
    uint8_t error = 0;
    if (!TakeReply(0, &reply, &error)) return;
    LastPanelError = error;
    TraceFrame(QStringLiteral("Rx NG: "), reply, ReplyTraceMask());
    const uint8_t op = uint8_t(reply[8]);
    if (op == dhop::Read && CommState == csSessionRead) {
        ModemReadRefused(error);
        return;
    }
    if ((op == dhop::Commit || op == dhop::Read || op == dhop::Write) && CommState == csSessionWrite) {
        ModemWriteRefused(error);
        return;
    }
    link.DropInput();
    // One of the session's own exchanges (a keep-alive, an on-line request,
    // the end): asked again, unless the refusals have ended the session. The
    // start frame refused: the start is tried again.
    if (!SessionExchangeRefused(PanelRefusalText(error))) return;
    TmrRsToutTag = retries;
    TmrRsToutTimer(false);
}

} // namespace

void HandleSessionReply()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    int st = link->RxFindOffset(kTagSt);
    const int ok = link->RxFindOffset(kTagOk);
    // The answer to the start frame of a call the panel made: its "OK"
    // accepts the session as an "ST" does.
    if (ok >= 0 && OkAcceptsStart()) st = ok;
    if (BytesFrom(*link, st) >= kReplyHeaderBytes) {
        // Only the answer to a start frame that is awaited brings the session
        // up; a late answer to a repeated start frame (the session is up, or a
        // read, the suspension or the disconnect was sent meanwhile) is taken
        // and left at that.
        const bool accepts = StartFrameAwaited();
        if (accepts) StopLinkTimeout();
        link->RxSkip(st);
        QByteArray reply;
        TakeReply(0, &reply);
        KeepAliveAnswered();
        TraceFrame(QStringLiteral("Rx ST: "), reply, ReplyTraceMask());
        if (accepts) {
            SessionAccepted();
            return;
        }
        HandleSessionReply(); // what came after it
        return;
    }
    if (BytesFrom(*link, ok) >= kReplyHeaderBytes && HandleOk(*link, ok)) return;
    const int ng = link->RxFindOffset(kTagNg);
    if (BytesFrom(*link, ng) >= kReplyHeaderBytes) {
        HandleNg(*link, ng);
        return;
    }
    // A reply whose header is still coming (an acknowledgement is no more
    // than that): the header's last byte is taken as it comes.
    int first = -1;
    for (const int at : {st, ok, ng})
        if (at >= 0 && (first < 0 || at < first)) first = at;
    if (first >= 0 && BytesFrom(*link, first) < kReplyHeaderBytes)
        link->RxAwait(kReplyHeaderBytes - BytesFrom(*link, first));
}

} // namespace zel
