/*
 * Speaks the radio base's request and reply protocol and keeps the data set and its reference
 * copies in step with the base. Requests go out through one sender; replies are checked, then
 * dispatched by code. A transfer is a chain: the answer for one block triggers the request for the
 * next, and the poll tick repeats a request left unanswered. RdBlock and WrBlock mark the running
 * transfer, ending_ the pause after its last block, and LinkAlive counts down to a lost
 * connection. On an idle link the tick walks through a cycle of state requests.
 */
#include "comm/radio_base_link.h"

#include "comm/engines.h"
#include "comm/serial_port.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/link_trace.h"
#include "core/my_tools.h"

#include <QTime>
#include <cstring>

namespace zel {

namespace {

QString TimeNow() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); }

// The names being edited. NameCopy is their reference, as PanelDataCopy is for PanelData; a block
// counts as changed while the two differ.
uint8_t* NameTable() { return LcdData[0].data(); }
uint8_t* NameCopy() { return LcdData[kBaseNameCopyImage].data(); }

void SetGauge(int position)
{
    LinkIndicators.G1Progress = position;
    LinkIndicators.G1Tag = position;
}

} // namespace

uint8_t BaseFrameChecksum(const QByteArray& frame)
{
    unsigned sum = 0;
    for (char c : frame) sum += uint8_t(c);
    return uint8_t(sum & 0xFF);
}

// L counts the code, the arguments and the checksum, so a frame is L + 3 bytes long. The request
// to read block 28 has one argument, hence L = 3: FF FF 03 00 1C, whose sum 0x21D gives the
// checksum 1D.
QByteArray BuildBaseFrame(uint8_t code, const QByteArray& args)
{
    QByteArray f;
    f.reserve(4 + args.size());
    f.append(char(0xFF));
    f.append(char(0xFF));
    f.append(char(args.size() + 2));
    f.append(char(code));
    f.append(args);
    f.append(char(BaseFrameChecksum(f)));
    return f;
}

// The minimum includes the code and the checksum: a block reply needs 1 + 1 block number + 8 data
// + 1 = 11. HandleFrame reads its fixed offsets without further checks, so a case that takes more
// bytes there needs a larger number here.
int BaseReplyMinLength(uint8_t code, uint8_t firstDataByte)
{
    switch (code) {
    case 0x00: return 11; // block, 8 bytes
    case 0x01: return 3;  // block
    case 0x02: return 11; // group, 8 status bytes
    case 0x03: return 9;  // 6 outputs, tamper
    case 0x04: return 2;
    case 0x05: return firstDataByte == 6 ? 5 : 11;
    case 0x06: return 2; // a serial only when L = 6
    case 0x07: return 5;
    case 0x08: return 9;
    case 0x09: return 8;
    case 0x0A: return 2;
    case 0x0B: return 11;
    case 0x0C: return 2;
    case 0x0D: return 9;
    default: return 0;
    }
}

int DeviceRecordOffset(int slot) { return RadioBaseMap::Devices + 8 * (slot - 1); }

// The serial lies low byte first: 01 02 00 is 0x000201, or 513. A slot outside 1..48 gives 0,
// which SlotUsed takes as an empty slot.
uint32_t SlotSerial(const std::array<uint8_t, 1024>& image, int slot)
{
    if (slot < 1 || slot > kRadioSlots) return 0;
    const int o = DeviceRecordOffset(slot);
    return uint32_t(image[o]) | uint32_t(image[o + 1]) << 8 | uint32_t(image[o + 2]) << 16;
}

bool SlotUsed(const std::array<uint8_t, 1024>& image, int slot) { return SlotSerial(image, slot) != 0; }

bool RadioBaseLiveByte(int offset)
{
    if (offset >= 8 * kBaseStatusBlock && offset < 8 * kBaseStatusBlock + 8) return true;
    // The record of slot 49 would start at 640, so that offset is the exclusive end of the device
    // table.
    if (offset < RadioBaseMap::Devices || offset >= DeviceRecordOffset(kRadioSlots + 1)) return false;
    const int inRecord = (offset - RadioBaseMap::Devices) % 8;
    return inRecord == 5 || inRecord == 6; // the status reply's byte, the counters reply's byte
}

// This is a text comparison, so it relies on one digit before the point and two after it: "1.10"
// sorts above "1.05" and is refused.
bool BaseVersionSupported(const QString& version)
{
    return !(version > QLatin1String("1.05") || version < QLatin1String("1.01"));
}

// The port may be null: Port() then asks ActiveLink() at each use. The host is called without a
// check and must outlive the link.
RadioBaseLink::RadioBaseLink(LinkPort* port, RadioBaseLinkHost* host) : port_(port), host_(host) {}

MaskedRanges RadioBaseLink::FrameSecrets(const QByteArray& frame)
{
    // A block reply (0x00) or a write request (0x01) of block 28 carries the
    // access identifier in its 8 data bytes.
    MaskedRanges masked;
    // The scan tries each position, since the bytes need not begin with a frame. The five bytes FF
    // FF L code block come before the data, hence the mask from i + 5.
    for (int i = 0; i + 4 < frame.size(); ++i) {
        if (uint8_t(frame[i]) != 0xFF || uint8_t(frame[i + 1]) != 0xFF) continue;
        const uint8_t code = uint8_t(frame[i + 3]);
        if ((code == 0x00 || code == 0x01) && uint8_t(frame[i + 4]) == kBaseIdBlock)
            masked.push_back({i + 5, 8});
    }
    return masked;
}

// ---------------------------------------------------------------- senders

void RadioBaseLink::Send(uint8_t code, const QByteArray& args, bool restartTimer)
{
    // Stopping and starting the timer makes the next tick count from this request, which leaves
    // the base a full interval to answer. During the end pause it stays stopped; FinishTransfer
    // starts it again.
    if (restartTimer) host_->PollTimerStop();
    if (LinkPort* port = Port()) port->SerialSend(BuildBaseFrame(code, args));
    if (restartTimer && !ending_) host_->PollTimerStart();
}

void RadioBaseLink::SendReadBlock(int block)
{
    // HandleBlockReply takes a reply only if it carries this number, so a block request sent past
    // this method would have its answer dropped.
    askedBlock_ = block;
    TraceLine(QStringLiteral("Rd : ") + HexText(block) + u'?');
    Send(0x00, QByteArray(1, char(block)));
}

void RadioBaseLink::SendWriteBlock(int block)
{
    if (block < 0 || block > kBaseLastBlock) return;
    QByteArray args(1, char(block));
    // Blocks up to 80 come from PanelData at 8 * block; from 81 on they come from the name table,
    // counted from its start, so block 82 sends name bytes 8..15.
    const uint8_t* data = block < kBaseFirstNameBlock ? PanelData.data() + 8 * block
                                                      : NameTable() + 8 * (block - kBaseFirstNameBlock);
    args.append(reinterpret_cast<const char*>(data), 8);
    askedWrite_ = block;
    TraceLine(QStringLiteral("Wr : ") + HexText(block) + u'?');
    Send(0x01, args);
}

void RadioBaseLink::SendStatusRequest(int group)
{
    TraceLine(QStringLiteral("RdStat : ") + HexText(group) + u'?');
    Send(0x02, QByteArray(1, char(group)));
}

void RadioBaseLink::SendOutputsRequest()
{
    TraceLine(QStringLiteral("RdOut ?"));
    Send(0x03, {});
}

void RadioBaseLink::SendTestMode(bool toggle)
{
    // The request flag stays set until reply 0x04 clears it. PollTick repeats the request with
    // toggle false, so a repeat sends the same state and does not flip it back.
    if (toggle) TestModeOn = !TestModeOn;
    TestModeRequest = true;
    Send(0x04, QByteArray(1, char(TestModeOn ? 1 : 0)));
}

void RadioBaseLink::SendMeasurementRequest(int group)
{
    TraceLine(QStringLiteral("SetPomiar : ") + HexText(group) + u'?');
    if (group == 6) TraceLine2(TimeNow() + QStringLiteral("   SetPomiar : ") + HexText(group) + u'?');
    Send(0x05, QByteArray(1, char(group)));
}

void RadioBaseLink::SendNewDevicePoll() { Send(0x06, {}); }
void RadioBaseLink::SendInputsRequest() { Send(0x07, {}); }

void RadioBaseLink::SendVersionRequest()
{
    TraceLine(QStringLiteral("RdVER ?"));
    Send(0x08, {});
}

void RadioBaseLink::SendViolationsRequest()
{
    TraceLine(QStringLiteral("RdNar ?"));
    Send(0x09, {});
}

void RadioBaseLink::SendClearRequest(int argument) { Send(0x0A, QByteArray(1, char(argument))); }

void RadioBaseLink::SendCountersRequest(int group)
{
    TraceLine(QStringLiteral("RdCNT : ") + HexText(group) + u'?');
    Send(0x0B, QByteArray(1, char(group)));
}

void RadioBaseLink::SendSyncRequest()
{
    // Set until reply 0x0C arrives; until then an idle PollTick sends the request again.
    SyncRequest = true;
    Send(0x0C, {});
}

void RadioBaseLink::SendDeviceCountRequest()
{
    TraceLine(QStringLiteral("Ile cz.?"));
    Send(0x0D, {});
}

void RadioBaseLink::SendStartDiagnostics()
{
    // The level stream takes over the line, so the timer is stopped and the request is sent
    // without restarting it. PollTick does nothing while DiagMode is set.
    DiagMode = true;
    host_->PollTimerStop();
    TraceLine(QStringLiteral("______________RBZStartDI___________"));
    Send(0x0F, {}, false);
}

void RadioBaseLink::StopDiagnostics()
{
    if (!DiagMode) return;
    DiagMode = false;
    // The level bytes still on their way are no replies.
    if (LinkPort* port = Port()) port->DropInput();
    host_->PollTimerStart();
}

// ---------------------------------------------------------------- receiving

void RadioBaseLink::ReceiveBaseFrame()
{
    // This local hides the member of the same name, because Port() may fall back to the active
    // link and may still yield null.
    LinkPort* const port_ = Port();
    if (!port_ || port_->RxAvailable() < 5) return;
    const int length = port_->RxPeekAt(3);
    // L runs from 2 (code and checksum) to 11 (a block reply), which makes frames of 5 to 14
    // bytes. With any other value one byte is dropped, so that the search for a frame start can
    // move on.
    if (length > 11 || length < 2) {
        port_->RxSkip(1);
        TraceLine(QStringLiteral("Bad Header"));
        return;
    }
    if (port_->RxAvailable() < length + 3) {
        // Completes with a later event: its last byte is taken as it comes.
        port_->RxAwait(length + 3 - port_->RxAvailable());
        return;
    }
    QByteArray frame;
    if (!port_->RxRead(frame, length + 3)) return;
    // The whole frame has already left the ring, so a bad one is simply lost. It does not refill
    // LinkAlive, and in a transfer the next tick asks for the block again.
    if (BaseFrameChecksum(frame.left(length + 2)) != uint8_t(frame[length + 2])) {
        TraceLine(QStringLiteral("Bad CRC"));
        return;
    }
    const uint8_t code = uint8_t(frame[3]);
    // With L = 2 the byte at index 4 is the checksum and not data, so 0 is passed in its place.
    const int need = BaseReplyMinLength(code, length >= 3 ? uint8_t(frame[4]) : 0);
    if (need == 0) return; // codes above 13 are ignored
    if (length < need) {
        // A reply too short for its code carries no data to take.
        TraceLine(QStringLiteral("Short Frame"));
        return;
    }
    // Ten ticks without an accepted reply, about two seconds on an idle link, make ConnectionWatch
    // declare the connection lost.
    LinkAlive = 10;
    HandleFrame(frame);
}

// Expects a frame whose checksum and minimum length have been checked. The pointer d starts at the
// first byte after the code.
void RadioBaseLink::HandleFrame(const QByteArray& frame)
{
    const auto* d = reinterpret_cast<const uint8_t*>(frame.constData()) + 4;
    const int length = uint8_t(frame[2]);
    switch (uint8_t(frame[3])) {
    case 0x00: HandleBlockReply(frame); break;
    case 0x01: HandleAckReply(frame); break;
    case 0x02: {
        const int g = d[0];
        // Group 5 ends at slot 8 * 5 + 8 = 48, so a higher group would write past the device
        // records.
        if (g > 5) break;
        for (int i = 0; i < 8; ++i) {
            const int slot = 8 * g + i + 1;
            if (!SlotUsed(PanelData, slot)) continue;
            const int o = DeviceRecordOffset(slot) + 5;
            // Image and reference take the same value; otherwise the live status would look like
            // an edit and its block would be written back.
            PanelData[o] = d[1 + i];
            PanelDataCopy[o] = d[1 + i];
        }
        host_->DeviceStatusChanged();
        break;
    }
    case 0x03:
        std::memcpy(OutputStates.data(), d, 6);
        ExpanderTamper = d[6];
        host_->OutputsChanged();
        break;
    case 0x04: TestModeRequest = false; break;
    case 0x05: {
        const int m = d[0];
        if (m > 6) break;
        if (m == 6) {
            // Groups 0..5 fill levels 0..47, eight to a group; group 6 has just two values, kept
            // at 48 and 49.
            DeviceLevels[48] = d[1];
            DeviceLevels[49] = d[2];
            TraceLine2(TimeNow() + QStringLiteral("   Qv        : ") +
                       HexDump(reinterpret_cast<const uint8_t*>(frame.constData()), std::min(8, int(frame.size()))));
        } else {
            std::memcpy(DeviceLevels.data() + 8 * m, d + 1, 8);
        }
        host_->LevelsChanged();
        break;
    }
    case 0x06:
        // L = 6 means three serial bytes, low byte first, and a type byte between the code and the
        // checksum. Any other length is ignored.
        if (length == 6 && host_->RegistrationShowing())
            host_->NewDeviceHeard(uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16, d[3]);
        break;
    case 0x07:
        std::memcpy(InputStates.data(), d, 3);
        host_->InputsChanged();
        break;
    case 0x08: HandleVersionReply(frame); break;
    case 0x09: std::memcpy(ViolationBits.data(), d, 6); break;
    case 0x0A: ClearRequest = false; break;
    case 0x0B: {
        const int g = d[0];
        if (g > 5) break;
        for (int i = 0; i < 8; ++i) {
            const int slot = 8 * g + i + 1;
            DeviceCounters[slot - 1] = d[1 + i];
            const int o = DeviceRecordOffset(slot) + 6;
            PanelData[o] = d[1 + i];
            PanelDataCopy[o] = d[1 + i];
        }
        host_->DeviceStatusChanged();
        break;
    }
    case 0x0C: SyncRequest = false; break;
    case 0x0D:
        // These three counts come high byte first, unlike the serials: bytes 1 and 44 make 300.
        host_->DeviceCountReported(d[0] << 8 | d[1], d[2] << 8 | d[3], d[4] << 8 | d[5], d[6]);
        break;
    default: break;
    }
}

void RadioBaseLink::StoreBlock(int block, const uint8_t* data)
{
    if (block < kBaseFirstNameBlock) {
        TraceLine(QStringLiteral("addr: ") + HexText(8 * block));
        std::memcpy(PanelData.data() + 8 * block, data, 8);
        std::memcpy(PanelDataCopy.data() + 8 * block, data, 8);
        return;
    }
    // Blocks 81..125 also land in the image, at 648..1007, where the base's name area lies. Blocks
    // 126..176 would run past its 1024 bytes and go to the name table alone.
    if (block <= 125) {
        std::memcpy(PanelData.data() + 8 * block, data, 8);
        std::memcpy(PanelDataCopy.data() + 8 * block, data, 8);
    }
    const int n = 8 * (block - kBaseFirstNameBlock);
    TraceLine(QStringLiteral("addr: ") + HexText(n));
    std::memcpy(NameTable() + n, data, 8);
    std::memcpy(NameCopy() + n, data, 8);
}

void RadioBaseLink::HandleBlockReply(const QByteArray& frame)
{
    const auto* d = reinterpret_cast<const uint8_t*>(frame.constData()) + 4;
    const int b = d[0];
    if (b > kBaseLastBlock) {
        TraceLine(QStringLiteral("Bad Header"));
        return;
    }
    if (b != askedBlock_ || ending_) {
        // Only the block that was asked for is taken: a reply for another
        // block makes a read ask for its block again. A reply for a block
        // this read has taken already answers a request that was repeated
        // (a late reply, or the answer to its repeat): it is dropped, as
        // asking once more would put a second request beside the one
        // under way, and so every later block would be asked twice.
        if (RdBlock != kBaseNoBlock && !ending_ && b >= RdBlock) SendReadBlock(RdBlock);
        return;
    }
    askedBlock_ = -1;
    // The identifier is checked while the read is under way, before StoreBlock touches this block
    // of PanelData. Just the reference copy takes it first, as IdentifierText reads it from there.
    if (b == kBaseIdBlock && RdBlock == kBaseIdBlock) {
        std::memcpy(PanelDataCopy.data() + RadioBaseMap::AccessId, d + 1, 8);
        AccessId = IdentifierText(PanelDataCopy, IdentifierKind::RadioController);
        // No tick may repeat a block request while the host decides. After a pass, the request for
        // the next block starts the timer again.
        host_->PollTimerStop();
        if (!host_->CheckAccessIdentifier()) {
            SetGauge(0);
            CommState = csIdle;
            RdBlock = kBaseNoBlock;
            // Blocks 0..27 have already been overwritten by this point, so image, names and both
            // references go back to what StartRead saved.
            PanelData = SavedImage;
            PanelDataCopy = savedCopy_;
            LcdData[0] = savedNames_;
            LcdData[kBaseNameCopyImage] = savedNameCopy_;
            AccessId.clear();
            host_->IdentifierRefused();
            return; // the poll timer stays stopped
        }
        CommState = csRsRead;
    }
    StoreBlock(b, d + 1);
    // The poll cycle also reads the status block while no transfer runs; that reply is stored and
    // starts nothing.
    if (RdBlock != kBaseNoBlock) ReadAdvanced(b);
}

void RadioBaseLink::ReadAdvanced(int block)
{
    SetGauge(RdBlock * 14);
    if (block == RdBlock) ++RdBlock;
    // After block 176 RdBlock stands at 177, above LastBlock but not the idle mark 255, so
    // TransferRunning stays true through the end pause.
    if (RdBlock <= LastBlock) {
        SendReadBlock(RdBlock);
        return;
    }
    endingTransfer_ = 1;
    EndTransferSoon();
}

void RadioBaseLink::HandleAckReply(const QByteArray& frame)
{
    const int b = uint8_t(frame[4]);
    if (WrBlock == kBaseNoBlock || ending_ || b != askedWrite_) return; // not the block written
    askedWrite_ = -1;
    // The next block is chosen before the reference of this one is updated, which is harmless
    // because the skip loop looks only at later blocks. If just 30 and 90 differ, WrBlock goes
    // from 30 to 90 and then to 177, which ends the write.
    if (b == WrBlock) {
        if (b == kBaseIdBlock) AccessId = IdentifierText(PanelData, IdentifierKind::RadioController);
        ++WrBlock;
        while (WriteChangedOnly && WrBlock <= LastBlock && !BlockChanged(WrBlock)) ++WrBlock;
    }
    SetGauge(WrBlock);
    // The base now holds this block, so its reference takes the written bytes and BlockChanged
    // turns false. A write broken off later therefore leaves just the unacknowledged blocks marked
    // as changed.
    if (b < kBaseFirstNameBlock) {
        std::memcpy(PanelDataCopy.data() + 8 * b, PanelData.data() + 8 * b, 8);
    } else {
        const int n = 8 * (b - kBaseFirstNameBlock);
        std::memcpy(NameCopy() + n, NameTable() + n, 8);
    }
    if (WrBlock <= LastBlock) {
        SendWriteBlock(WrBlock);
        return;
    }
    LinkIndicators.G1Progress = LinkIndicators.G1Max;
    endingTransfer_ = 2;
    EndTransferSoon();
}

// The first reply of a supported version makes the connection; later ones with the same version
// refresh the supply, bus and test mode values.
void RadioBaseLink::HandleVersionReply(const QByteArray& frame)
{
    const auto* d = reinterpret_cast<const uint8_t*>(frame.constData()) + 4;
    const QString v = QString::number(d[0]) + u'.' + QString::number(d[1]) + QString::number(d[2]);
    // BaseVersion stays as it was, so on an unconnected link the ticks go on asking for the
    // version.
    if (!BaseVersionSupported(v)) {
        host_->VersionUnsupported(v);
        return;
    }
    if (v != BaseVersion) {
        // The supply value of an earlier connection must not show as current; the next version
        // reply supplies a new one.
        SupplyKnown = false;
        BaseVersion = v;
        LinkAlive = 5;
        host_->ConnectionChanged();
        // BaseVersion is set by now, so this tick goes straight to the polling of a connected
        // base.
        PollTick();
        // A new connection reads the base, but never over unsaved edits
        // without asking.
        if (!TransferRunning() && host_->ReadAllowed() && (!DataEdited() || host_->ConfirmReadOverEdits())) StartRead();
        return;
    }
    // A supply byte of 200 gives about 12.2.
    SupplyVolts = d[3] * 73.5 / 1203.4;
    SupplyKnown = true;
    BusMode = d[4];
    BusAddress = d[5];
    TestModeShown = d[6] != 0;
    if (TestButtonTag > 0) --TestButtonTag;
    host_->VersionReported();
}

// ---------------------------------------------------------------- transfers

bool RadioBaseLink::BlockChanged(int block)
{
    // A block outside 0..176 has no reference to compare with and counts as unchanged.
    if (block < 0 || block > kBaseLastBlock) return false;
    if (block < kBaseFirstNameBlock)
        return std::memcmp(PanelData.data() + 8 * block, PanelDataCopy.data() + 8 * block, 8) != 0;
    const int n = 8 * (block - kBaseFirstNameBlock);
    return std::memcmp(LcdData[0].data() + n, LcdData[kBaseNameCopyImage].data() + n, 8) != 0;
}

bool RadioBaseLink::AnyBlockChanged()
{
    for (int b = 0; b <= kBaseLastBlock; ++b)
        if (BlockChanged(b)) return true;
    return false;
}

bool RadioBaseLink::DataEdited()
{
    // The access identifier typed for the read, and block 29, which every
    // write sends anyway, are no edits a read would lose.
    for (int b = 0; b <= kBaseLastBlock; ++b)
        if (b != kBaseIdBlock && b != kBaseIdBlock + 1 && BlockChanged(b)) return true;
    return false;
}

bool RadioBaseLink::StartRead()
{
    // One transfer at a time: RdBlock, WrBlock and the asked block numbers describe a single
    // chain. The end pause refuses too, since FinishTransfer would clear a transfer begun within
    // it.
    if (RdBlock != kBaseNoBlock || WrBlock != kBaseNoBlock || ending_) return false;
    // Saved before the first request, because replies overwrite the image, the names and their
    // references block by block.
    SavedImage = PanelData;
    savedCopy_ = PanelDataCopy;
    savedNames_ = LcdData[0];
    savedNameCopy_ = LcdData[kBaseNameCopyImage];
    CommState = csRsRead;
    LastBlock = kBaseLastBlock;
    LinkIndicators.G1Max = kBaseLastBlock * 14;
    SetGauge(0);
    ProgressBlocks = 8;
    RdBlock = 0;
    SendReadBlock(0);
    return true;
}

bool RadioBaseLink::StartWrite()
{
    if (RdBlock != kBaseNoBlock || WrBlock != kBaseNoBlock || ending_) return false;
    // With a zeroed reference, block 29 counts as changed as soon as it holds a nonzero byte, even
    // when only changed blocks are written.
    std::memset(PanelDataCopy.data() + RadioBaseMap::AlwaysWritten, 0, 8);
    CommState = csRsWrite;
    LastBlock = kBaseLastBlock;
    LinkIndicators.G1Max = LastBlock;
    SetGauge(0);
    ProgressBlocks = 8;
    WrBlock = 0;
    // Block 0 goes out without a change test; unchanged blocks are skipped from its
    // acknowledgement on.
    SendWriteBlock(0);
    return true;
}

void RadioBaseLink::Cancel()
{
    RdBlock = kBaseNoBlock;
    WrBlock = kBaseNoBlock;
    ending_ = false;
    // With no block asked for, a reply still on its way is dropped. A scheduled FinishTransfer
    // finds ending_ false and returns.
    askedBlock_ = askedWrite_ = -1;
    CommState = csIdle;
    host_->PollTimerStart();
}

void RadioBaseLink::EndTransferSoon()
{
    LinkIndicators.G1Progress = LinkIndicators.G1Max;
    // Until FinishTransfer runs, this flag keeps PollTick silent, makes Send leave the timer
    // stopped and drops further block replies.
    ending_ = true;
    host_->PollTimerStop();
    host_->ScheduleTransferEnd(500);
}

void RadioBaseLink::FinishTransfer()
{
    if (!ending_) return;
    // All transfer state is cleared before the host is told, so a new transfer can be started from
    // within TransferEnded.
    ending_ = false;
    CommState = csIdle;
    RdBlock = kBaseNoBlock;
    WrBlock = kBaseNoBlock;
    host_->PollTimerStart();
    host_->TransferEnded(endingTransfer_ == 1);
}

// ---------------------------------------------------------------- polling

void RadioBaseLink::RequestWritten()
{
    // A block of a transfer is asked again when no reply came in the 200 ms
    // after its request: after the request went out, not after it was given
    // to the transmit thread, which holds every request 50 ms before it
    // writes it (a reply complete 165 ms after its request was asked for
    // once more). The tick that repeats it is started again from now; the
    // idle poll keeps its own pace.
    if (TransferRunning() && !ending_ && !DiagMode && host_->PollTimerRunning()) host_->PollTimerStart();
}

// Sends at most one request, the most urgent first: the version while unconnected, then a repeat
// of the transfer's block, then pending commands, then the poll cycle. The early returns also skip
// ConnectionWatch, so LinkAlive stands still meanwhile.
void RadioBaseLink::PollTick()
{
    if (DiagMode || ending_) return;
    if (host_->RegistrationShowing() && Connected()) return;
    if (BaseVersion.isEmpty()) {
        SendVersionRequest();
    } else {
        if (RdBlock != kBaseNoBlock) SendReadBlock(RdBlock);
        else if (WrBlock != kBaseNoBlock) SendWriteBlock(WrBlock);
        else if (TestModeRequest) SendTestMode(false);
        else if (SyncRequest) SendSyncRequest();
        else if (ClearRequest) SendClearRequest(ClearArgument);
        else PollCycle();
        TraceLine(QStringLiteral("Timer"));
    }
    ConnectionWatch();
}

void RadioBaseLink::PortLost()
{
    // At zero the watch skips its countdown and goes straight to the teardown; with neither a
    // connection nor a transfer it does nothing.
    LinkAlive = 0;
    ConnectionWatch();
}

void RadioBaseLink::ConnectionWatch()
{
    if (LinkAlive > 0) --LinkAlive;
    if (LinkAlive > 0) return;
    // Both facts are taken before the fields they come from are cleared below; the restore and the
    // host's report depend on them.
    const int transfer = RdBlock != kBaseNoBlock ? 1 : WrBlock != kBaseNoBlock ? 2 : 0;
    const bool wasConnected = !BaseVersion.isEmpty();
    if (!wasConnected && transfer == 0) return;
    BaseVersion.clear();
    RdBlock = kBaseNoBlock;
    WrBlock = kBaseNoBlock;
    askedBlock_ = askedWrite_ = -1;
    ForgetLiveState();
    if (transfer != 0) {
        // A transfer the lost link broke off ends here: a read leaves the
        // data set as it was before it.
        if (transfer == 1) {
            PanelData = SavedImage;
            PanelDataCopy = savedCopy_;
            LcdData[0] = savedNames_;
            LcdData[kBaseNameCopyImage] = savedNameCopy_;
        }
        CommState = csIdle;
    }
    host_->ConnectionChanged();
    host_->ConnectionLost(transfer);
}

void RadioBaseLink::ForgetLiveState()
{
    // What the base reported of its state is no longer known: shown so
    // until it reports again, as before its first report. The levels and
    // counters are shown only while connected; the image keeps what it
    // holds.
    SupplyVolts = 0;
    SupplyKnown = false;
    TestModeShown = false;
    OutputStates.fill(0);
    InputStates.fill(0);
    ViolationBits.fill(0);
    ExpanderTamper = 0;
}

void RadioBaseLink::PollCycle()
{
    // The 41st call reads the status block in place of a step and leaves PollStep alone, so the
    // cycle then resumes where it was.
    if (++StatusReadCount > 40) {
        StatusReadCount = 0;
        SendReadBlock(kBaseStatusBlock);
        return;
    }
    // The six groups of eight and the step ranges 0..5, 6..11 and 12..17 below are built on 48
    // slots.
    static_assert(kRadioSlots == 48);
    uint8_t present = 0;
    for (int g = 0; g < 6; ++g)
        for (int s = 8 * g + 1; s <= 8 * g + 8; ++s)
            if (SlotUsed(PanelData, s)) present |= uint8_t(1 << g);
    // Finds the first group at or after `from` that has a device. With devices just in slots
    // 17..24, steps 0, 1 and 2 all ask for group 2, and steps 3..5 send nothing.
    const auto firstPresent = [&](int from) {
        for (int g = from; g < 6; ++g)
            if (present & (1 << g)) return g;
        return -1;
    };
    const int step = PollStep;
    if (step <= 5) {
        if (const int g = firstPresent(step); g >= 0) SendStatusRequest(g);
    } else if (step <= 11) {
        if (const int g = firstPresent(step - 6); g >= 0) SendMeasurementRequest(g);
    } else if (step <= 17) {
        if (const int g = firstPresent(step - 12); g >= 0) SendCountersRequest(g);
    } else if (step == 18) {
        SendViolationsRequest();
    } else if (step == 19) {
        SendOutputsRequest();
    } else if (step == 20) {
        SendInputsRequest();
    } else if (step == 21) {
        SendVersionRequest();
    } else if (step == 22) {
        SendDeviceCountRequest();
    } else if (BaseVersion >= QLatin1String("1.03")) {
        SendMeasurementRequest(6);
    }
    // Steps run from 0 to 23 and wrap. A step with nothing to send still advances, so empty groups
    // cannot stall the cycle.
    PollStep = PollStep >= 23 ? 0 : PollStep + 1;
}

} // namespace zel
