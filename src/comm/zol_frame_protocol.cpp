#include "comm/zol_frame_protocol.h"

#include "comm/daxhalk_frames.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/link_port.h"
#include "comm/panel_read_image.h"
#include "comm/serial_port.h"
#include "core/deferred_messages.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "events/event_files.h"
#include "platform/dialogs.h"

#include <QRandomGenerator>
#include <functional>
#include <algorithm>

namespace zel {

uint16_t ZolReadBlock = 0;
EventRing ZolRawEventRing{};
uint16_t ZolLastBlock = kZolLastWrittenBlock;
std::array<bool, kZolBlockFlags> ZolChangedBlocks{};

namespace {

constexpr uint8_t kSoh = 0x01;
constexpr uint8_t kAskAgain = 255;      // write reply: send the block again
constexpr int kNoStopBlock = 255;       // a data read has no stop block
constexpr int kEventEndBlock = 64;      // one past the event memory
constexpr int kEventMemorySize = 1024;
constexpr int kDataReadScale = 15 * kZolBlockSize;
constexpr int kEventReadScale = 33 * kZolBlockSize;
constexpr int kEventClearScale = 512;
constexpr int kDataWriteScale = 13 * 16;
constexpr int kReadProgressBytes = 32;
constexpr int kWriteProgressBytes = 8;
constexpr int kWarnEvery = 3; // the write's failure count runs 0..3


// The read session.
int g_stopBlock = kNoStopBlock;
int32_t g_newestStored = -1; // offset of the newest stored event; -1 none or continuity lost
// The write session.
uint16_t g_writeBlock = 0;
int g_writeFailures = 0;
// Failures of the current block in a row, read or write.
int g_failuresInRow = 0;
// The data blocks of the running read.
PanelReadImage g_read;

const QByteArray* ScrambleRow()
{
    if (!FormatProfileLoaded() || ZolVersion >= Profile().zolVersionTable.size()) return nullptr;
    const QByteArray& row = Profile().zolVersionTable[ZolVersion];
    return row.size() == 256 ? &row : nullptr;
}

uint8_t Seed() { return uint8_t(QRandomGenerator::global()->bounded(127)); }

bool IsOnlineBlock(int nb) { return nb == 65 || nb == 67 || nb == 69 || nb == 71; }
bool IsEventBlock(int nb) { return nb >= kZolFirstEventBlock && nb <= kZolLastEventBlock; }

// The block numbers a read request names (any other value repeats the block).
bool NamesReadBlock(int nb)
{
    return (nb >= 1 && nb <= 13) || nb == 15 || (nb >= 33 && nb <= kZolLastEventBlock) || IsOnlineBlock(nb);
}

void SetGauge(int scale)
{
    LinkIndicators.G1Tag = 0;
    LinkIndicators.G1Max = scale;
    LinkIndicators.G1Progress = 0;
}

void SetGaugeTag(int tag) { LinkIndicators.G1Tag = std::max(tag, 0); }

// Ends the read or write after a block that keeps failing. The panel still
// answers (it refuses, or its replies fail their check): the operation is
// given up as the cancel command gives it up, and the session goes on idle,
// kept alive, its commands offered and ended with the end frame.
void GiveUp(int block)
{
    TraceLine(QStringLiteral("Zbyt wiele błędów transmisji, NB=%1").arg(block));
    StopLinkTimeout();
    CommState = csSessionIdle;
    const QString text = LoadStr(kZolRefusalText) + u'\r' + LoadStr(kLogStoppedText);
    SessionLog(text);
    PendingErrorMessage = text;
    ShowDeferredMessage();
}

void Send(const QByteArray& frame, int timeoutMs, int block)
{
    LinkPort* link = ActiveLink();
    if (frame.isEmpty() || !link) {
        // No scramble row for the panel's version, or no link: nothing can go out.
        GiveUp(block);
        return;
    }
    link->DropInput();
    SetLinkTimeoutInterval(timeoutMs);
    link->SerialSend(frame);
}

void RefreshEditors()
{
    if (LinkHost* host = TheLinkHost()) host->RefreshAfterLoad();
}

// The gauge full and the pause the panel is given, with the window live (no
// reply is taken and no time-out runs meanwhile); then the session idle
// again, the result (an information or an error text) in the session log,
// and `then`. An operation that ended otherwise during the pause (the
// session closed) reports nothing (AfterSessionPause).
void EndSession(const QString& text, bool failed, std::function<void()> then)
{
    LinkIndicators.G1Progress = LinkIndicators.G1Max;
    LinkStatus();
    StopLinkTimeout();
    AfterSessionPause([text, failed, then = std::move(then)] {
        CommState = csSessionIdle;
        (failed ? PendingErrorMessage : PendingInfoMessage) = text;
        SessionClearMemo();
        SessionLog(text);
        then();
    });
}

// Takes a reply of n bytes at the read index; false while fewer are there.
bool TakeReply(uint8_t* b, int n)
{
    LinkPort* link = ActiveLink();
    if (!link) return false;
    if (link->RxAvailable() < n) {
        link->RxAwait(n - link->RxAvailable()); // its last byte is taken as it comes
        return false;
    }
    return link->RxRead(b, n);
}

// After a read or a write of the data: new codes are proposed when the
// image's panel or computer identifier is refused.
void ProposeCodesWhenRefused()
{
    try {
        const bool panel = IsIdentifierAllowed(IdentifierText(PanelData, IdentifierKind::Panel), IdentifierKind::Panel);
        if (!panel || !IsIdentifierAllowed(IdentifierText(PanelData, IdentifierKind::Computer), IdentifierKind::Computer))
            ProposeNewCodes = true;
    } catch (const RangeError& e) {
        // The identifiers lie outside the image in this version's dictionary.
        TraceLine(QString::fromUtf8(e.what()));
    }
}

// ---- events ------------------------------------------------------------------

bool IsFillRecord(const uint8_t* r) { return r[0] == 0xFF && r[1] == 0xFF && r[2] == 0xFF && r[3] == 0xFF; }
bool IsEmptyRecord(const uint8_t* r) { return r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0; }

// The event memory holds no event: every slot empty or erased.
bool RingHoldsNoEvent(const EventRing& ring)
{
    for (int s = 0; s < kEventSlots; ++s) {
        const uint8_t* r = ring.data() + kEventRecordSize * s;
        if (!IsEmptyRecord(r) && !IsFillRecord(r)) return false;
    }
    return true;
}

// The ring in order, newest first, when a newest record was read: a newest
// "record" that is still the 0xFF fill of a slot not read yet is none.
bool OrderedRing(EventRing& ordered)
{
    return UnrollEventRing(ZolRawEventRing, ordered) && !IsFillRecord(ordered.data());
}

// The offset of the newest event of the event file, when it can be one:
// an offset outside the event memory or not on a record is not trusted and
// the whole memory is read.
int32_t StoredNewestEvent()
{
    const int a = NewestEventAddress();
    if (a < 0) return -1;
    if (a >= kEventMemorySize || a % kEventRecordSize != 0) {
        TraceLine(QStringLiteral("ZDARZENIA: adres spoza pamięci zdarzeń, odczyt całej pamięci"));
        return -1;
    }
    return a;
}

void StoreEventBlock(int nb, const uint8_t* data)
{
    for (int i = 0; i < kZolBlockSize; ++i) {
        const int a = (nb - kZolFirstEventBlock) * kZolBlockSize + i;
        ZolRawEventRing[size_t(a)] = data[i];
        ZolRawEventRing[size_t(kEventWordsOffset + 2 * a)] = uint8_t(a & 0xFF);
        ZolRawEventRing[size_t(kEventWordsOffset + 2 * a + 1)] = uint8_t(a >> 8);
        if (a == g_newestStored && i + kEventRecordSize <= kZolBlockSize) {
            const int32_t value = int32_t(uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                                          uint32_t(data[i + 3]) << 24);
            if (value != EventValue(0)) g_newestStored = -1; // continuity lost
        }
    }
}

void EndEventRead()
{
    EventRing ordered;
    const bool found = OrderedRing(ordered);
    const bool none = !found && RingHoldsNoEvent(ZolRawEventRing);
    const QString done = LoadStr(kEventListReadText);
    if (!found && !none) {
        // A memory without an end marker cannot be put in order: nothing of
        // it, nor of an earlier read, goes into the event file.
        EndSession(LoadStr(kEventEndNotFoundText) + u'\r' + LoadStr(kEventListUnchangedText),
                   true, [] { ShowDeferredMessage(); });
        return;
    }
    bool stored = true;
    if (found) {
        EventBuffer = ordered;
        stored = MergeEventsIntoFile(EventFileName, EventBuffer);
        LoadEventFile(EventFileName);
        if (LinkHost* host = TheLinkHost()) host->EventListChanged();
    }
    if (stored) EndSession(done, false, [] { ShowDeferredMessage(); });
    else
        EndSession(done + u'\r' + LoadStr(kEventFileNotStoredText).arg(EventFileName), true,
                   [] { ShowDeferredMessage(); });
}

// ---- session dispatch ----------------------------------------------------------

// Moves the read index to the first SOH + letters among the unread bytes
// when at least n bytes are there from it.
bool MoveToReply(LinkPort& link, const char* letters, int n)
{
    const int at = link.RxFindOffset(QByteArray(1, char(kSoh)) + letters);
    if (at < 0 || link.RxAvailable() - at < n) return false;
    link.RxSkip(at);
    return true;
}

// A session-level reply of 13 bytes, descrambled into r; one whose check
// fails loses its first byte (and is not taken).
bool SessionReply(LinkPort& link, const char* letters, uint8_t* r)
{
    if (!MoveToReply(link, letters, kZolSessionReplySize)) return false;
    link.RxPeek(r, kZolSessionReplySize);
    ScrambleFrameZol(r, kZolSessionReplySize, 11, 3);
    if (XorCheck(r, kZolSessionReplySize, 1, 12) != 0) {
        link.RxSkip(1);
        return false;
    }
    return true;
}

// The reply to the trace (its eight bytes hold the panel identifier) and out
// of the ring.
void TakeSessionReply(LinkPort& link, const uint8_t* r)
{
    TraceFrame(QStringLiteral("Rx: "), QByteArray(reinterpret_cast<const char*>(r), kZolSessionReplySize), {{4, 8}});
    link.RxSkip(kZolSessionReplySize);
}

} // namespace

// ---- scrambler and frames ----------------------------------------------------------

bool ScrambleFrameZol(uint8_t* buffer, int size, int last, int keyPosition)
{
    const QByteArray* row = ScrambleRow();
    if (!row || !buffer || keyPosition < 0 || keyPosition >= size) return false;
    uint8_t k = buffer[keyPosition];
    for (int i = keyPosition + 1; i <= last && i < size; ++i) {
        buffer[i] ^= uint8_t((*row)[k]);
        k = uint8_t(k + 1);
    }
    return true;
}

bool ScrambleFrameZol(QByteArray& buffer, int last, int keyPosition)
{
    return ScrambleFrameZol(reinterpret_cast<uint8_t*>(buffer.data()), int(buffer.size()), last, keyPosition);
}

uint8_t XorCheck(const uint8_t* data, int size, int first, int last)
{
    uint8_t x = 0;
    for (int i = std::max(first, 0); i <= last && i < size; ++i) x ^= data[i];
    return x;
}

uint8_t XorCheck(const QByteArray& data, int first, int last)
{
    return XorCheck(reinterpret_cast<const uint8_t*>(data.constData()), int(data.size()), first, last);
}

QByteArray ZolRequestFrame(const char* letters, uint8_t seed, const uint8_t* body, int bodySize)
{
    QByteArray f(3, char(kSoh));
    f.append(letters, 2);
    f.append(char(seed));
    f.append(reinterpret_cast<const char*>(body), bodySize);
    f.append(char(XorCheck(f, 3, int(f.size()) - 1)));
    if (!ScrambleFrameZol(f, 5 + bodySize, 5)) return {};
    f.append(QByteArray(3, '\xFF'));
    return f;
}

QByteArray ZolReadRequestFrame(uint8_t seed, uint8_t nb) { return ZolRequestFrame("RD", seed, &nb, 1); }

QByteArray ZolWriteRequestFrame(uint8_t seed, uint8_t nb, const uint8_t* block32)
{
    uint8_t body[1 + kZolBlockSize];
    body[0] = nb;
    std::copy(block32, block32 + kZolBlockSize, body + 1);
    return ZolRequestFrame("WR", seed, body, int(sizeof body));
}

// ---- read --------------------------------------------------------------------------

void SendZolReadRequest(int unit)
{
    if (CommState != csSessionRead && CommState != csSessionOnline) return;
    if (unit == 0) {
        g_read.Begin();
        g_newestStored = -1;
        ZolReadBlock = 0;
        SetGauge(kDataReadScale);
        g_stopBlock = kNoStopBlock;
        g_failuresInRow = 0;
    } else if (unit == kZolFirstEventBlock) {
        ZolRawEventRing.fill(0xFF);
        g_stopBlock = kEventEndBlock;
        g_newestStored = StoredNewestEvent();
        if (g_newestStored >= 0) {
            ZolReadBlock = uint16_t(g_newestStored / kZolBlockSize + kZolFirstEventBlock);
            g_stopBlock = ZolReadBlock;
        } else {
            ZolReadBlock = kZolFirstEventBlock;
        }
        SetGauge(kEventReadScale);
        g_failuresInRow = 0;
    }
    ProgressBlocks = kReadProgressBytes;
    if (NamesReadBlock(unit)) ZolReadBlock = uint16_t(unit);

    const int nb = ZolReadBlock;
    TraceLine(QStringLiteral("ODCZYT   , NB=") + QString::number(nb));
    if (IsEventBlock(nb))
        SessionLog(LoadStr(kLogReadingEventsText) + (nb % 2 ? QStringLiteral(". . . . . .") : QStringLiteral(". .        ")));
    else if (nb < kZolFirstEventBlock)
        SessionLog(LoadStr(kLogReadingText) +
                   (nb % 2 ? QStringLiteral(". . . . . . . . . .") : QStringLiteral(". . . . .          ")));
    Send(ZolReadRequestFrame(Seed(), uint8_t(nb)), kZolReadTimeoutMs, nb);
}

void ZolReadRetry()
{
    SessionLog(LoadStr(kLogRepeatingText));
    if (CommState == csSessionRead && ++g_failuresInRow >= kZolMaxFailuresInRow) {
        GiveUp(ZolReadBlock);
        return;
    }
    SendZolReadRequest(255);
}

void ZolReadReply()
{
    uint8_t b[kZolReadReplySize];
    if (!TakeReply(b, kZolReadReplySize)) return;
    if (SessionPauseRunning()) return; // the read has ended: nothing more is its
    const bool online = CommState == csSessionOnline;
    // A late reply after its session ended changes nothing.
    if (CommState != csSessionRead && !online) return;

    ScrambleFrameZol(b, kZolReadReplySize, 36, 3);
    if (XorCheck(b, kZolReadReplySize, 1, 36) != b[37]) {
        ZolReadRetry();
        return;
    }
    TraceLine(QStringLiteral("ODCZYT OK, NB=") + QString::number(ZolReadBlock));
    const int nb = b[4];
    const uint8_t* data = b + 5;
    if (online && IsOnlineBlock(nb)) {
        ZolOnlinePoll();
        ZolStatusBlock(nb, data);
        return;
    }
    // A status block during a read, a memory block during the on-line polls,
    // or another block than the one asked for: asked again.
    if (online || IsOnlineBlock(nb) || nb != ZolReadBlock) {
        ZolReadRetry();
        return;
    }
    g_failuresInRow = 0;
    SessionAppend(QStringLiteral("OK."));

    if (nb < kZolFirstEventBlock) {
        // Gathered: the data set takes the blocks when the last one is in.
        g_read.Store(nb * kZolBlockSize, data, kZolBlockSize);
        SetGaugeTag(nb * kZolBlockSize);
    } else {
        StoreEventBlock(nb, data);
        SetGaugeTag((nb >= g_stopBlock ? nb - g_stopBlock : 32 - g_stopBlock + nb) * kZolBlockSize);
    }

    if (nb == 15) {
        EndSession(LoadStr(kPanelReadText), false, [] {
            g_read.Apply();
            RefreshEditors();
            UnsavedRead = true;
            ShowDeferredMessage();
            ProposeCodesWhenRefused();
        });
        return;
    }
    int next = nb == 13 ? 15 : nb + 1;
    EventRing ordered;
    if (g_newestStored >= 0 && OrderedRing(ordered)) g_stopBlock = next;
    if (next == g_stopBlock || (g_stopBlock == kZolFirstEventBlock && next == kEventEndBlock)) {
        EndEventRead();
        return;
    }
    if (next == kEventEndBlock) next = kZolFirstEventBlock;
    ZolReadBlock = uint16_t(next);
    SendZolReadRequest(255);
}

// ---- write -------------------------------------------------------------------------

void SendZolWriteRequest(int unit)
{
    if (CommState != csSessionWrite) return;
    if (unit == kZolFirstEventBlock) {
        ZolLastBlock = kZolLastEventBlock;
        g_writeFailures = 0;
        SetGauge(kEventClearScale);
        g_writeBlock = kZolFirstEventBlock;
        g_failuresInRow = 0;
    } else if (unit == 0) {
        ZolLastBlock = kZolLastWrittenBlock;
        if (!UnsavedRead) {
            CommState = csSessionIdle;
            // The panel's own data are not known: all of them are replaced.
            if (AskBeforeDestroying(LoadStr(kWriteAllText)) != MsgResult::Yes) return;
            CommState = csSessionWrite;
        }
        SessionAppend(LoadStr(kLogWriteStartText));
        ZolChangedBlocks.fill(false);
        const auto markAll = [] { std::fill(ZolChangedBlocks.begin(), ZolChangedBlocks.begin() + 13, true); };
        if (UnsavedRead) {
            for (int i = 0; i < (kZolLastWrittenBlock + 1) * kZolBlockSize; ++i)
                if (PanelData[size_t(i)] != PanelDataCopy[size_t(i)]) ZolChangedBlocks[size_t(i / kZolBlockSize)] = true;
        } else {
            markAll();
        }
        const auto first = std::find(ZolChangedBlocks.begin(), ZolChangedBlocks.begin() + kZolLastWrittenBlock + 1, true);
        g_writeBlock = uint16_t(first - ZolChangedBlocks.begin());
        if (g_writeBlock > kZolLastWrittenBlock) {
            CommState = csSessionIdle;
            if (ShowMessage(MsgKind::Confirmation,
                            LoadStr(kSameDataText) + u'\r' + LoadStr(kWriteAllText),
                            MsgButtons::YesNo) != MsgResult::Yes)
                return;
            CommState = csSessionWrite;
            markAll();
            g_writeBlock = 0;
        }
        g_writeFailures = 0;
        SetGauge(kDataWriteScale);
        g_failuresInRow = 0;
    }
    ProgressBlocks = kWriteProgressBytes;
    if (unit >= 1 && unit <= ZolLastBlock) g_writeBlock = uint16_t(unit);

    const int nb = g_writeBlock;
    uint8_t block[kZolBlockSize];
    if (nb < kZolFirstEventBlock)
        std::copy(PanelData.begin() + nb * kZolBlockSize, PanelData.begin() + (nb + 1) * kZolBlockSize, block);
    else
        std::fill(block, block + kZolBlockSize, 0xFF);
    TraceLine(QStringLiteral("ZAPIS, NB=") + QString::number(nb));
    SessionLog(LoadStr(kLogWritingText) +
               (nb % 2 ? QStringLiteral(" . . . . . . . . . .") : QStringLiteral(" . . . .            ")));
    Send(ZolWriteRequestFrame(Seed(), uint8_t(nb), block), kZolWriteTimeoutMs, nb);
}

void ZolWriteRetry()
{
    SessionLog(LoadStr(kLogRepeatText));
    if (g_writeFailures < kWarnEvery) {
        ++g_writeFailures;
    } else {
        g_writeFailures = 0;
        SessionLog(LoadStr(kLogManyErrorsText));
    }
    if (++g_failuresInRow >= kZolMaxFailuresInRow) {
        GiveUp(g_writeBlock);
        return;
    }
    SendZolWriteRequest(255);
}

void ZolWriteReply()
{
    uint8_t b[kZolWriteReplySize];
    if (!TakeReply(b, kZolWriteReplySize)) return;
    // A late reply after its session ended changes nothing.
    if (CommState != csSessionWrite || SessionPauseRunning()) return;

    ScrambleFrameZol(b, kZolWriteReplySize, 4, 3);
    if (XorCheck(b, kZolWriteReplySize, 1, 4) != b[5]) {
        ZolWriteRetry();
        return;
    }
    const int nb = b[4];
    const int current = g_writeBlock;
    if (nb == kAskAgain) {
        // The panel asks for the block again.
        if (g_writeFailures > 0) --g_writeFailures;
        SessionAppend(QStringLiteral("OK."));
        const int block = current >= kZolFirstEventBlock ? current - kZolFirstEventBlock : current;
        SetGaugeTag((2 * block - 1) * 7);
        if (++g_failuresInRow >= kZolMaxFailuresInRow) {
            GiveUp(current);
            return;
        }
        SendZolWriteRequest(255);
        return;
    }
    if (nb != current) {
        ZolWriteRetry();
        return;
    }
    if (g_writeFailures > 0) --g_writeFailures;
    g_failuresInRow = 0;
    SessionAppend(QStringLiteral("OK."));
    const bool clearing = current >= kZolFirstEventBlock;
    if (!clearing) {
        SetGaugeTag(nb * 14);
        ZolChangedBlocks[size_t(current)] = false;
        const int at = current * kZolBlockSize;
        std::copy(PanelData.begin() + at, PanelData.begin() + at + kZolBlockSize, PanelDataCopy.begin() + at);
        RefreshEditors();
        while (g_writeBlock <= ZolLastBlock && !ZolChangedBlocks[size_t(g_writeBlock)]) ++g_writeBlock;
    } else {
        g_writeBlock = uint16_t(nb + 1);
        SetGaugeTag((g_writeBlock - kZolFirstEventBlock) * 14);
    }
    if (g_writeBlock <= ZolLastBlock) {
        SendZolWriteRequest(g_writeBlock);
        return;
    }
    EndSession(LoadStr(kPanelWrittenText), false, [clearing] {
        // Clearing the event memory neither reads nor writes the panel's
        // data: a later data write must not take the image's copy for the
        // panel's.
        if (!clearing) UnsavedRead = true;
        ShowDeferredMessage();
    });
    ProposeCodesWhenRefused();
}

// ---- session dispatch ------------------------------------------------------------

void ZolSessionDispatch()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    uint8_t r[kZolSessionReplySize];
    if (SessionReply(*link, "st", r)) {
        TakeSessionReply(*link, r);
        KeepAliveAnswered();
        // The answer to the start frame; any other "st" answers a keep-alive
        // (also a late answer to a repeated start frame that comes after the
        // suspension or the disconnect was sent).
        if (CommState == csLinkOpen && !DisconnectSent && StartFrameAwaited()) {
            StopLinkTimeout();
            ZolSessionLevelReply(QByteArrayLiteral("st"));
            return;
        }
    }
    for (const char* letters : {"sd", "sp", "sz"}) {
        if (!SessionReply(*link, letters, r)) continue;
        StopLinkTimeout();
        TakeSessionReply(*link, r);
        ZolSessionLevelReply(QByteArray(letters));
        return;
    }
    if (MoveToReply(*link, "ol", kZolOnlineReplySize)) {
        KeepAliveCountCleared();
        StopLinkTimeout();
        HandleZolOnlineReply();
        return;
    }
    if (CommState != csSessionIdle && MoveToReply(*link, "rd", kZolReadReplySize)) {
        KeepAliveCountCleared();
        StopLinkTimeout();
        ZolReadReply();
        return;
    }
    // The write reply is taken once its six bytes are there.
    if (MoveToReply(*link, "wr", kZolWriteReplySize)) {
        KeepAliveCountCleared();
        StopLinkTimeout();
        ZolWriteReply();
        return;
    }
    if (SessionReply(*link, "ng", r)) {
        StopLinkTimeout();
        TakeSessionReply(*link, r);
        if (SessionPauseRunning()) {
            // The operation has ended: a refusal now asks for nothing again.
        } else if (CommState == csSessionRead) {
            ZolReadRetry();
        } else if (CommState == csSessionWrite) {
            ZolWriteRetry();
        } else {
            // The start frame refused: the start is tried again. One of the
            // session's own exchanges (a keep-alive, an on-line request, the
            // end): asked again, unless the refusals have ended the session.
            SessionLog(LoadStr(kZolRefusalText));
            if (SessionExchangeRefused(LoadStr(kZolRefusalText))) TmrRsToutTimer(false);
        }
    }
}

// ---- for the editor and the trace --------------------------------------------------

bool ZolOffsetWritten(int offset) { return offset >= 0 && offset < (kZolLastWrittenBlock + 1) * kZolBlockSize; }

MaskedRanges ZolTraceMask(const QByteArray& unread)
{
    static const char* const kReplies[] = {"rd", "wr", "ol", "st", "sd", "sp", "sz", "ng"};
    const auto isReply = [&](int p) {
        if (uint8_t(unread[p]) != kSoh || p + 2 >= unread.size()) return false;
        const QByteArray letters = unread.mid(p + 1, 2);
        return std::any_of(std::begin(kReplies), std::end(kReplies), [&](const char* t) { return letters == t; });
    };
    MaskedRanges masked;
    int from = 0; // the first byte not yet shown or masked
    for (int p = 0; p < unread.size(); ++p) {
        if (!isReply(p)) continue;
        if (p > from) masked.push_back({from, p - from});
        from = p + 4; // SOH, letters and key are shown
        p += 3;
    }
    if (from < unread.size()) masked.push_back({from, int(unread.size()) - from});
    return masked;
}

void ResetZolProtocol()
{
    ZolReadBlock = 0;
    ZolRawEventRing.fill(0);
    ZolLastBlock = kZolLastWrittenBlock;
    ZolChangedBlocks.fill(false);
    g_stopBlock = kNoStopBlock;
    g_newestStored = -1;
    g_writeBlock = 0;
    g_writeFailures = 0;
    g_failuresInRow = 0;
    g_read.Begin();
}

} // namespace zel
