#include "comm/gsm_link.h"

#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <algorithm>

namespace zel {

// ---- frames ----------------------------------------------------------------

uint8_t GsmCheckByte(const QByteArray& digits)
{
    unsigned sum = 0;
    for (char c : digits) sum += uint8_t(c);
    return uint8_t(255 - (sum & 0xFF));
}

QByteArray GsmFrame(const QByteArray& payload)
{
    const QByteArray digits = payload.toHex().toUpper();
    QByteArray frame = "$" + digits;
    frame += QByteArray(1, char(GsmCheckByte(digits))).toHex().toUpper();
    frame += "\r\n";
    return frame;
}

int GsmReplyMinimum(uint8_t code)
{
    switch (code) {
    case kGsmVersionReply: return 5;
    case kGsmLoginAccepted:
    case kGsmLoginAcceptedToo:
    case kGsmLoginRefused:
    case kGsmWriteAck: return 1;
    case kGsmDataReply: return 17;
    case kGsmShortStatusReply: return 4;
    case kGsmLongStatusReply: return 29;
    default: return 0;
    }
}

// ---- versions ----------------------------------------------------------------

bool GsmVersionSupported(const QString& v)
{
    return v <= QLatin1String("1.09") || (v >= QLatin1String("4.00") && v <= QLatin1String("4.09"));
}

bool IsSmallGsmVersion(const QString& v) { return v < QLatin1String("4.00"); }

int GsmLastBlockFor(const QString& v)
{
    if (!IsSmallGsmVersion(v)) return 63;
    int last = 4;
    if (v >= QLatin1String("1.08")) last += 2;
    if (v >= QLatin1String("1.09")) last += 3;
    return last;
}

const std::vector<GsmSecretRange>& GsmSecretBytes(bool smallModule)
{
    // The communication code, the service password and the SIM PIN of the
    // larger module; the SIM PIN and the programming code of the smaller one.
    static const std::vector<GsmSecretRange> large = {{756, 6}, {762, 4}, {854, 2}};
    static const std::vector<GsmSecretRange> small = {{30, 2}, {32, 3}};
    return smallModule ? small : large;
}

namespace {

// The frame characters of the image bytes of `block` that are secrets, the
// block's first data byte being payload byte `firstPayload`.
MaskedRanges SecretCharacters(int block, int firstPayload, bool smallModule)
{
    MaskedRanges r;
    if (block < 0) { // a block the link cannot place: all its data
        r.push_back({1 + 2 * firstPayload, 32});
        return r;
    }
    const int from = block * 16;
    for (const GsmSecretRange& s : GsmSecretBytes(smallModule)) {
        const int a = std::max(s.offset, from), b = std::min(s.offset + s.length, from + 16);
        if (a < b) r.push_back({1 + 2 * (firstPayload + a - from), 2 * (b - a)});
    }
    return r;
}

// Milliseconds a character of 8N1 takes at the link's speed (0: unknown).
double CharMs()
{
    const int bps = BaudRateOf(RsPortSettings.Speed);
    return bps > 0 ? 10000.0 / bps : 0.0;
}

// A write given up may have reached the module in part.
QString GsmWriteCutLine() { return QStringLiteral("\r") + LoadStr(kWriteCutGsmText); }

QString TransferGaveUpText(bool read)
{
    return read ? LoadStr(kGsmNoAnswerReadText) : LoadStr(kGsmNoAnswerWriteText) + GsmWriteCutLine();
}

} // namespace

// ---- the link ----------------------------------------------------------------

GsmLink::GsmLink(GsmLinkClock& clock, GsmLinkView& view) : clock_(clock), view_(view) {}

LinkPort* GsmLink::Port() const { return ActiveLink(); }

void GsmLink::SendGsmFrame(const QByteArray& payload, int blockForMask)
{
    const QByteArray frame = GsmFrame(payload);
    MaskedRanges masked;
    const bool small = IsSmallGsmVersion(LayoutVersion());
    const uint8_t code = payload.isEmpty() ? 0 : uint8_t(payload[0]);
    if (code == kGsmLogin) masked.push_back({3, 12});
    if (code == kGsmWriteBlock) masked = SecretCharacters(blockForMask, 3, small);
    TraceFrame(QStringLiteral("Tx : "), frame, masked);
    if (LinkPort* port = Port()) port->SerialSend(frame);
}

void GsmLink::SendIdentify() { SendGsmFrame(QByteArray(1, char(kGsmIdentify)), -1); }

void GsmLink::SendLogin()
{
    QByteArray payload(1, char(kGsmLogin));
    payload += view_.ModuleLoginCode().leftJustified(6, '\0', true);
    SendGsmFrame(payload, -1);
}

void GsmLink::SendStatusRequest()
{
    if (ModuleVersion < QLatin1String("4.04") || ModuleVersion <= QLatin1String("1.09")) GsmStatusToggle = 1;
    SendGsmFrame(QByteArray(1, char(GsmStatusToggle != 0 ? kGsmShortStatus : kGsmLongStatus)), -1);
    if (++GsmStatusToggle > 1) GsmStatusToggle = 0;
}

void GsmLink::SendBlockRead(int block)
{
    clock_.StopTick();
    const int address = block * 16;
    QByteArray payload(1, char(kGsmReadBlock));
    payload += char(address >> 8);
    payload += char(address & 0xFF);
    SendGsmFrame(payload, block);
    TraceLine(QStringLiteral("Rd : ") + HexText(uint32_t(address)) + u'?');
    ++unanswered_;
    NoteRequestSent();
    clock_.StartTick();
}

void GsmLink::SendBlockWrite(int block)
{
    clock_.StopTick();
    const int address = block * 16;
    QByteArray payload(1, char(kGsmWriteBlock));
    payload += char(address >> 8);
    payload += char(address & 0xFF);
    payload += QByteArray(reinterpret_cast<const char*>(PanelData.data()) + address, 16);
    SendGsmFrame(payload, block);
    ++unanswered_;
    NoteRequestSent();
    clock_.StartTick();
}

void GsmLink::NoteRequestSent()
{
    sentAt_.start();
    LinkPort* port = Port();
    bytesBeforeRequest_ = port ? int(port->RxAvailable()) : 0;
}

bool GsmLink::ReplyIsForRequestOnLine(int requestChars, int replyChars)
{
    if (frameBeforeRequest_) {
        NoteRefusedAnswer();
        return false;
    }
    // Bytes complete before the request was written answer an earlier one;
    // nor can the answer be complete before the request and the reply have
    // passed the wire.
    const double wire = RsPortSettings.Open ? CharMs() * (requestChars + replyChars) : 0.0;
    LinkPort* port = Port();
    if ((port && !port->LastRequestWritten()) || (wire > 0 && sentAt_.isValid() && double(sentAt_.elapsed()) < wire)) {
        NoteRefusedAnswer();
        return false;
    }
    if (unanswered_ > 0) --unanswered_;
    // A sending still unanswered may bring its answer later, and a later
    // block could take it for its own: those blocks are checked at the end.
    if (unanswered_ > 0 && recheckFrom_ < 0 && TransferBlock() < GsmLastBlock) recheckFrom_ = TransferBlock() + 1;
    repeats_ = 0;
    return true;
}

void GsmLink::NoteSpentFrame()
{
    if (!Transferring()) return;
    if (ending_) {
        AnswerAfterLastBlock();
        return;
    }
    // A block taken after a sending that is still owed may have taken that
    // sending's late answer, and then its own answer is the one not taken
    // here (dropped as come too soon, or damaged): nothing tells which, so
    // the blocks from there go again before the transfer ends, however
    // quickly or slowly the machine got to the frames.
    if (recheckFrom_ >= 0) doubtful_ = true;
    if (unanswered_ > 0) --unanswered_;
}

void GsmLink::NoteRefusedAnswer()
{
    // A good answer that no earlier sending owes (the request on the line
    // is the only one unanswered) is a reply sent twice: its first copy, or
    // it, may have been taken for a later block than its own, from anywhere
    // in the transfer.
    if (Transferring() && !ending_ && unanswered_ <= 1) {
        recheckFrom_ = 0;
        doubtful_ = true;
    }
    NoteSpentFrame();
}

void GsmLink::GoBackTo(int from, bool read)
{
    ending_ = false;
    clock_.StopEndPause();
    if (++rechecks_ > kGsmBlockRepeats) {
        FailTransfer(TransferGaveUpText(read));
        return;
    }
    unanswered_ = 0;
    recheckFrom_ = -1;
    doubtful_ = false;
    TraceLine(QStringLiteral("Rx: spóźniona odpowiedź modułu, bloki od %1 jeszcze raz").arg(from));
    if (read) {
        ReadBlockIndex = from;
        CommState = csRsRead;
        LinkIndicators.G1Progress = from * 37;
        SendBlockRead(from);
    } else {
        WriteBlockIndex = from;
        CommState = csRsWrite;
        LinkIndicators.G1Progress = from * 7;
        SendBlockWrite(from);
    }
    LinkStatus();
}

void GsmLink::AnswerAfterLastBlock()
{
    // Every block is answered, yet an answer owed by an earlier sending
    // came: a late one may have been taken for one of the blocks behind
    // that sending, and they go again.
    if (unanswered_ <= 0) {
        // No sending owed it: an answer sent twice was taken for the block
        // after its own, and each answer since for the block after its own.
        // Where that began is not known: every block goes again.
        recheckFrom_ = 0;
    } else if (recheckFrom_ < 0) {
        return;
    }
    GoBackTo(recheckFrom_, endingRead_);
}

void GsmLink::StartTransferCounters()
{
    unanswered_ = 0;
    recheckFrom_ = -1;
    doubtful_ = false;
    rechecks_ = 0;
    repeats_ = 0;
    returnTicks_ = 0;
    transferVersion_ = ModuleVersion;
}

bool GsmLink::StartRead()
{
    if (!ModuleLoggedIn || ReadBlockIndex != -1 || WriteBlockIndex != -1 || ending_) return false;
    // As many blocks as the connected module has, whatever the data shown.
    GsmLastBlock = GsmLastBlockFor(ModuleVersion);
    CommState = csRsRead;
    LinkIndicators.G1Progress = 0;
    LinkIndicators.G1Max = (GsmLastBlock + 1) * 37;
    ReadBlockIndex = 0;
    StartTransferCounters();
    SendBlockRead(0);
    LinkStatus();
    return true;
}

bool GsmLink::StartWrite()
{
    if (!ModuleLoggedIn || WriteBlockIndex != -1 || ReadBlockIndex != -1 || ending_) return false;
    // Data of another module version do not fit its layout; data without
    // a version (a new data set) take the module's when written.
    if (!DataVersion.isEmpty() && DataVersion != ModuleVersion) {
        view_.TransferFailed(LoadStr(kGsmVersionMismatchText).arg(DataVersion, ModuleVersion));
        return false;
    }
    GsmLastBlock = GsmLastBlockFor(ModuleVersion);
    CommState = csRsWrite;
    LinkIndicators.G1Progress = 0;
    LinkIndicators.G1Max = (GsmLastBlock + 1) * 7;
    WriteBlockIndex = 0;
    StartTransferCounters();
    SendBlockWrite(0);
    LinkStatus();
    return true;
}

void GsmLink::Cancel()
{
    ReadBlockIndex = -1;
    WriteBlockIndex = -1;
    CommState = csIdle;
    StartTransferCounters();
    if (ending_) {
        ending_ = false;
        clock_.StopEndPause();
    }
    clock_.StartTick();
    LinkStatus();
}

void GsmLink::Shutdown()
{
    const bool running = Transferring() || ending_;
    ReadBlockIndex = -1;
    WriteBlockIndex = -1;
    ending_ = false;
    clock_.StopEndPause();
    clock_.StopTick();
    if (running) CommState = csIdle;
    LinkStatus();
}

void GsmLink::LinkOpened()
{
    bytesBeforeRequest_ = 0;
    ModuleVersion.clear();
    ModuleLoggedIn = false;
    CommState = csIdle;
    view_.ShowModuleStatus(); // the module is to be identified again, from now on
    if (Transferring())
        FailTransfer(ReadBlockIndex >= 0 ? LoadStr(kGsmReopenedReadText)
                                         : LoadStr(kGsmReopenedWriteText) + GsmWriteCutLine());
}

void GsmLink::PortClosed()
{
    // The module went with its port: it is found and identified again once
    // the port is back, and the window no longer calls it connected.
    ModuleVersion.clear();
    ModuleIdentity.clear();
    ModuleLoggedIn = false;
    view_.ShowModuleStatus();
}

QString GsmLink::PortLost()
{
    PortClosed();
    if (!Transferring()) return {};
    // A transfer cut off ends at once, as a failed transfer ends, without a
    // box of its own (the port's message tells) and without waiting for the
    // module to log in again, which it cannot.
    const bool read = ReadBlockIndex >= 0;
    EndTransfer(read ? QStringLiteral("Port zamknięty: odczyt przerwany") : QStringLiteral("Port zamknięty: zapis przerwany"));
    return LoadStr(read ? kReadCutText : kWriteCutGsmText);
}

void GsmLink::EndTransfer(const QString& traceLine)
{
    if (ending_) {
        ending_ = false;
        clock_.StopEndPause();
    }
    ReadBlockIndex = -1;
    WriteBlockIndex = -1;
    StartTransferCounters();
    CommState = csIdle;
    TraceLine(traceLine);
    LinkStatus();
}

void GsmLink::FailTransfer(const QString& message)
{
    EndTransfer(message);
    view_.TransferFailed(message);
}

void GsmLink::FinishTransfer(bool read)
{
    if (doubtful_ && recheckFrom_ >= 0) {
        GoBackTo(recheckFrom_, read);
        return;
    }
    DataVersion = ModuleVersion;
    LinkIndicators.G1Progress = LinkIndicators.G1Max;
    LinkStatus();
    ending_ = true;
    endingRead_ = read;
    clock_.StopTick();
    clock_.StartEndPause();
}

void GsmLink::EndOfTransferPause()
{
    // An answer already in the receive ring came within the pause, however
    // late the program gets to it.
    if (ending_) ReceiveGsmFrames();
    if (!ending_) return;
    ending_ = false;
    CommState = csIdle;
    ReadBlockIndex = -1;
    WriteBlockIndex = -1;
    clock_.StartTick();
    LinkStatus();
    view_.TransferDone(endingRead_);
}

void GsmLink::Tick()
{
    view_.Ticked();
    // The speed search, while the RS-232 link is open: every speed is
    // tried for four silent ticks (2 s), the first one too. SilentTicks
    // counts the silent ticks whose request went out at the speed in use;
    // the tick that moves the speed sends at the new one. Not while a
    // transfer waits: its module answered at the speed in use.
    if (RsPortSettings.Open) {
        if (Transferring()) {
            SilentTicks = 0;
        } else {
            if (SilentTicks >= kGsmSpeedStepTicks) {
                if (GsmModuleBaud == 4) GsmModuleBaud = 5;
                else if (GsmModuleBaud == 5) GsmModuleBaud = 6;
                else if (GsmModuleBaud == 6) GsmModuleBaud = 4;
                SilentTicks = 0;
                OpenLink(RsPortSettings, false);
            }
            ++SilentTicks;
        }
    }
    // A transfer waits for its module to be identified and logged in again,
    // for a while.
    if (Transferring() && !ModuleLoggedIn) {
        if (++returnTicks_ > kGsmReturnTicks) FailTransfer(TransferGaveUpText(ReadBlockIndex >= 0));
    } else {
        returnTicks_ = 0;
    }
    if (ModuleVersion.isEmpty()) {
        SendIdentify();
    } else if (!GsmVersionSupported(ModuleVersion)) {
        ModuleVersion.clear();
        ModuleIdentity.clear();
        return;
    } else if (!ModuleLoggedIn) {
        if (TimerTag >= 1 && TimerTag <= 5 && --TimerTag == 0) {
            ModuleVersion.clear();
            ModuleIdentity.clear();
        }
        SendLogin();
    } else if (Transferring()) {
        if (++repeats_ > kGsmBlockRepeats) {
            // The module went silent: it is identified and logged in again,
            // and the transfer goes on at this block.
            TraceLine(QStringLiteral("Time out: moduł milczy, blok %1 czeka na ponowne zalogowanie").arg(TransferBlock()));
            repeats_ = 0;
            ModuleVersion.clear();
            ModuleLoggedIn = false;
            SendIdentify();
        } else if (ReadBlockIndex >= 0) {
            SendBlockRead(ReadBlockIndex);
        } else {
            SendBlockWrite(WriteBlockIndex);
        }
    } else {
        SendStatusRequest();
        if (ModuleLoggedIn) {
            if (TimerTag > 5) --TimerTag;
            else ModuleLoggedIn = false;
        }
    }
    view_.ShowModuleStatus();
    TraceLine(QStringLiteral("Time out"));
}

void GsmLink::ReceiveGsmFrames()
{
    LinkPort* port = Port();
    if (!port) return;
    // Bytes taken from the ring leave the count of those that came before
    // the last block request.
    const auto taken = [this](int n) { bytesBeforeRequest_ = std::max(0, bytesBeforeRequest_ - n); };
    bytesBeforeRequest_ = std::min(bytesBeforeRequest_, int(port->RxAvailable()));
    for (;;) {
        const int start = port->RxFindOffset(QByteArrayLiteral("$"));
        if (start < 0) return;
        port->RxSkip(start);
        taken(start);
        const int cr = port->RxFindOffset(QByteArrayLiteral("\r\n"));
        if (cr < 0 || cr > kGsmLongestFrame - 2) {
            // A "$" whose line end does not come within the longest frame
            // begins none: it is dropped, and the search goes on behind it.
            if (cr > kGsmLongestFrame - 2 || port->RxAvailable() > kGsmLongestFrame) {
                TraceLine(QStringLiteral("Rx: \"$\" bez końca ramki pominięty"));
                port->RxSkip(1);
                taken(1);
                continue;
            }
            return; // the rest of the frame comes with the next bytes
        }
        QByteArray frame;
        if (!port->RxRead(frame, cr + 2)) return;
        const bool beforeRequest = bytesBeforeRequest_ > 0;
        taken(cr + 2);
        const int L = cr;
        if (L < 3) {
            TraceFrame(QStringLiteral("Rx short: "), frame);
            NoteSpentFrame();
            continue;
        }
        unsigned s = 0;
        for (int i = 1; i <= L - 3; ++i) s += uint8_t(frame[i]);
        s &= 0xFF;
        const int hi = HexDigitValue(QChar(frame[L - 2])), lo = HexDigitValue(QChar(frame[L - 1]));
        const unsigned k = (hi < 0 || lo < 0) ? 0x100 : unsigned(hi * 16 + lo);
        const bool small = IsSmallGsmVersion(LayoutVersion());
        // A data reply may carry a secret of the block being read (of any
        // block, when no read runs).
        const bool dataFrame = frame.mid(1, 2) == "83";
        const MaskedRanges masked = dataFrame ? SecretCharacters(ReadBlockIndex, 1, small) : MaskedRanges{};
        if (s + k != 255) {
            TraceLine(QStringLiteral("Rx bad CRC: ") + HexText(s + k) + QStringLiteral(" / ") +
                      FrameTraceText(QString(), frame, masked));
            TraceLine(QStringLiteral("CRC: ") + HexText(s) + QStringLiteral(" / ") + HexText(k & 0xFF));
            NoteSpentFrame();
            return;
        }
        QByteArray payload;
        for (int b = 0; b < (L - 3) / 2; ++b) {
            const int h = HexDigitValue(QChar(frame[2 * b + 1])), l = HexDigitValue(QChar(frame[2 * b + 2]));
            payload += char(((h < 0 ? 0 : h) << 4) | (l < 0 ? 0 : l));
        }
        TraceFrame(QStringLiteral("Rx OK: "), frame, masked);
        frameBeforeRequest_ = beforeRequest;
        HandleGsmReply(payload);
        frameBeforeRequest_ = false;
    }
}

void GsmLink::HandleGsmReply(const QByteArray& payload)
{
    SilentTicks = 0;
    if (payload.isEmpty()) return;
    const uint8_t code = uint8_t(payload[0]);
    const int minimum = GsmReplyMinimum(code);
    if (minimum == 0) return;
    if (payload.size() < minimum) {
        TraceLine(QStringLiteral("Rx: za krótka odpowiedź %1 (%2 B) odrzucona").arg(HexText(code)).arg(payload.size()));
        if (code == kGsmDataReply || code == kGsmWriteAck) NoteSpentFrame();
        return;
    }
    switch (code) {
    case kGsmVersionReply:
        ModuleVersion = QString::fromLatin1(payload.mid(1, 4));
        if (payload.size() == 50) ModuleIdentity = QString::fromLatin1(payload.mid(1, 49));
        // Another module than the one a waiting transfer ran with.
        if (Transferring() && ModuleVersion != transferVersion_) FailTransfer(TransferGaveUpText(ReadBlockIndex >= 0));
        view_.ApplyModuleVersion(PagesVersion());
        if (!Transferring()) GsmLastBlock = GsmLastBlockFor(ModuleVersion);
        if (TimerTag < 5) TimerTag = 5;
        view_.ShowModuleStatus();
        break;
    case kGsmLoginAccepted:
    case kGsmLoginAcceptedToo:
        // Before the question: while it is open the status polls keep the
        // module logged in.
        TimerTag = 10;
        if (!ModuleLoggedIn) {
            ModuleLoggedIn = true;
            view_.ShowModuleStatus();
            // A transfer that waited for the login goes on at the next tick.
            if (!Transferring() && !ending_ && !asking_) {
                asking_ = true;
                const bool read = view_.MayReadAfterLogin();
                asking_ = false;
                if (read) StartRead();
            }
        }
        break;
    case kGsmLoginRefused:
        ModuleLoggedIn = false;
        break;
    case kGsmDataReply: {
        TraceLine(QStringLiteral("Rx RD: ") + HexText(uint32_t(std::abs(ReadBlockIndex))));
        if (ReadBlockIndex < 0) return;
        if (ending_) {
            AnswerAfterLastBlock();
            return;
        }
        if (!ModuleLoggedIn) {
            TraceLine(QStringLiteral("Rx RD: moduł nie jest zalogowany, odpowiedź pominięta"));
            NoteSpentFrame();
            return;
        }
        if (!ReplyIsForRequestOnLine(10, 2 * 17 + 5)) {
            TraceLine(QStringLiteral("Rx RD: odpowiedź nie do bieżącego zapytania, pominięta"));
            return;
        }
        clock_.StopTick();
        const int at = ReadBlockIndex * 16;
        for (int i = 0; i < 16; ++i) {
            PanelData.at(size_t(at + i)) = uint8_t(payload[1 + i]);
            PanelDataCopy.at(size_t(at + i)) = uint8_t(payload[1 + i]);
        }
        if (ReadBlockIndex < GsmLastBlock) {
            CommState = csRsRead;
            LinkIndicators.G1Progress = ReadBlockIndex * 37;
            ++ReadBlockIndex;
            SendBlockRead(ReadBlockIndex);
            LinkStatus();
        } else {
            FinishTransfer(true);
        }
        break;
    }
    case kGsmWriteAck: {
        if (WriteBlockIndex < 0) return;
        if (ending_) {
            AnswerAfterLastBlock();
            return;
        }
        if (!ModuleLoggedIn) {
            TraceLine(QStringLiteral("Rx WR: moduł nie jest zalogowany, potwierdzenie pominięte"));
            NoteSpentFrame();
            return;
        }
        if (!ReplyIsForRequestOnLine(2 * 19 + 5, 7)) {
            TraceLine(QStringLiteral("Rx WR: potwierdzenie nie do bieżącego zapytania, pominięte"));
            return;
        }
        clock_.StopTick();
        const int at = WriteBlockIndex * 16;
        for (int i = 0; i < 16; ++i) PanelDataCopy.at(size_t(at + i)) = PanelData.at(size_t(at + i));
        if (WriteBlockIndex < GsmLastBlock) {
            CommState = csRsWrite;
            LinkIndicators.G1Progress = WriteBlockIndex * 7;
            ++WriteBlockIndex;
            SendBlockWrite(WriteBlockIndex);
            LinkStatus();
        } else {
            FinishTransfer(false);
        }
        break;
    }
    case kGsmShortStatusReply:
        view_.ShowShortStatus(payload);
        TimerTag = 10;
        break;
    case kGsmLongStatusReply:
        view_.ShowLongStatus(payload);
        TimerTag = 10;
        break;
    default: break;
    }
}

} // namespace zel
