#include "comm/halk_rs_protocol.h"

#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/link_port.h"
#include "comm/panel_read_image.h"
#include "comm/serial_port.h"
#include "core/call_in_choice.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/definition_files.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/image_secrets.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "events/event_files.h"
#include "comm/engines.h"
#include "platform/dialogs.h"
#include "platform/precise_timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace zel {

int RsReadBlock = 0;
int RsReadErrors = 0;
int RsWriteBlock = 0;
int RsWriteErrors = 0;
bool RsWriteStage = false;
EventRing RawEventRing{};
uint8_t HalkRevisionByte = 0;

// ---------------------------------------------------------------- frames

QByteArray RsCommandFrame(const char* seven)
{
    return QByteArray(1, kRsSoh) + QByteArray(seven, 7) + kRsCr;
}

QByteArray RsReadRequestFrame(int block)
{
    QByteArray f = RsCommandFrame("RD.PCF0");
    f[7] = char('0' + block);
    return f;
}

QByteArray RsWriteCommandFrame(int block)
{
    QByteArray f = RsCommandFrame("WR.PCF0");
    f[7] = char('0' + block);
    return f;
}

QByteArray RsWriteDataFrame(int block)
{
    const int from = kRsBlockSize * block;
    if (block < 0 || from + kRsBlockSize > kPanelDataSize) ThrowRange("write block outside the image");
    QByteArray f(reinterpret_cast<const char*>(PanelData.data() + from), kRsBlockSize);
    f += char(XorOf(f));
    return f;
}

QByteArray RsEndWriteFrame() { return RsCommandFrame("WM.RSTX"); }

const QByteArray& RsReplyHeader()
{
    static const QByteArray h("\x01OK.PCF", 7);
    return h;
}

const QByteArray& RsRefusal()
{
    static const QByteArray r("\x01NG.", 4);
    return r;
}

uint8_t XorOf(const QByteArray& bytes, int from, int count)
{
    const int end = count < 0 ? int(bytes.size()) : std::min(int(bytes.size()), from + count);
    uint8_t x = 0;
    for (int i = std::max(0, from); i < end; ++i) x ^= uint8_t(bytes[i]);
    return x;
}

namespace {

// ---------------------------------------------------------------- shared

enum class Ending { None, Read, Write };
Ending g_ending = Ending::None;

void FinishRead();
void FinishWrite();

// The pause with the gauge full before a finished read or write reports.
QTimer& EndTimer()
{
    static QTimer* timer = [] {
        auto* t = NewPreciseTimer(QCoreApplication::instance(), QStringLiteral("RsEndPause"), kRsEndPauseMs, true);
        QObject::connect(t, &QTimer::timeout, [] {
            const Ending e = g_ending;
            g_ending = Ending::None;
            try {
                if (e == Ending::Read) FinishRead();
                else if (e == Ending::Write) FinishWrite();
            } catch (const RangeError& err) {
                // A field outside the image ends the operation with an error box.
                TraceLine(QStringLiteral("Rx: ") + QString::fromUtf8(err.what()));
                EndOperationOnError();
                ShowError(QString::fromUtf8(err.what()));
            }
            LinkStatus();
        });
        return t;
    }();
    return *timer;
}

void BeginEnding(Ending e)
{
    LinkIndicators.G1Progress = LinkIndicators.G1Max;
    LinkStatus();
    StopLinkTimeout(); // nothing is awaited during the pause
    g_ending = e;
    EndTimer().start();
}

void Send(LinkPort& link, const QByteArray& frame, const MaskedRanges& masked = {})
{
    TraceFrame(QStringLiteral("Tx: "), frame, masked, masked.empty() ? FrameForm::Text : FrameForm::Hex);
    link.SerialSend(frame);
}

void Fail(const QString& error)
{
    CommState = csIdle;
    StopLinkTimeout();
    PendingErrorMessage = error;
    ShowDeferredMessage();
}

void SetGaugeProgress(int v) { LinkIndicators.G1Progress = std::clamp(v, 0, std::max(0, LinkIndicators.G1Max)); }

void Refresh()
{
    if (LinkHost* host = TheLinkHost()) host->RefreshAfterLoad();
}

// A reply found: where the header and a refusal stand among the unread bytes.
struct Found {
    int header = -1;
    int refusal = -1;
};
Found FindReply(const LinkPort& link)
{
    Found f;
    f.header = link.RxFindOffset(RsReplyHeader());
    if (f.header < 0) f.refusal = link.RxFindOffset(RsRefusal());
    return f;
}

// The panel's refusal: the input up to and including its SOH is dropped.
int TakeRefusal(LinkPort& link, int at, int& errors)
{
    ++errors;
    TraceLine(QStringLiteral("NG, cnt=") + QString::number(errors));
    link.RxSkip(at + 1);
    return errors;
}

// The image bytes a read reply of a block carries, masked in its trace.
MaskedRanges ReplySecrets(int block)
{
    if (block >= 0 && block <= 3) return ImageSecretRanges(kRsBlockSize * block, kRsBlockSize, kRsDataAt);
    if (block >= 4 && block <= 7) return {};
    return {{kRsDataAt, kRsBlockSize}}; // a block we cannot place: nothing of it is shown
}

// ---------------------------------------------------------------- read

void ReadFailed(const QString& error)
{
    // Errors 1..10 repeat the block, the eleventh gives up.
    if (RsReadErrors <= kRsMaxErrors) SendRsReadRequest(99);
    else Fail(error);
}

// Block 0 of a write: the panel's version decides whether the write may go on.
void WriteVersionCheck(const QByteArray& data)
{
    const int man = adr_man.a;
    if (man >= 0 && man + 1 < kPanelDataSize) {
        for (int i = man; i <= man + 1; ++i) {
            if (i < kRsBlockSize) PanelData[size_t(i)] = PanelDataCopy[size_t(i)] = uint8_t(data[i]);
        }
    }
    WriteRequested = false;
    // The version is the two hexadecimal characters the read takes too.
    const int n = int(HexValue(QString::fromLatin1(data.mid(4, 2))));
    const bool sameLayout = PanelType <= 3 && n >= 1 && n <= 3;
    if (sameLayout || n == PanelType) {
        CommState = csRsWrite;
        SendRsWriteBlock(0);
        return;
    }
    CommState = csIdle;
    StopLinkTimeout();
    PendingInfoMessage = LoadStr(64510) + u'\n' + QStringLiteral("(HalkV") + QString::number(PanelType) +
                         QStringLiteral(" - HalkV") + QString::number(n) + u')' + u'\n' + LoadStr(64511);
    ShowDeferredMessage();
}

// The configuration blocks of the running read, and the version its block 0
// gave: the data set takes them when the last block is in.
PanelReadImage g_read;
int g_readVersion = 0;

int LastReadBlock() { return g_readVersion < 6 ? 2 : 3; }

void StoreConfigBlock(int b, const QByteArray& data)
{
    g_read.Store(kRsBlockSize * b, reinterpret_cast<const uint8_t*>(data.constData()), kRsBlockSize);
    RestartLinkTimeout();

    if (b == 0) {
        g_readVersion = int(HexValue(QString::fromLatin1(data.mid(4, 2))));
        int error = 0;
        if (!PanelDefinitionAvailable(uint16_t(g_readVersion), &error)) {
            // Reported as a load of the definition reports it; nothing more is read.
            StopLinkTimeout();
            g_read.Begin();
            ReportMissingPanelDefinition(uint16_t(g_readVersion), error);
            return;
        }
    }
    if (b < LastReadBlock()) {
        SendRsReadRequest(b + 1);
        LinkIndicators.G1Tag = kRsReadReplySize * (b + 1);
        return;
    }
    BeginEnding(Ending::Read);
}

// The whole read into the data set: the panel's version and its definition,
// the blocks into PanelDataCopy and PanelData (the identifiers in PanelData
// keep the open file's values until the read has matched the panel with the
// data directory). False when the version's definition cannot be loaded:
// the data set and its dictionary stay as they were.
bool TakeReadImage()
{
    const uint8_t previous = PanelType;
    const int cent = has_cent.a, komp = has_komp.a;
    const auto kept = [cent, komp](int p) {
        for (int at : {cent, komp})
            if (at != kParamUndefined && p >= at && p < at + 3) return true;
        return false;
    };
    if (!LoadPanelDefinition(uint16_t(g_readVersion))) {
        g_read.Begin();
        LoadPanelDefinition(previous);
        return false;
    }
    if (PanelType != previous) DetachDataSetFromFile();
    g_read.Apply(kept);
    HalkRevisionByte = PanelType > 3 && _rev_date.a + 1 < kPanelDataSize ? PanelData[_rev_date.a + 1] : 0;
    Refresh();
    return true;
}

void StoreEventBlock(int b, const QByteArray& data)
{
    for (int j = 0; j < kRsBlockSize; ++j) {
        const int i = kRsBlockSize * (b - 4) + j;
        RawEventRing[size_t(i)] = uint8_t(data[j]);
        RawEventRing[size_t(1024 + 2 * i)] = uint8_t(i & 0xFF);
        RawEventRing[size_t(1024 + 2 * i + 1)] = uint8_t(i >> 8);
    }
    if (b < 7) {
        // A fresh period for the next block, as after a configuration block:
        // a running time-out would otherwise fire before its reply can come.
        RestartLinkTimeout();
        SendRsReadRequest(b + 1);
        LinkIndicators.G1Tag = kRsReadReplySize * (b - 3);
        return;
    }
    LinkIndicators.G1Progress = LinkIndicators.G1Max;
    StopLinkTimeout();
    CommState = csIdle;

    // The newest record is the one whose next slot is empty: a ring without
    // an empty slot (or without any record) has none, and nothing is merged.
    bool anyRecord = false;
    for (int i = 0; i < 1024 && !anyRecord; ++i) anyRecord = RawEventRing[size_t(i)] != 0;
    if (!UnrollEventRing(RawEventRing, EventBuffer)) {
        TraceLine(QStringLiteral("ZDARZENIA: brak najnowszego zdarzenia w pamięci centrali"));
        if (anyRecord) {
            PendingErrorMessage = LoadStr(kEventMemoryFullText);
        } else {
            PendingInfoMessage = LoadStr(kEventMemoryEmptyText);
        }
        ShowDeferredMessage();
        return;
    }
    const bool merged = MergeEventsIntoFile(EventFileName, EventBuffer);
    LoadEventFile(EventFileName);
    if (LinkHost* host = TheLinkHost()) host->EventListChanged();
    if (merged) PendingInfoMessage = LoadStr(kEventListReadText);
    else PendingErrorMessage = LoadStr(kEventsNotStoredText).arg(EventFileName);
    ShowDeferredMessage();
}

// The data file of the panel just read: the open one when the identifiers
// match, else one of the directory the user picks, else none.
void MatchDataDirectory()
{
    const QString panelId = IdentifierText(PanelDataCopy, IdentifierKind::Panel);
    const QString computerId = IdentifierText(PanelDataCopy, IdentifierKind::Computer);
    if (!DataFileName.isEmpty() && panelId == IdentifierText(PanelData, IdentifierKind::Panel) &&
        computerId == IdentifierText(PanelData, IdentifierKind::Computer))
        return;

    LinkHost* const host = TheLinkHost();
    const int index = host ? host->ChooseMatchingDataFile(PanelType, panelId, computerId) : -1;
    if (index < 0 || index >= PanelIdList.size()) {
        DetachDataSetFromFile();
        return;
    }
    // The file supplies the rest of the data set (its name, event file,
    // keypad data, information text); the panel's image replaces its own.
    const std::array<uint8_t, kPanelDataSize> read = PanelDataCopy;
    const QString path = DataDirectoryPath() + IdListEntryFileName(PanelIdList[index]);
    if (!host || !host->OpenDataFile(path)) {
        DetachDataSetFromFile();
    } else {
        UpdateRecentFiles(RecentFiles, path);
    }
    PanelDataCopy = read;
    PanelData = read;
    // The image in memory is the panel's, read whole.
    UnsavedRead = true;
    Refresh();
}

void FinishRead()
{
    if (CommState != csRsRead) return; // cancelled during the pause
    if (!TakeReadImage()) return;
    CommState = csIdle;
    UnsavedRead = true;
    MatchDataDirectory();
    WriteIdentifier(IdentifierKind::Panel, IdentifierText(PanelDataCopy, IdentifierKind::Panel));
    WriteIdentifier(IdentifierKind::Computer, IdentifierText(PanelDataCopy, IdentifierKind::Computer));
    PendingInfoMessage = LoadStr(kPanelReadText);
    ShowDeferredMessage();
    if (!IsIdentifierAllowed(IdentifierText(PanelData, IdentifierKind::Panel), IdentifierKind::Panel) ||
        !IsIdentifierAllowed(IdentifierText(PanelData, IdentifierKind::Computer), IdentifierKind::Computer))
        ProposeNewCodes = true;
}

// ---------------------------------------------------------------- write

void WriteFailed()
{
    if (RsWriteErrors <= kRsMaxErrors) SendRsWriteBlock(99);
    else Fail(LoadStr(64513));
}

void FinishWrite()
{
    if (CommState != csRsWrite) return; // cancelled during the pause
    CommState = csIdle;
    PendingInfoMessage = LoadStr(64512);
    ShowDeferredMessage();
}

} // namespace

// ---------------------------------------------------------------- read

void SendRsReadRequest(int block)
{
    LinkPort* link = ActiveLink();
    if (!link || g_ending != Ending::None) return;
    if (block < 8) {
        RsReadBlock = block;
        RsReadErrors = 0;
    }
    if (CommState != csRsRead && CommState != csRsEvents) return; // no read runs: nothing is asked
    if ((CommState == csRsRead && RsReadBlock > 3) || (CommState == csRsEvents && (RsReadBlock < 4 || RsReadBlock > 7))) {
        CommState = csIdle;
        PendingErrorMessage = QStringLiteral("Błędny numer bloku do odczytu.");
        ShowDeferredMessage();
        return;
    }
    if (RsReadBlock == 0 || RsReadBlock == 4) {
        if (!link->PortIsOpen()) {
            Fail(PortClosedText(RsPortSettings));
            return;
        }
        if (RsReadBlock == 0) g_read.Begin();
        LinkIndicators.G1Tag = 0;
        LinkIndicators.G1Max = 4 * kRsReadReplySize;
        LinkIndicators.G1Progress = 0;
    }
    ProgressBlocks = kRsReadReplySize;
    // Nothing unread can answer a new block's request: a repeated or stale
    // reply left over is dropped with it.
    if (block < 8) link->DropInput();
    Send(*link, RsReadRequestFrame(RsReadBlock));
}

void ReceiveRsReadReply()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    if (g_ending != Ending::None) {
        link->DropInput(); // the read is complete: what comes now is not its
        return;
    }
    const Found f = FindReply(*link);
    if (f.header < 0) {
        if (f.refusal < 0) return;
        TakeRefusal(*link, f.refusal, RsReadErrors);
        ReadFailed(QStringLiteral("Błędy transmisji (TX) - odczyt przerwano."));
        return;
    }
    link->RxSkip(f.header);
    if (link->RxAvailable() < kRsReadReplySize) {
        link->RxAwait(kRsReadReplySize - link->RxAvailable()); // its last byte is taken as it comes
        return;
    }
    QByteArray reply;
    link->RxRead(reply, kRsReadReplySize);
    const int b = uint8_t(reply[7]) - '0';
    TraceFrame(QStringLiteral("Rx: "), reply, ReplySecrets(b));
    // Complete before our request went out: the answer to an earlier one.
    const bool early = !link->LastRequestWritten();
    const bool bad = XorOf(reply, kRsDataAt, kRsBlockSize + 1) != 0;
    if (bad && (!early || b == RsReadBlock)) {
        // Every bad reply to the block's request counts, however late we
        // get to it: one of this block complete before the repeated request
        // went out (the response time-out repeated it while this reply was
        // on its way) answered the block's request all the same. Passed
        // over, it would let a panel that never sends a good reply keep
        // the read going.
        ++RsReadErrors;
        TraceLine(QStringLiteral("Rx bad CRC, cnt=") + QString::number(RsReadErrors));
        ReadFailed(QStringLiteral("Błędy transmisji (RX) - odczyt przerwano."));
        return;
    }
    if (early) {
        // A good one, or one of another block: the reply to our request follows.
        TraceLine(QStringLiteral("Rx: odpowiedź na poprzednie zapytanie pominięta"));
        return;
    }
    // A reply of another block than the one asked for never lands anywhere.
    // It is counted and dropped; the reply asked for may still be on its way
    // (this one answered an earlier request), and when it is not, the
    // response time-out asks again. Asking at once would add a reply for
    // every stray one, and the surplus would never end.
    if (b != RsReadBlock) {
        ++RsReadErrors;
        TraceLine(QStringLiteral("Rx bad NrPcf, nr=") + QChar::fromLatin1(reply[7]));
        if (RsReadErrors > kRsMaxErrors) Fail(QStringLiteral("Błędy transmisji (RX) - odczyt przerwano."));
        return;
    }
    RsReadErrors = 0;
    const QByteArray data = reply.mid(kRsDataAt, kRsBlockSize);
    if (b >= 0 && b <= 3) {
        if (b == 0 && WriteRequested) WriteVersionCheck(data);
        else StoreConfigBlock(b, data);
    } else if (b >= 4 && b <= 7) {
        StoreEventBlock(b, data);
    }
}

// ---------------------------------------------------------------- write

void SendRsWriteBlock(int block)
{
    LinkPort* link = ActiveLink();
    if (!link || g_ending != Ending::None) return;
    if (block < 9) {
        RsWriteBlock = block;
        RsWriteErrors = 0;
    }
    if (CommState != csRsWrite) return; // no write runs: nothing is sent
    if (PanelType >= 6 && PanelType <= 15 && !UnsavedRead) PanelData[826] = PanelData[827] = '3';
    if (RsWriteBlock >= 4 && RsWriteBlock <= 7) {
        CommState = csIdle;
        PendingErrorMessage = QStringLiteral("Błędny numer bloku do zapisu.");
        ShowDeferredMessage();
        return;
    }
    if (RsWriteBlock == 0) {
        LinkIndicators.G1Tag = -1;
        LinkIndicators.G1Max = 60;
    }
    if (RsWriteBlock == 8) {
        RsWriteStage = true;
        SendRsEndWrite();
        return;
    }
    RsWriteStage = false;
    link->DropInput();
    Send(*link, RsWriteCommandFrame(RsWriteBlock));
    SetGaugeProgress(20 * (RsWriteBlock & 3) + 10);
    ProgressBlocks = 200;
}

void SendRsEndWrite()
{
    if (LinkPort* link = ActiveLink()) Send(*link, RsEndWriteFrame());
}

void ReceiveRsWriteReply()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    if (g_ending != Ending::None) {
        link->DropInput();
        return;
    }
    const Found f = FindReply(*link);
    if (f.header < 0) {
        if (f.refusal < 0) return;
        TakeRefusal(*link, f.refusal, RsWriteErrors);
        WriteFailed();
        return;
    }
    link->RxSkip(f.header);
    if (link->RxAvailable() < kRsAckSize) {
        link->RxAwait(kRsAckSize - link->RxAvailable());
        return;
    }
    QByteArray ack;
    link->RxRead(ack, kRsAckSize);
    TraceFrame(QStringLiteral("Rx: "), ack, {}, FrameForm::Text);
    if (!link->LastRequestWritten()) {
        // An acknowledgement before our frame went out answers an earlier
        // one (a repeated acknowledgement of the command, say): it must not
        // pass for the acknowledgement of data the panel has not had yet.
        TraceLine(QStringLiteral("Rx: odpowiedź na poprzednie zapytanie pominięta"));
        return;
    }
    if (RsWriteBlock != 8 && ack[7] != char('0' + RsWriteBlock)) {
        // Another block's acknowledgement: counted and dropped, as a stray
        // read reply is; a command repeated at once would reach a panel that
        // may be taking the data already.
        ++RsWriteErrors;
        TraceLine(QStringLiteral("Rx bad NrPcf, nr=") + QChar::fromLatin1(ack[7]));
        if (RsWriteErrors > kRsMaxErrors) Fail(LoadStr(64513));
        return;
    }
    if (!RsWriteStage) {
        // The command is acknowledged: the data follow.
        StopLinkTimeout();
        Send(*link, RsWriteDataFrame(RsWriteBlock), ImageSecretRanges(kRsBlockSize * RsWriteBlock, kRsBlockSize, 0));
        RsWriteStage = true;
        return;
    }
    if (RsWriteBlock == 8) {
        BeginEnding(Ending::Write);
        return;
    }
    // The data are acknowledged: the block is the panel's now.
    const int from = kRsBlockSize * RsWriteBlock;
    std::copy(PanelData.begin() + from, PanelData.begin() + from + kRsBlockSize, PanelDataCopy.begin() + from);
    Refresh();
    const int last = PanelType < 6 ? 2 : 3;
    SendRsWriteBlock(RsWriteBlock >= last ? 8 : RsWriteBlock + 1);
    RestartLinkTimeout();
}

bool RsTransferEnding() { return g_ending != Ending::None; }

void ResetHalkRsProtocol()
{
    RsReadBlock = RsReadErrors = RsWriteBlock = RsWriteErrors = 0;
    RsWriteStage = false;
    g_read.Begin();
    g_readVersion = 0;
    RawEventRing.fill(0);
    HalkRevisionByte = 0;
    g_ending = Ending::None;
    if (QCoreApplication::instance()) EndTimer().stop();
}

} // namespace zel
