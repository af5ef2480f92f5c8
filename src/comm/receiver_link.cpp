#include "comm/receiver_link.h"

#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/serial_port.h"
#include "core/command_rights.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/precise_timer.h"

#include <algorithm>

namespace zel {

uint8_t LearnStep = 0;

uint8_t FrameSum(const uint8_t* bytes, int n)
{
    unsigned s = 0;
    for (int i = 0; i < n; ++i) s += bytes[i];
    return uint8_t(s & 0xFF);
}

uint8_t FrameSum(const QByteArray& bytes)
{
    return FrameSum(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
}

int EntryAddress(int n) { return n == 0 ? 0 : n * 6 + 2; }

int EntryNumber(int address) { return address == 0 ? 0 : (address - 8) / 6 + 1; }

namespace {

QByteArray WithSum(QByteArray b)
{
    b += char(FrameSum(b));
    return b;
}

QByteArray RequestHead(uint8_t kind, int address)
{
    QByteArray b;
    b += char(0x55);
    b += char(kind);
    b += char((address >> 8) & 0xFF);
    b += char(address & 0xFF);
    return b;
}

} // namespace

QByteArray ReadEntryRequest(int n) { return WithSum(RequestHead(0x00, EntryAddress(n))); }

QByteArray WriteEntryRequest(int n, const std::array<uint8_t, 6>& entry)
{
    QByteArray b = RequestHead(0x01, EntryAddress(n));
    for (uint8_t e : entry) b += char(e);
    return WithSum(b);
}

QByteArray ReadNewCodeRequest() { return WithSum(RequestHead(0x00, 0xFFFF)); }

int ChannelTime(const RemoteRecord& settings, int channel)
{
    if (channel < 1 || channel > 4) return 0;
    return settings.Entry[size_t(4 - channel)];
}

QString ChannelModeText(const RemoteRecord& settings, int channel)
{
    const int bit = 2 * (channel - 1);
    const uint8_t modes = settings.Entry[4];
    if (modes & (1u << bit)) return QStringLiteral("BI");
    if (modes & (1u << (bit + 1))) return QStringLiteral("MONO");
    return QStringLiteral("PULS");
}

ReceiverLink::ReceiverLink(ReceiverView& view, QObject* parent) : QObject(parent), view_(view)
{
    MakePrecise(t1_);
    MakePrecise(endPause_);
    t1_.setInterval(kReceiverPollMs);
    QObject::connect(&t1_, &QTimer::timeout, this, [this] { T1Timer(); });
    endPause_.setSingleShot(true);
    endPause_.setInterval(kReceiverEndPauseMs);
    QObject::connect(&endPause_, &QTimer::timeout, this, [this] { EndAfterPause(); });
}

ReceiverLink::~ReceiverLink() = default;

void ReceiverLink::StartPoll() { t1_.start(); }
void ReceiverLink::StopPoll() { t1_.stop(); }

bool ReceiverLink::Send(const QByteArray& request)
{
    LinkPort* link = ActiveLink();
    if (!link) return false;
    link->DropInput();
    return link->SerialSend(request);
}

void ReceiverLink::SetGauge(int progress, int max)
{
    LinkIndicators.G1Tag = -1;
    LinkIndicators.G1Max = std::max(1, max);
    LinkIndicators.G1Progress = std::clamp(progress, 0, LinkIndicators.G1Max);
    LinkStatus();
}

void ReceiverLink::AdvanceGauge() { SetGauge(LinkIndicators.G1Progress + 1, LinkIndicators.G1Max); }

void ReceiverLink::RequestRemoteEntry(int n)
{
    if (WriteMode) {
        if (n < 0 || n > kLastRemote) {
            n = -1;
            for (int k = 0; k <= kLastRemote; ++k)
                if (!RemoteTable[size_t(k)].InSync) {
                    n = k;
                    break;
                }
            if (n < 0) {
                TransferDone = true;
                view_.TransferEnded();
                return;
            }
        }
    } else if (n < 0 || n > kLastRemote + 1) {
        n = -1;
        for (int k = 0; k <= kLastRemote; ++k)
            if (!RemoteTable[size_t(k)].Listed) {
                n = k;
                break;
            }
        if (n < 0) { // every entry read
            TransferDone = true;
            view_.FillRemoteGrid();
            view_.FillChannelGrid();
            PendingInfoMessage = LoadStr(kReceiverReadText);
            BitBtnCancelClick();
            StopLinkTimeout();
            ShowDeferredMessage();
            return;
        }
    }
    view_.SetTraceLabel1(QStringLiteral("Read:") + QString::number(n));
    askedEntry_ = n;
    Send(ReadEntryRequest(n));
}

void ReceiverLink::WriteRemoteEntry(int n)
{
    if (n < 0 || n > kLastRemote) {
        n = -1;
        for (int k = 0; k <= kLastRemote; ++k) {
            const RemoteRecord& r = RemoteTable[size_t(k)];
            if (!r.InSync && r.Listed) {
                n = k;
                break;
            }
        }
        if (n < 0) {
            BitBtnCancelClick();
            WriteMode = false;
            return;
        }
    }
    if (n != rewriteEntry_) {
        rewriteEntry_ = n;
        rewrites_ = 0;
    }
    view_.SetTraceLabel1(QStringLiteral("Write:") + QString::number(n));
    askedEntry_ = n;
    Send(WriteEntryRequest(n, RemoteTable[size_t(n)].Entry));
}

void ReceiverLink::ReadNewRequest(int tag)
{
    view_.SetTraceLabel1(QStringLiteral("ReadNew (") + QString::number(tag) + QLatin1Char(')'));
    Send(ReadNewCodeRequest());
}

void ReceiverLink::ReceiveReceiverFrame()
{
    LinkPort* link = ActiveLink();
    if (!link) return;
    // Every exit leaves the idle poll running: it restarts its 2 s here, so
    // that a partial or damaged reply does not stop it for good.
    t1_.start();
    uint8_t b[kReceiverReplySize];
    for (;;) {
        if (link->RxAvailable() < kReceiverReplySize) {
            // The rest of the reply: its last byte is taken as it comes.
            link->RxAwait(kReceiverReplySize - link->RxAvailable());
            return;
        }
        link->RxPeek(b, kReceiverReplySize);
        if (b[9] == FrameSum(b, 9)) break;
        TraceLine(QStringLiteral("Rx bad CRC: ") +
                  QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), kReceiverReplySize).toHex(' ')));
        // No reply begins here. The end of a reply whose beginning went with
        // the input dropped before a repeated request (a reply that came in
        // two parts, the second after the time-out) can stand right before
        // the repeat's own reply: the search goes on from the next byte that
        // can begin a frame, so that a whole, right reply behind them is
        // taken as it comes. A damaged reply alone is asked again by the
        // response time-out.
        link->RxSkip(1);
        while (link->RxAvailable() > 0 && !IsFrameStartByte(link->RxPeekAt(1))) link->RxSkip(1);
    }
    link->RxSkip(kReceiverReplySize);
    ++replies_;
    switch (b[0]) {
    case 0xA2: case 0xA4:
        StopLinkTimeout();
        repeats_ = 0;
        HandleNewCode(b);
        break;
    case 0xB2: case 0xB4:
        StopLinkTimeout();
        repeats_ = 0;
        HandleLearnStatus(b);
        break;
    case 0xC2: case 0xC4:
        // Only the answer to the request under way ends its time-out: a
        // late answer to one repeated before leaves it running, so that a
        // request whose own answer is lost is still asked again.
        if (!EntryReplyIsStale(b)) {
            StopLinkTimeout();
            repeats_ = 0;
        }
        HandleEntryReply(b);
        break;
    default: break;
    }
    t1_.start();
}

void ReceiverLink::TakeModel(uint8_t first)
{
    const bool four = (first & 0x0F) == 0x04;
    ReceiverChannels = four ? 4 : 2;
    if (four == FourChannel) return;
    FourChannel = four;
    view_.ReceiverModelChanged();
}

void ReceiverLink::HandleNewCode(const uint8_t* b)
{
    TakeModel(b[0]);
    if (LearnStep == 1) LearnStep = 2;
    view_.SetLearnTrace(QStringLiteral("Rx new, f: ") + QString::number(LearnStep));
    RemoteRecord& a = RemoteTable[kLearnBufferA];
    RemoteRecord& bb = RemoteTable[kLearnBufferB];
    if (LearnStep == 2) {
        for (int i = 0; i < 6; ++i) a.Entry[size_t(i)] = b[2 + i];
    } else if (LearnStep == 4) {
        for (int i = 0; i < 6; ++i) bb.Entry[size_t(i)] = b[2 + i];
        LearnStep = (bb.Entry[4] == a.Entry[4] && bb.Entry[5] == a.Entry[5]) ? 3 : 5;
    }
    a.LowBattery = b[1] == 0xFF;
}

void ReceiverLink::HandleLearnStatus(const uint8_t* b)
{
    TakeModel(b[0]);
    if (b[1] == 0xFF) {
        if (LearnStep == 0) LearnStep = 1;
        else if (LearnStep == 3) LearnStep = 4;
    } else if (b[1] == 0x00) {
        LearnStep = 6;
    }
}

bool ReceiverLink::EntryReplyIsStale(const uint8_t* b) const
{
    const int number = EntryNumber((b[1] << 8) | b[2]);
    if (number < 0 || number > kLastRemote) return true;
    const RemoteRecord& r = RemoteTable[size_t(number)];
    return !TransferDone && number != askedEntry_ && (WriteMode ? r.InSync : r.Listed);
}

void ReceiverLink::HandleEntryReply(const uint8_t* b)
{
    TakeModel(b[0]);
    const int number = EntryNumber((b[1] << 8) | b[2]);
    view_.SetTraceLabel2(QStringLiteral("Rx:") + QString::number(number));
    if (number < 0 || number > kLastRemote) return;
    RemoteRecord& r = RemoteTable[size_t(number)];
    if (EntryReplyIsStale(b)) {
        // The answer to a request answered already (an idle poll that
        // crossed the user's request, or a late reply and its repeat): the
        // entry it names is taken, and asking for the next one again would
        // put a second request beside the one under way, so that every
        // later entry would be asked twice.
        return;
    }
    std::array<uint8_t, 6> entry;
    for (int i = 0; i < 6; ++i) entry[size_t(i)] = b[3 + i];

    if (WriteMode) {
        if (entry == r.Entry) {
            if (!r.InSync) AdvanceGauge();
            r.InSync = true;
            // Written: no longer a remote learned or deleted and not yet
            // written (an emptied entry leaves the list).
            r.IsNew = r.IsDeleted = false;
        }
        if (ChannelTransfer) {
            // The channel times are written only on a matching echo of entry 0.
            if (number == 0 && r.InSync) {
                TransferDone = true;
                WriteMode = false;
                ChannelTransfer = false;
                view_.FillChannelGrid();
                view_.TransferEnded();
                return;
            }
            if (number == 0 && ++rewrites_ >= kReceiverMaxRewrites) {
                GiveUp(LoadStr(kReceiverTimesNotWrittenText));
                return;
            }
            WriteRemoteEntry(0);
            return;
        }
        if (!r.InSync && number == rewriteEntry_ && ++rewrites_ >= kReceiverMaxRewrites) {
            GiveUp(LoadStr(kReceiverRemoteNotWrittenText).arg(number));
            return;
        }
        if (!TransferDone) WriteRemoteEntry(-1); // an entry that did not match is written again
        view_.FillRemoteGrid();
        if (TransferDone) {
            ListChannels = ReceiverChannels; // the receiver holds the list now
            EndOfTransfer();
        }
        return; // the write just sent waits for its echo
    }

    r.Entry = entry;
    ComputeSerial(r);
    if (number == 0) {
        if (ChannelTransfer) {
            TransferDone = true;
            ChannelTransfer = false;
            view_.FillChannelGrid();
            view_.TransferEnded();
        } else {
            view_.FillChannelModes();
        }
    }
    r.Name = view_.NameForRecord(number).left(kRemoteNameLength);
    r.LowBattery = false;
    r.Listed = true;
    r.InSync = true;
    AdvanceGauge();
    const bool readRuns = CommState == csReceiverTransfer && !TransferDone;
    if (readRuns && !ChannelTransfer) ListChannels = ReceiverChannels; // the list is this receiver's
    if (number != 0 && readRuns && IsEmptyEntry(r)) {
        // The receiver's list ends at its first empty entry.
        for (int k = number; k <= kLastRemote; ++k) {
            RemoteTable[size_t(k)].Listed = true;
            RemoteTable[size_t(k)].InSync = true;
        }
        BitBtnCancelClick();
        EndOfTransfer();
        return;
    }
    if (!TransferDone) {
        // After entry 340 none is left to read: "Odczytano dane", idle again.
        RequestRemoteEntry(-1);
        view_.FillRemoteGrid();
    }
}

void ReceiverLink::EndOfTransfer()
{
    StopLinkTimeout();
    SetGauge(LinkIndicators.G1Max, LinkIndicators.G1Max);
    // The full gauge stays in view for a moment before the end text.
    endPause_.start();
}

void ReceiverLink::FinishPendingEnd()
{
    if (!endPause_.isActive()) return;
    endPause_.stop();
    EndAfterPause();
}

void ReceiverLink::EndAfterPause()
{
    view_.FillRemoteGrid();
    PendingInfoMessage = LoadStr(kReceiverTransferEndText);
    view_.FillChannelGrid();
    CommState = csIdle;
    ShowDeferredMessage();
    view_.TransferEnded();
}

void ReceiverLink::GiveUp(const QString& text)
{
    TraceLine(text);
    StopLinkTimeout();
    EndUnfinished();
    PendingErrorMessage = text;
    ShowDeferredMessage();
}

void ReceiverLink::EndUnfinished()
{
    if (beforeRead_ && !WriteMode && !ChannelTransfer) {
        // The read did not complete: the list it cleared comes back.
        RemoteTable = *beforeRead_;
        ListChannels = beforeReadChannels_;
        view_.FillChannelModes();
    }
    WriteMode = false;
    ChannelTransfer = false;
    BitBtnCancelClick();
}

QString ReceiverLink::LinkLost()
{
    if (TransferDone) return {}; // a finished transfer's end goes on
    TraceLine(QStringLiteral("Port zamknięty: przesyłanie przerwane"));
    const bool write = WriteMode;
    EndUnfinished();
    return LoadStr(write ? kWriteCutReceiverText : kReadCutText);
}

void ReceiverLink::GiveUpTransfer()
{
    if (!TransferDone) GiveUp(LoadStr(kLearnNoAnswerText));
}

bool ReceiverLink::LinkTimedOut()
{
    if (TransferDone) {
        StopLinkTimeout();
        return true;
    }
    if (++repeats_ > kReceiverMaxRepeats) {
        repeats_ = 0;
        // "Odbiornik nie odpowiada."; a write given up may have reached the
        // receiver in part.
        GiveUp(LoadStr(kLearnNoAnswerText) +
               (WriteMode ? QStringLiteral("\r") + LoadStr(kWriteCutReceiverText) : QString()));
        return true;
    }
    TraceLine(QStringLiteral("Rs Timeout, cnt=%1 odbiornik").arg(repeats_));
    if (ChannelTransfer) {
        // The channel settings alone: entry 0 again, read back while writing.
        RequestRemoteEntry(0);
        return true;
    }
    RequestRemoteEntry(-1);
    return true;
}

namespace {

// A transfer needs the open port: a request on a closed one would wait for
// an answer that cannot come.
bool PortReady()
{
    if (LinkPort* link = ActiveLink(); link && link->PortIsOpen()) return true;
    ShowError(PortClosedText(RsPortSettings));
    return false;
}

} // namespace

void ReceiverLink::BitBtnOdczytClick()
{
    FinishPendingEnd(); // the last transfer's end comes first
    if (!CheckUserMayRun(UserCommand::Read) || !PortReady()) return;
    SetReceiverLinkSettings();
    WriteMode = false;
    ChannelTransfer = false;
    TransferDone = false;
    repeats_ = 0;
    view_.SetTransferButtonsEnabled(false, false);
    TmrRsTout().setInterval(kReceiverReadTimeoutMs);
    beforeRead_ = std::make_unique<RemoteTableType>(RemoteTable);
    beforeReadChannels_ = ListChannels;
    ListChannels = 0;
    for (int k = 0; k < kRemoteTableRecords; ++k) RemoteTable[size_t(k)] = RemoteRecord();
    CommState = csReceiverTransfer;
    SetGauge(0, kLastRemote);
    RequestRemoteEntry(0);
}

void ReceiverLink::BitBtnZapisClick()
{
    FinishPendingEnd(); // the last transfer's end comes first
    if (!CheckUserMayRun(UserCommand::Write) || !PortReady()) return;
    // A list of the other model: its channel offsets mean other channels
    // in this receiver (a 2-channel one has no offsets 2 and 3).
    if (ListChannels != 0 && ReceiverChannels != 0 && ListChannels != ReceiverChannels &&
        AskBeforeDestroying(LoadStr(kReceiverOtherModelText).arg(ListChannels).arg(ReceiverChannels)) !=
            MsgResult::Yes)
        return;
    CompactTable();
    if (CountUnsynced() == 0) {
        // The whole list written replaces every entry the controller holds
        // (an empty list clears it): No is the default.
        const bool clears = CountWithSerial() == 0;
        if (AskBeforeDestroying(LoadStr(clears ? kReceiverListEmptyText : kReceiverListUnchangedText)) !=
            MsgResult::Yes)
            return;
        for (int k = 1; k <= kLastRemote; ++k) {
            RemoteTable[size_t(k)].InSync = false;
            RemoteTable[size_t(k)].Listed = true;
        }
    }
    view_.SetTransferButtonsEnabled(false, false);
    WriteMode = true;
    ChannelTransfer = false;
    TransferDone = false;
    repeats_ = 0;
    rewriteEntry_ = -1;
    RemoteTable[0].InSync = true;
    CommState = csReceiverTransfer;
    SetGauge(0, CountUnsynced());
    TmrRsTout().setInterval(kReceiverWriteTimeoutMs);
    WriteRemoteEntry(-1);
}

void ReceiverLink::BitBtnCancelClick()
{
    beforeRead_.reset(); // a read ended or cancelled keeps what it read
    view_.FillRemoteGrid();
    view_.SetTransferButtonsEnabled(true, true);
    TransferDone = true;
    CommState = csIdle;
    view_.TransferEnded();
}

void ReceiverLink::BitBtnOdswClick()
{
    FinishPendingEnd(); // the last transfer's end comes first
    if (!CheckUserMayRun(UserCommand::Read) || !PortReady()) return;
    ChannelTransfer = true;
    WriteMode = false;
    RemoteTable[0].Listed = false;
    TransferDone = false;
    repeats_ = 0;
    TmrRsTout().setInterval(kReceiverReadTimeoutMs);
    RequestRemoteEntry(0);
}

void ReceiverLink::BitBtnTzapClick(const std::array<uint32_t, 4>& times)
{
    FinishPendingEnd(); // the last transfer's end comes first
    if (!CheckUserMayRun(UserCommand::Write) || !PortReady()) return;
    WriteMode = true;
    RemoteRecord& r = RemoteTable[0];
    for (int channel = 1; channel <= 4; ++channel)
        r.Entry[size_t(4 - channel)] = uint8_t(std::clamp<uint32_t>(times[size_t(channel - 1)], 1, 255));
    r.InSync = false;
    TransferDone = false;
    repeats_ = 0;
    rewriteEntry_ = -1;
    ChannelTransfer = true;
    WriteRemoteEntry(0);
    TmrRsTout().setInterval(kReceiverWriteTimeoutMs);
    view_.SetTraceLabel1(QStringLiteral("Write:0"));
}

void ReceiverLink::T1Timer()
{
    if (WriteMode) return;
    view_.SetTraceLabel2(QString());
    RequestRemoteEntry(0);
}

int ReceiverLink::CountUnsynced() const
{
    // Only what a write sends: an entry a cancelled read never reached is
    // neither listed nor in sync, and no write goes out for it.
    int n = 0;
    for (int k = 1; k <= kLastRemote; ++k)
        if (!RemoteTable[size_t(k)].InSync && RemoteTable[size_t(k)].Listed) ++n;
    return n;
}

int ReceiverLink::CountWithSerial() const
{
    int n = 0;
    for (int k = 1; k <= kLastRemote; ++k)
        if (RemoteTable[size_t(k)].Serial != 0) ++n;
    return n;
}

void ReceiverLink::CompactTable()
{
    for (;;) {
        int j = 0;
        for (int k = 1; k <= kLastRemote; ++k)
            if (IsEmptyEntry(RemoteTable[size_t(k)])) {
                j = k;
                break;
            }
        if (j == 0 || j == kLastRemote) return;
        int i = 1;
        for (int k = kLastRemote; k >= 1; --k)
            if (!IsEmptyEntry(RemoteTable[size_t(k)])) {
                i = k;
                break;
            }
        if (i <= j) return;
        // The remote moves with what is true of it (learned and not yet
        // written, its low battery); the entry it leaves is to be emptied
        // in the receiver, which holds the remote there until it is
        // written: it stays in the list as deleted and not yet written, so
        // that a write cut off shows every row as it stands.
        RemoteRecord& to = RemoteTable[size_t(j)];
        RemoteRecord& from = RemoteTable[size_t(i)];
        to.Entry = from.Entry;
        from.Entry.fill(0);
        ComputeSerial(to);
        from.Serial = 0;
        to.Name = from.Name;
        from.Name.clear();
        to.IsNew = from.IsNew;
        from.IsNew = false;
        to.LowBattery = from.LowBattery;
        from.LowBattery = false;
        to.IsDeleted = false;
        from.IsDeleted = true;
        to.Listed = from.Listed = true;
        to.InSync = false;
        from.InSync = false;
    }
}

} // namespace zel
